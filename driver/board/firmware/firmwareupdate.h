#pragma once

#include "foundation/cerror.h"
#include "foundation/cvyxstring.h"

#include <cstdint>

class VDDriverThreadContext;

/// Compares the FPGA firmware on a board with the installed image, and has it updated. This runs while a system is
/// allocated, and keeps no state.
namespace FirmwareUpdate {

/// Whether the image for this board revision holds another firmware than the board. An image that cannot be read asks
/// for no update.
bool IsUpdateNeeded(std::uint32_t boardUsercode, std::uint16_t boardRevision);

/// Offers the updater program to the user, or runs the update batch file and waits for it. Only a batch file that
/// succeeded leaves `error` clear, so that the allocation may go on. An update that another allocation keeps running
/// fails this one after a while; the thread then holds a text that says so.
void CheckAndRun(CError& error, VDDriverThreadContext& thread);

CVYXString GetFirmwarePath(CError& error);
/// 0 when the image has none.
std::uint32_t ReadImageUsercode(CError& error, std::uint16_t boardRevision);

} // namespace FirmwareUpdate
