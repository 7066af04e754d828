#pragma once

#include "sim/host/command.h"

#include <string>

namespace sim {

/// The folder of vyx.dll, which also holds the module and the installation's data.
std::wstring HostFolder();

/// Sends a command to the loaded module. On failure it returns false and leaves an error pending: the module's own,
/// which replaces one that the host met on its behalf.
bool Send(Command& command);

/// Lets the module delete its context for the calling thread, if it is still loaded.
void ReleaseModuleThreadContext();

/// The application function that a command serves; empty for a code that has none.
const wchar_t* FunctionName(CommandCode code);

} // namespace sim
