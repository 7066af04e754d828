#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

inline constexpr std::int64_t kMillisecondsPerSecond = 1000;

/// A time-out of the host, which is infinite when negative, as the waits of Windows take it.
constexpr DWORD ToWaitTime(std::int64_t milliseconds) {
    return milliseconds < 0 ? INFINITE : static_cast<DWORD>(std::min<std::int64_t>(milliseconds, INFINITE - 1));
}
