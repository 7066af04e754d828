#include "display/vyxdx/head/randominrange.h"

#include <atomic>

namespace {

constexpr std::uint64_t kMultiplier = 1664525;
constexpr std::uint64_t kIncrement = 1013904223;
constexpr std::uint64_t kLargestDraw = 0x7FFFFFFF;

std::atomic<std::uint64_t> state = 0;

} // namespace

std::int64_t RandomInRange(std::int64_t low, std::int64_t high) {
    if (high <= low)
        return low;

    const std::uint64_t next = state * kMultiplier + kIncrement;
    state = next;
    const double fraction = static_cast<double>(next & kLargestDraw) / kLargestDraw;
    const auto draw = static_cast<std::int64_t>(fraction * kLargestDraw);

    if (high - low == 1)
        return draw % 2 != 0 ? low : high;
    return low + draw % (high - low + 1);
}
