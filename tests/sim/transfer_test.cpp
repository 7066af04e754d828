#include "sim/board/physicalmemory.h"
#include "tests/support/simulation.h"

#include <gmock/gmock.h>

#include <numeric>

using namespace test;
using testing::ElementsAre;

namespace {

/// The simulated host moves every pixel that the board does not write itself, so its faults would pass for the
/// module's.
class HostTransfer : public Simulation {
protected:
    /// A one-band image whose pixels count up from 1.
    static VyxBuffer Ramp(VYX_INT sizeX, VYX_INT sizeY) {
        VyxBuffer buffer = AllocImage(V_DEFAULT_HOST, sizeX, sizeY, V_MONO8);
        std::vector<std::uint8_t> values(sizeX * sizeY);
        std::iota(values.begin(), values.end(), 1);
        VbufPut2d(buffer, 0, 0, sizeX, sizeY, values.data());
        return buffer;
    }

    static std::vector<std::uint8_t> Read(VYX_ID buffer) {
        std::vector<std::uint8_t> values(VbufInquire(buffer, V_SIZE_X) * VbufInquire(buffer, V_SIZE_Y));
        HostBufferGet(buffer, values.data());
        return values;
    }

    static std::vector<std::uint8_t> FirstBytes(VYX_ID buffer, std::size_t count) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(VbufInquire(buffer, V_HOST_ADDRESS | V_BAND_0));
        return {bytes, bytes + count};
    }
};

TEST_F(HostTransfer, ClipsAndScales) {
    struct Case {
        VYX_INT function;
        std::array<VYX_INT, 4> from, to;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {V_COPY, {1, 2, 2, 1}, {1, 1, 9, 9}, {0, 0, 0, 0, 10, 11}},
        {V_COPY, {2, 3, 9, 9}, {0, 0, 9, 9}, {15, 16, 0, 0, 0, 0}},
        {V_COPY, {0, 0, 4, 4}, {-1, -2, 4, 4}, {10, 11, 12, 14, 15, 16}},
        {V_COPY, {-1, 0, 4, 4}, {0, 1, 4, 4}, {0, 0, 0, 0, 1, 2}},
        {V_COPY, {4, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 0, 0, 0}},
        {V_COPY_SCALED, {0, 0, 4, 4}, {0, 0, 2, 2}, {1, 3, 0, 9, 11, 0}},
        {V_COPY_SCALED, {1, 1, 2, 1}, {0, 0, 4, 2}, {6, 6, 7, 6, 6, 7}},
    };
    const VyxBuffer source = Ramp(4, 4);
    for (const auto& [function, from, to, expected] : cases) {
        const VyxBuffer destination = AllocImage(V_DEFAULT_HOST, 3, 2, V_MONO8);
        VbufTransfer(source, destination, from[0], from[1], from[2], from[3], V_ALL_BANDS, to[0], to[1], to[2], to[3],
                     V_ALL_BANDS, function);
        ASSERT_TRUE(NoError());
        EXPECT_EQ(Read(destination), expected);
    }
}

TEST_F(HostTransfer, LaysEachFormatOutInMemory) {
    const std::uint32_t redAndBlue[] = {0xFF0000, 0x0000FF};
    const std::pair<VYX_INT, std::vector<std::uint8_t>> cases[] = {
        {V_PACKED | V_BGR24, {0, 0, 255, 255, 0, 0}},
        {V_PACKED | V_RGB24, {255, 0, 0, 0, 0, 255}},
        {V_PACKED | V_YUV16_YUYV, {82, 90, 41, 240}},
        {V_PACKED | V_YUV16_UYVY, {90, 82, 240, 41}},
        {V_PLANAR | V_RGB24, {255, 0}},
        {V_PLANAR | V_YUV12, {82, 41}},
        {V_MONO8, {76, 28}},
    };
    for (const auto& [format, expected] : cases) {
        const VyxBuffer buffer = AllocImage(V_DEFAULT_HOST, 2, 1, format);
        VbufPutColor2d(buffer, V_PACKED | V_BGR32, V_ALL_BANDS, 0, 0, 2, 1, redAndBlue);
        ASSERT_TRUE(NoError());
        EXPECT_EQ(FirstBytes(buffer, expected.size()), expected) << std::hex << format;
    }
}

TEST_F(HostTransfer, KeepsChromaInPlaceWhenAPairIsCutInTwo) {
    const std::uint8_t pairs[] = {10, 100, 20, 101, 30, 200, 40, 201};
    const VyxBuffer source = AllocImage(V_DEFAULT_HOST, 4, 1, V_PACKED | V_YUV16_YUYV);
    const VyxBuffer destination = AllocImage(V_DEFAULT_HOST, 4, 1, V_PACKED | V_YUV16_YUYV);
    VbufPutColor2d(source, V_PACKED | V_YUV16_YUYV, V_ALL_BANDS, 0, 0, 4, 1, pairs);

    VbufCopyColor2d(source, destination, V_ALL_BANDS, 1, 0, V_ALL_BANDS, 0, 0, 3, 1);

    EXPECT_THAT(FirstBytes(destination, 8), ElementsAre(20, 100, 30, 101, 40, 200, 0, 201));
}

TEST_F(HostTransfer, WritesThroughAChildOnlyWhereItLies) {
    const VyxBuffer parent = AllocImage(V_DEFAULT_HOST, 3, 2);
    const VyxBuffer green(VbufChildColor2d(parent, 1, 1, 0, 2, 1));
    VbufClear(green, 300);
    VbufChildMove(green, 0, 1, 1, 1);
    VbufClear(green, 7);
    EXPECT_THAT(ReadPixels(parent), ElementsAre(0, 0xFF00, 0xFF00, 0x0700, 0, 0));

    VbufChildMove(green, 3, 0, 1, 1);
    EXPECT_TRUE(FailedWith(V_ERROR_INVALID_PARAMETER));
}

TEST_F(HostTransfer, ReachesNonPagedMemoryByItsPhysicalAddressAndNoFurther) {
    VyxBuffer memory = AllocImage(V_DEFAULT_HOST, 4, 2, V_MONO8 | V_NON_PAGED);
    const std::uint64_t address = VbufInquire(memory, V_PHYSICAL_ADDRESS);
    const auto viewOf = [&](VYX_INT lines) {
        return VyxBuffer(
            VbufCreateColor(V_DEFAULT_HOST, 1, 2, lines, 8, V_IMAGE, V_PHYSICAL_ADDRESS | V_PITCH, 4, &address));
    };

    VbufClear(viewOf(2), 9);
    EXPECT_THAT(Read(memory), ElementsAre(9, 9, 0, 0, 9, 9, 0, 0));
    EXPECT_FALSE(viewOf(3));
    memory.Reset();
    EXPECT_EQ(sim::MapPhysical(address), nullptr);
}

TEST_F(HostTransfer, KeepsFloatingPointElements) {
    const double values[] = {-1.5, 300.25};
    const VyxBuffer array(VbufAllocColor(V_DEFAULT_HOST, 1, 2, 1, 64 | V_FLOAT, V_ARRAY));
    const VyxBuffer bytes = AllocImage(V_DEFAULT_HOST, 2, 1, V_MONO8);
    double read[2] = {};

    HostBufferPut(array, values);
    HostBufferGet(array, read);
    VbufCopy(array, bytes);

    EXPECT_THAT(read, ElementsAre(-1.5, 300.25));
    EXPECT_THAT(Read(bytes), ElementsAre(0, 255));
}

} // namespace
