#pragma once

#include <cstdint>

#include "driver/kernel/wirelayout.h"

/// Tells the driver log viewer, through WM_COPYDATA, which of the kernel driver's trace rings to show.
struct LogViewerMessage {
    static constexpr wchar_t kWindowTitle[] = L"Driver Log Viewer";
    static constexpr std::uintptr_t kDataKind = 1;

    std::uint64_t viewerWord = 0;  ///< From the system's parameter block.
    std::uint64_t ringAddress = 0; ///< In the sending process.
    std::uint32_t viewerValue = 0; ///< From the ring's header.
    std::uint32_t padding = 0;
};
WIRE_SIZE(LogViewerMessage, 24);
WIRE_OFFSET(LogViewerMessage, ringAddress, 8);
WIRE_OFFSET(LogViewerMessage, viewerValue, 16);
