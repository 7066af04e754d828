#include "driver/board/grabmemory.h"
#include "host/constants.h"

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

TEST(DeviceMemory, HostMemoryKeepsAGrabOffTheVideoDevicesButNotACopyOffTheBoard) {
    constexpr std::int64_t kMemoryBank = 0x10000000000000;
    struct Case {
        std::int64_t attributes;
        bool onVideoDevice, inDeviceMemory;
    };
    for (const Case& c : {
             Case{V_VIDEO_MEMORY, true, true},
             Case{V_ON_BOARD, true, true},
             Case{kMemoryBank, true, true},
             Case{V_BOARD_VIDEO_MEMORY | V_VIDEO_MEMORY, true, true},
             Case{V_HOST_MEMORY | V_VIDEO_MEMORY, false, true},
             Case{V_HOST_MEMORY | V_ON_BOARD, false, false},
             Case{V_NON_PAGED, false, false},
         }) {
        EXPECT_EQ(IsOnVideoDevice(c.attributes), c.onVideoDevice) << std::hex << c.attributes;
        EXPECT_EQ(IsInDeviceMemory(c.attributes), c.inDeviceMemory) << std::hex << c.attributes;
    }
}

} // namespace
