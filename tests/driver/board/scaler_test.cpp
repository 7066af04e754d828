#include "driver/board/scaler/colorspace.h"
#include "driver/board/scaler/fixedpoint.h"
#include "driver/board/scaler/scalefilter.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numeric>

namespace {

using testing::ElementsAre;

std::span<const std::uint32_t> Phase(const FilterTable& table, std::size_t phase) {
    return std::span(table).subspan(phase * kFilterTaps, kFilterTaps);
}

TEST(FixedPoint, NegativeValuesTakeTheFormOfTheirFormat) {
    constexpr FixedFormat kSigned{1, 12, true};
    EXPECT_EQ(FloatToFixed(-0.25, kSigned), 0x1C00u);
    EXPECT_EQ(FixedToFloat(0x1C00, kSigned), -0.25);
    EXPECT_EQ(FloatToFixed(-0.25, {0, 12, false}), 0x1400u);
    EXPECT_EQ(FloatToFixed(1.4999, {1, 2, false}), 0b101u);
    EXPECT_EQ(FloatToFixed(1.5, {0, 2, false}), 0b10u);
}

TEST(ScaleFilter, EveryGaussianPhaseKeepsTheBrightness) {
    for (const double sigma : {0.9, 1.0, 1.1, 2.5, 4.0}) {
        ScaledTransfer transfer;
        ComputeGrabScaleFilter(transfer, sigma, 2);
        for (std::size_t phase = 0; phase < kFilterPhases; ++phase) {
            const auto taps = Phase(transfer.filters[1], phase);
            EXPECT_EQ(std::accumulate(taps.begin(), taps.end(), 0u), 4096u) << sigma << ", phase " << phase;
        }
        EXPECT_EQ(transfer.filters[0], FilterTable{});
    }
}

TEST(ScaleFilter, EachAxisFollowsItsOwnRatioUnlessTheFilterIsFixed) {
    CHwSpecDigProperties properties;
    properties.LoadFromDcf({});
    properties.inputFilter = V_AUTOMATIC;
    ScaledTransfer transfer;
    transfer.source.width = transfer.source.height = 100;
    transfer.destination.width = 50;
    BuildFilterTables(transfer, properties, CLogProvider());
    EXPECT_THAT(Phase(transfer.filters[ScaledTransfer::kHorizontalChroma], 0),
                ElementsAre(287, 992, 1500, 992, 287, 38));
    ScaledTransfer widest;
    ComputeGrabScaleFilter(widest, 4.0, 1);
    EXPECT_EQ(transfer.filters[ScaledTransfer::kVertical], widest.filters[0]) << "a height of 0 counts as 1";

    properties.inputFilter = V_LOW_PASS_0;
    BuildFilterTables(transfer, properties, CLogProvider());
    EXPECT_THAT(Phase(transfer.filters[2], 0), ElementsAre(0, 0x1000, 4096, 0, 0, 0));
    for (std::size_t phase = 1; phase < kFilterPhases; ++phase) {
        const auto taps = Phase(transfer.filters[0], phase);
        EXPECT_EQ(taps[2] + taps[3] - (taps[1] ^ 0x1000) - (taps[4] & 0xFFF), 4096u) << phase;
    }
}

std::uint64_t RowWord(const CHwSpecDigProperties& properties, std::size_t row) {
    const auto& bytes = properties.colorSpaceRegisters[row];
    return std::accumulate(bytes.begin(), bytes.end(), std::uint64_t{0},
                           [](auto word, auto byte) { return word << 8 | byte; });
}

constexpr std::uint64_t Row(std::int64_t first, std::int64_t second, std::int64_t third, std::int64_t offset) {
    return (first & 0x1FFF) | (second & 0x1FFF) << 13 | (third & 0x1FFF) << 26 | (offset & 0x1FFF) << 40;
}

TEST(ColorSpace, TheRowThatReachesFurthestScalesAllGainsButNoOffset) {
    CHwSpecDigProperties properties;
    ASSERT_TRUE(ColorSpaceMatrixToRegisters(properties, {1.5, 0, 0, 16, 0, 0.75, 0, 0, 0, 0, -0.75, -1}, 8));
    EXPECT_EQ(RowWord(properties, 0), Row(4096, 0, 0, 256));
    EXPECT_EQ(RowWord(properties, 2), Row(0, 0, -2048, -16));

    // As colour differences, the second row is within range and the third needs 1.2.
    ASSERT_TRUE(ColorSpaceMatrixToRegisters(properties, {0.6, 0, 0, 0, 0.5, -0.4, -0.1, 128, 0.6, -0.5, -0.1, 128}, 9));
    EXPECT_EQ(RowWord(properties, 0), Row(2048, 0, 0, 0));
    EXPECT_EQ(RowWord(properties, 2), Row(2048, -1707, -341, 2048));
}

TEST(ColorSpace, ALargeMatrixIsHalvedAndALargerOneChangesNothing) {
    CHwSpecDigProperties properties;
    for (const double offset : {513.0, std::nan("")}) {
        EXPECT_FALSE(ColorSpaceMatrixToRegisters(properties, {1, 0, 0, offset}, 8));
        EXPECT_FALSE(properties.colorConversionEnabled);
    }
    ASSERT_TRUE(ColorSpaceMatrixToRegisters(properties, {2, -1, 0, 300}, 8));
    EXPECT_EQ(RowWord(properties, 0), Row(4096, -2048, 0, 2400) | std::uint64_t{1} << 54);
}

} // namespace
