#pragma once

#include "driver/kernel/bufferrecords.h"
#include "driver/kernel/chwspecdigproperties.h"
#include "driver/kernel/scalerblock.h"

/// The board's DMA engine and scaler. They do what a request says and no more, and touch no state of the kernel driver.
/// Each returns false when the request would take it outside the memory that it names.
namespace sim {

/// The largest width or height that the board handles.
inline constexpr std::int64_t kMaxImageSize = 8192;

/// How a grab is programmed.
struct GrabSetup {
    CHwSpecDigProperties properties;
    ScalerBlock scaler;

    /// In field update mode a frame is two transfers, one for each field. Otherwise it is one.
    int TransfersPerFrame() const;
    /// The line of the frame, 0 or 1, at which the field that comes first begins.
    int FirstFieldLine() const;
    /// Whether the video format sends its lower field first.
    bool IsLowerFieldFirst() const;
};

struct GrabTransfer {
    std::int64_t frame = 0;
    int index = 0;       ///< Among the transfers of its frame.
    int videoDevice = 0; ///< Whose internal grab buffer it fills, if it fills one.
};

bool TransferGrab(int board, const GrabSetup& program, const GrabTransfer& transfer);
bool CopyPlain(int board, const BufferCopyRecord& record);
bool CopyScaled(int board, const BufferCopyRecord& record);

} // namespace sim
