#pragma once

#include <atomic>
#include <cstdint>

/// While this is on, commands are timed and freeing a system writes the performance reports. Nothing in the module
/// turns it on: set it from a debugger or in a profiling build.
inline constinit std::atomic<bool> profilingSwitch = false;

inline bool IsProfilingEnabled() {
    return profilingSwitch.load(std::memory_order_relaxed);
}

/// The calls of one command since the module was loaded, in ticks of the time-stamp counter.
struct CommandTiming {
    std::int64_t total = 0;
    std::int64_t minimum = 0; ///< 0 until a call has taken any time.
    std::int64_t maximum = 0;
    std::int64_t calls = 0;

    friend bool operator==(const CommandTiming&, const CommandTiming&) = default;
};

/// The codes of one timing group differ in their low bits only.
inline constexpr std::uint32_t kCodesPerTimingGroup = 0x200;
inline constexpr std::uint32_t kTimingGroupCount = 128;

/// Only the first codes of some groups are timed; the others are ignored and read as zeros.
void RecordCommandTiming(std::uint32_t code, std::uint64_t startTicks, std::uint64_t endTicks);
CommandTiming ReadCommandTiming(std::uint32_t code);
