#include "driver/board/grabmemory.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::Optional;

// Two video devices of 100 x 10 BGR32 pixels: 9 lines of 400 bytes before each marker, less the 64 bytes of lead.
constexpr GrabSentinels kTwoDevices{100, 10, 4, 2};
constexpr std::int64_t kStride = 9 * 400;
constexpr std::int64_t kWholeMemory = 2 * 10 * 400;

TEST(GrabSentinels, EachVideoDeviceOrOnlyTheNamedOneIsMarked) {
    EXPECT_THAT(kTwoDevices.Offsets(GrabSentinels::kEveryVideoDevice, kWholeMemory),
                Optional(ElementsAre(kStride - 64, 2 * kStride - 64)));
    EXPECT_THAT(kTwoDevices.Offsets(1, kWholeMemory), Optional(ElementsAre(2 * kStride - 64)));

    // A line of 3 x 2 bytes is not a whole number of markers: the stride is rounded down to one.
    constexpr GrabSentinels kOddLine{3, 12, 2, 1};
    EXPECT_THAT(kOddLine.Offsets(GrabSentinels::kEveryVideoDevice, 1000), Optional(ElementsAre(0)));
}

TEST(GrabSentinels, NoMarkerIsWrittenOutsideTheMemory) {
    // A memory one byte too short for the second marker.
    constexpr std::int64_t kOneDevice = 2 * kStride - 64 + 7;
    EXPECT_EQ(kTwoDevices.Offsets(GrabSentinels::kEveryVideoDevice, kOneDevice), std::nullopt);
    EXPECT_THAT(kTwoDevices.Offsets(1, kOneDevice + 1), Optional(ElementsAre(2 * kStride - 64)));
    EXPECT_EQ(kTwoDevices.Offsets(3, kWholeMemory), std::nullopt) << "a device past the memory";

    // An image of one line, or a memory that the process cannot see, would put the marker before the start.
    EXPECT_EQ((GrabSentinels{100, 1, 4, 1}.Offsets(0, kWholeMemory)), std::nullopt);
    EXPECT_EQ(kTwoDevices.Offsets(0, 0), std::nullopt);
}

} // namespace
