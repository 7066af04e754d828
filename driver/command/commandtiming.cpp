#include "driver/command/commandtiming.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "driver/command/cvddevicedriverwrapper.h"

namespace {

struct TimedGroup {
    std::uint32_t group;
    std::uint32_t entryCount;
};

constexpr TimedGroup kTimedGroups[] = {
    {0, 8},   {1, 51},  {2, 14}, {3, 17},  {4, 34}, {5, 5},   {6, 6},   {7, 13},  {8, 17}, {9, 11},
    {10, 5},  {11, 3},  {12, 5}, {13, 19}, {14, 3}, {16, 5},  {17, 6},  {20, 14}, {22, 5}, {64, 19},
    {65, 14}, {66, 19}, {67, 9}, {68, 20}, {69, 1}, {70, 30}, {71, 14}, {74, 12},
};

constexpr std::size_t CountEntries() {
    std::size_t count = 0;
    for (const TimedGroup& timed : kTimedGroups) {
        count += timed.entryCount;
    }
    return count;
}

/// The entries of all groups, back to back. The global lock guards them.
constinit std::array<CommandTiming, CountEntries()> timings{};

CommandTiming* FindEntry(std::uint32_t code) {
    const std::uint32_t group = code / kCodesPerTimingGroup % kTimingGroupCount;
    const std::uint32_t index = code % kCodesPerTimingGroup;
    std::size_t first = 0;
    for (const TimedGroup& timed : kTimedGroups) {
        if (timed.group == group) {
            return index < timed.entryCount ? &timings[first + index] : nullptr;
        }
        first += timed.entryCount;
    }
    return nullptr;
}

} // namespace

void RecordCommandTiming(std::uint32_t code, std::uint64_t startTicks, std::uint64_t endTicks) {
    const auto elapsed = static_cast<std::int64_t>(endTicks - startTicks);
    if (CommandTiming* entry = FindEntry(code)) {
        std::lock_guard guard(CVDDeviceDriverWrapper::Instance().GlobalLock());
        entry->total += elapsed;
        entry->maximum = std::max(entry->maximum, elapsed);
        entry->minimum = entry->minimum == 0 ? elapsed : std::min(entry->minimum, elapsed);
        ++entry->calls;
    }
}

CommandTiming ReadCommandTiming(std::uint32_t code) {
    const CommandTiming* entry = FindEntry(code);
    std::lock_guard guard(CVDDeviceDriverWrapper::Instance().GlobalLock());
    return entry != nullptr ? *entry : CommandTiming{};
}
