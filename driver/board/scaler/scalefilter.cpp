/*
 * Fills the scaler's coefficient tables, in which each phase has a row of six taps, from the
 * user's table, a fixed table or a Gaussian. BuildFilterTables picks the source and passes on a
 * selector with one table's bit set; each path ends in StoreFilterTable, which copies the finished
 * table into the transfer. The source and destination sizes must be final beforehand, because the
 * Gaussian's default width follows from their ratio.
 */
#include "driver/board/scaler/scalefilter.h"

#include "driver/board/scaler/fixedpoint.h"
#include "foundation/clog.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr std::uint32_t kTraceGaussianTable = 510;

constexpr int kFractionBits = 12;
constexpr double kTapUnit = 1.0 / (1 << kFractionBits);
constexpr std::uint32_t kTapSign = 1u << kFractionBits;
// The rows cover half a pixel: the last one, phase 16, lies at 16 / 32 = 0.5, where the fixed
// table gives both neighbours 2116.
constexpr double kPhasesPerPixel = 32;
constexpr std::size_t kCentreTap = 2;
constexpr double kLargestSigma = 4.0;

/// Taps 1 to 4 of the fixed table; the outer two are 0. Taps 1 and 4 are negative, and are given as magnitudes.
constexpr std::array<std::array<std::uint32_t, 4>, kFilterPhases> kInterpolationTaps{{
    {0, 4096, 0, 0},
    {37, 4087, 46, 0},
    {67, 4062, 102, 1},
    {90, 4019, 168, 1},
    {107, 3960, 246, 3},
    {119, 3884, 336, 5},
    {126, 3791, 438, 7},
    {129, 3681, 554, 10},
    {129, 3555, 683, 13},
    {126, 3414, 825, 17},
    {121, 3259, 980, 22},
    {114, 3090, 1148, 28},
    {106, 2910, 1326, 34},
    {97, 2720, 1514, 41},
    {87, 2523, 1710, 50},
    {77, 2320, 1912, 59},
    {68, 2116, 2116, 68},
}};

using Taps = std::array<double, kFilterTaps>;

// A weight of 1.0 is 4096 units and needs a thirteenth bit; in twelve it would wrap to 0. The
// unsigned centre tap has that bit in phase 0 only. Encoding and decoding a tap must use the same
// format.
FixedFormat TapFormat(std::size_t phase, std::size_t tap) {
    if (tap == kCentreTap)
        return {phase == 0 ? 1 : 0, kFractionBits, false};
    if (tap == kCentreTap + 1)
        return {0, kFractionBits, false};
    return {1, kFractionBits, true};
}

double Sum(const Taps& taps) {
    return std::accumulate(taps.begin(), taps.end(), 0.0);
}

// A zero tap counts as infinitely large here, so the correction of a sum goes to a tap that still
// has weight. Of equal taps the first is taken.
double& SmallestNonZero(Taps& taps) {
    return *std::ranges::min_element(taps, {}, [](double tap) { return tap != 0 ? tap : HUGE_VAL; });
}

Taps GaussianPhase(double sigma, std::size_t phase) {
    Taps taps;
    for (std::size_t tap = 0; tap < kFilterTaps; ++tap)
        taps[tap] = GaussianTap(sigma, static_cast<int>(tap) - static_cast<int>(kCentreTap), static_cast<int>(phase));

    const double total = Sum(taps);
    for (std::size_t tap = 0; tap < kFilterTaps; ++tap) {
        const FixedFormat format = TapFormat(phase, tap);
        // Adding half a unit makes the truncation round to the nearest: 0.3 is 1228.8 units,
        // becomes 1229.3 and is kept as 1229.
        taps[tap] = FixedToFloat(FloatToFixed(taps[tap] / total + kTapUnit / 2, format), format);
    }

    // Any other sum would change the brightness. The taps are whole units by now, so the comparison is exact.
    for (double sum = Sum(taps); sum != 1.0; sum = Sum(taps))
        SmallestNonZero(taps) += sum < 1.0 ? kTapUnit : -kTapUnit;
    return taps;
}

float Reduction(std::uint32_t from, std::uint32_t to) {
    return static_cast<float>(from) / static_cast<float>(std::max(to, 1u));
}

} // namespace

double GaussianTap(double sigma, int x, int phase) {
    // At phase 16 the taps at x = 0 and x = 1 both lie 0.5 away and weigh the same.
    const double distance = x - phase / kPhasesPerPixel;
    return std::exp(-distance * distance / (2 * sigma * sigma)) / (std::sqrt(2 * std::numbers::pi) * sigma);
}

void StoreFilterTable(ScaledTransfer& transfer, const FilterTable& table, FilterSelector selector) {
    for (std::size_t i = 0; i < transfer.filters.size(); ++i) {
        // Selector 5, for example, replaces tables 0 and 2 and leaves table 1 as it was.
        if (selector & (1u << i))
            transfer.filters[i] = table;
    }
}

void StoreUserFilterTable(ScaledTransfer& transfer, FilterSelector selector, const FilterTable& table) {
    StoreFilterTable(transfer, table, selector);
}

void StoreDefaultFilterTable(ScaledTransfer& transfer, FilterSelector selector) {
    FilterTable table{};
    for (std::size_t phase = 0; phase < kFilterPhases; ++phase) {
        const auto [before, centre, next, after] = kInterpolationTaps[phase];
        // Bit 12 marks a negative tap. Phase 1 becomes 0, 4133, 4087, 46, 0, 0, and its weights
        // 4087 + 46 - 37 make 4096, which is 1.0.
        const std::array taps{0u, kTapSign | before, centre, next, after != 0 ? kTapSign | after : 0u, 0u};
        std::ranges::copy(taps, table.begin() + phase * kFilterTaps);
    }
    StoreFilterTable(transfer, table, selector);
}

void ComputeGrabScaleFilter(ScaledTransfer& transfer, double sigma, FilterSelector selector) {
    FilterTable table;
    for (std::size_t phase = 0; phase < kFilterPhases; ++phase) {
        const Taps taps = GaussianPhase(sigma, phase);
        for (std::size_t tap = 0; tap < kFilterTaps; ++tap)
            table[phase * kFilterTaps + tap] = FloatToFixed(taps[tap], TapFormat(phase, tap));
    }
    StoreFilterTable(transfer, table, selector);
}

void BuildFilterTables(ScaledTransfer& transfer, const CHwSpecDigProperties& properties, const CLogProvider& provider) {
    for (std::size_t table = 0; table < transfer.filters.size(); ++table) {
        const FilterSelector selector = 1u << table;
        if (properties.userFilterKind != 0) {
            StoreUserFilterTable(transfer, selector, properties.userFilter);
        } else if (properties.inputFilter == V_LOW_PASS_0) {
            StoreDefaultFilterTable(transfer, selector);
        } else {
            const double ratio = table == ScaledTransfer::kVertical
                                     ? Reduction(transfer.source.height, transfer.destination.height)
                                     : Reduction(transfer.source.width, transfer.destination.width);
            // The default widens with the reduction: a ratio of 1 gives 1.0, 2 gives 1.1, and from
            // 31 on the limit of 4.0 holds. The limit applies to a sigma from the settings as
            // well.
            const double sigma = properties.filterSigma == V_DEFAULT ? (ratio - 1) / 10 + 1 : properties.filterSigma;
            Trace(TraceSwitch::Digitizers, provider, kTraceGaussianTable, {Tag("Idx"), table});
            ComputeGrabScaleFilter(transfer, std::min(sigma, kLargestSigma), selector);
        }
    }
}
