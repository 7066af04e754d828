#include "bench/limits.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace bench {
namespace {

using enum Limit::Kind;

/// What the module must reach on any machine. A figure that misses is reported as missed; a limit is never eased to
/// make a run pass.
constexpr std::array kLimits{
    // The cheapest command without its lock, as a share of the command: its own work at most nine times the lock's.
    Limit{"command_own_share", AtMost, 0.9},
    Limit{"grab_vs_memcpy", AtMost, 2}, // a 1080p frame grabbed and processed, in copies of it
    Limit{"grab_vs_event", AtMost, 8},  // a synchronous grab of a tiny window, in event round trips
    // A feature read by name without the calls that it sends, as a share of the read: its own work at most three
    // times theirs.
    Limit{"feature_get_own_share", AtMost, 0.75},
    Limit{"missed_4x1080p60", AtMost, 0}, // frames missed or torn on four inputs in 30 s
    Limit{"growth_kib", Below, 1024},     // private memory gained over 50,000 small frames
    Limit{"growth_handles", AtMost, 0},   // handles gained over those frames
};
} // namespace

std::string Limit::Describe() const {
    char text[64];
    std::snprintf(text, sizeof text, "%s %g", kind == AtMost ? "at most" : "under", bound);
    return text;
}

std::optional<Limit> FindLimit(std::string_view figure) {
    const auto found = std::ranges::find(kLimits, figure, &Limit::figure);
    return found != kLimits.end() ? std::optional(*found) : std::nullopt;
}

} // namespace bench
