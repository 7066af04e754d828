#pragma once

#include <cstddef>
#include <cstdint>

/// The question and the answer of the application inquire V_WINDOW_PLACEMENT: where a window's area lies, and on which
/// display object.
struct HostWindowPlacement {
    void* window;
    /// An area of the window on entry; the area of the display to use for it on return.
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
    std::uint64_t unused;
    const void* displayObject;
    std::uint8_t refused;
};
static_assert(sizeof(HostWindowPlacement) == 64 && offsetof(HostWindowPlacement, displayObject) == 48);
