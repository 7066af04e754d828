/*
 * Exercises image buffers through the Vyx calls of an application and checks them from three
 * sides: what an inquiry answers, which error a call leaves, and what the simulated host and board
 * have counted or logged. The tests share the fixture's system and otherwise build what they need,
 * so buffer numbers and live-object counts start from the same state in every test. Buffers are
 * held in owning wrappers, and an empty wrapper stands for a refused allocation. The last test
 * goes round those calls and sends raw commands to the module.
 */
#include <gmock/gmock.h>

#include <numeric>

#include "driver/kernel/bufferrecords.h"
#include "foundation/errors.h"
#include "sim/board/control.h"
#include "tests/support/simulation.h"

namespace {

using test::FailedWith;
using test::NoError;
using testing::ElementsAre;

// A pixel of this format takes four bytes, which the pitch and address expectations further down
// rely on.
constexpr VYX_INT kBgr32 = V_PACKED | V_BGR32;

class Buffer : public test::SystemSimulation {
protected:
    // The size is fixed at 64 by 16, so memory passed through addresses must hold that many
    // pixels. A refused creation gives an empty wrapper, which tests as false.
    VyxBuffer Create(VYX_INT bands, VYX_INT type, VYX_INT attributes, VYX_INT initFlags = 0,
                     const void* addresses = nullptr) {
        return VyxBuffer(VbufCreateColor(system_, bands, 64, 16, type, attributes, initFlags, V_DEFAULT, addresses));
    }
};

TEST_F(Buffer, TakesTheLowestFreeNumber) {
    auto first = AllocImage(system_, 8, 8);
    const auto second = AllocImage(system_, 8, 8);
    EXPECT_EQ(VbufInquire(first, V_NATIVE_ID), 1);
    EXPECT_EQ(VbufInquire(second, V_NATIVE_ID), 2);
    // Number 1 becomes free while 2 is still in use, so the next buffer must get 1 and not 3.
    first.Reset();
    EXPECT_EQ(VbufInquire(AllocImage(system_, 8, 8), V_NATIVE_ID), 1);
}

TEST_F(Buffer, RefusesBadAllocationsAndLeavesNothing) {
    // One 32-bit word per pixel, enough for the four-byte format even if a case were wrongly
    // accepted.
    std::vector<std::uint32_t> memory(64 * 16);
    const void* const addresses[] = {memory.data()};
    const struct {
        VYX_INT bands, type, attributes, initFlags;
        ErrorId error;
    } cases[] = {
        {2, 8, V_IMAGE, 0, errors::InvalidBandCount},
        {1, 8, V_IMAGE | kBgr32, 0, errors::InvalidBandCount},
        {3, 8, V_IMAGE | V_PLANAR | V_MONO8, 0, errors::InvalidBandCount},
        {1, 8, V_IMAGE | V_ATTRIBUTE_2, 0, errors::InvalidBufferAttribute},
        {3, V_FLOAT | 32, V_IMAGE | V_GRAB | kBgr32, 0, errors::BufferAttributesNotSupported},
        {3, 8, V_IMAGE | V_GRAB | kBgr32, V_HOST_ADDRESS, errors::GrabBufferOnHostAddress},
        {3, 8, V_IMAGE | V_ON_BOARD | V_PAGED | kBgr32, 0, errors::BufferAttributesNotSupported},
        {3, 8, V_IMAGE | V_ON_BOARD | V_VIDEO_MEMORY | kBgr32, 0, errors::BufferAttributesNotSupported},
        {3, 8, V_IMAGE | V_ON_BOARD | V_COMPRESS | kBgr32, 0, errors::InvalidBufferAttribute},
        {3, 8, V_IMAGE | V_ON_BOARD | kBgr32, V_NAMED_BUFFER, errors::OnBoardNamedBuffer},
        {3, 8, V_IMAGE | V_ON_BOARD | kBgr32, V_HOST_ADDRESS, errors::OnBoardBufferOnHostAddress},
        // The format is checked once the host has chosen it, so this one has a host buffer to give back.
        {1, 16, V_IMAGE | V_GRAB, 0, errors::PixelDepthNotSupported},
    };
    // The fixture's own system already has host objects, so leaks are measured against this count
    // and not against zero.
    const std::size_t objects = sim::LiveHostObjects().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The address list goes only to the cases whose init flags are exactly V_HOST_ADDRESS.
        EXPECT_FALSE(
            Create(c.bands, c.type, c.attributes, c.initFlags, c.initFlags == V_HOST_ADDRESS ? addresses : nullptr));
        EXPECT_TRUE(FailedWith(c.error));
        // Checked within the loop, so that a leak is blamed on the case that caused it.
        EXPECT_EQ(sim::LiveHostObjects().size(), objects);
        EXPECT_EQ(sim::CountLiveObjects().buffers, 0);
    }
}

TEST_F(Buffer, GivesBoardMemoryBackWhenTheHostBufferCannotBeMade) {
    // The first allocation is that of the application's object.
    sim::FailHostAllocation(2, V_IMAGE);
    // The second image allocation is the host buffer of the module. One logged board request shows
    // that board memory had been obtained by then, and zero live buffers that it was given back.
    EXPECT_FALSE(AllocImage(system_, 64, 16, kBgr32 | V_ON_BOARD));
    EXPECT_TRUE(FailedWith(V_ERROR_OUT_OF_RESOURCES));
    EXPECT_EQ(sim::RequestCount(IOCTL_BUF_ALLOC), 1u);
    EXPECT_EQ(sim::CountLiveObjects().buffers, 0);

    // Now the board itself refuses, which is an error of its own with a subcode.
    sim::FailRequests({.code = IOCTL_BUF_ALLOC});
    EXPECT_FALSE(AllocImage(system_, 64, 16, kBgr32 | V_ON_BOARD));
    EXPECT_TRUE(FailedWith(2836, 2));

    // Getting number 1 shows that neither failed attempt has kept a buffer number.
    const auto buffer = AllocImage(system_, 64, 16, kBgr32 | V_ON_BOARD);
    EXPECT_EQ(VbufInquire(buffer, V_NATIVE_ID), 1);
    EXPECT_EQ(sim::CountLiveObjects().buffers, 1);
}

TEST_F(Buffer, SendsTheBoardAtMostFourOfTheCallersAddresses) {
    const std::uint64_t addresses[] = {1, 2, 3, 4, 5, 6};
    // The number of bands equals the number of addresses, six, and the request must carry the
    // first four. The wrapper is dropped at once, as only the logged request matters.
    Create(std::ssize(addresses), 8, V_ON_BOARD | V_BGR32, V_KEEP_ADDRESS_LIST, addresses);
    const BufferAllocRecord request = sim::Requests<BufferAllocRecord>().at(0);
    EXPECT_THAT(request.callerAddresses, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(request.handle, 0u);
}

TEST_F(Buffer, DescribesItself) {
    // The odd width makes the rounding of the YUV chroma bands visible: 101 columns halve to 51,
    // rounded up, while all 51 lines remain.
    const auto packed = AllocImage(system_, 101, 51);
    const auto yuv = AllocImage(system_, 101, 51, V_PACKED | V_YUV16_YUYV);
    const auto wide = Create(1, V_SIGNED | 16, V_IMAGE);
    const VyxBuffer child(VbufChild2d(packed, 10, 20, 30, 15));
    const VyxBuffer grandchild(VbufChild2d(child, 1, 2, 3, 4));
    // Asked for and not computed, so that the expectations hold whatever padding a line has.
    const VYX_INT pitchBytes = VbufInquire(packed, V_PITCH_BYTE);
    const struct {
        VYX_ID buffer;
        VYX_INT type, expected;
    } cases[] = {
        {packed, V_SIZE_BAND, 3},
        {packed, V_SIZE_X_BAND_1, 101},
        {packed, V_ATTRIBUTE, V_IMAGE | kBgr32},
        {packed, V_PITCH, pitchBytes / 4},
        {packed, V_SIZE_BYTE, pitchBytes * 51},
        {packed, V_HOST_ID, packed},
        {yuv, V_SIZE_X_BAND_2, 51},
        {yuv, V_SIZE_Y_BAND_2, 51},
        {wide, V_TYPE, V_SIGNED | 16},
        {wide, V_SIGN, V_SIGNED},
        {grandchild, V_SIZE_Y, 4},
        {grandchild, V_PARENT_NUMBER, sim::DriverNumber(child)},
        {grandchild, V_ROOT_NUMBER, sim::DriverNumber(packed)},
        {grandchild, V_PARENT_OFFSET_Y, 2},
        {grandchild, V_ROOT_OFFSET_X, 11},
        {grandchild, V_ROOT_OFFSET_Y, 22},
        {grandchild, V_ROOT_SIZE_X, 101},
        {grandchild, V_HOST_ADDRESS, VbufInquire(packed, V_HOST_ADDRESS) + 22 * pitchBytes + 11 * 4},
    };
    // The last case combines the chain and the pitch: the grandchild's address is that of the root
    // plus 22 whole lines and 11 pixels of four bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(VbufInquire(c.buffer, c.type), c.expected) << "case " << &c - cases;
        EXPECT_TRUE(NoError());
    }
    // The host chose this format.
    EXPECT_EQ(VbufInquire(wide, V_DATA_FORMAT) & V_COLOR_FORMAT_MASK, V_MONO16);
}

TEST_F(Buffer, HasAddressesAccordingToItsMemory) {
    const auto planar = AllocImage(system_, 64, 16, V_PLANAR | V_RGB24);
    EXPECT_EQ(VbufInquire(planar, V_HOST_ADDRESS), 0);
    // A planar buffer has no single address, only one per band. Bands of 64 by 16 bytes must lie
    // at least 1024 bytes apart, or they would overlap.
    EXPECT_GE(VbufInquire(planar, V_HOST_ADDRESS + V_BAND_2) - VbufInquire(planar, V_HOST_ADDRESS + V_BAND_1), 64 * 16);
    EXPECT_EQ(VbufInquire(planar, V_ON_BOARD_ADDRESS), 0);
    EXPECT_TRUE(FailedWith(errors::BufferNotOnBoard));

    const auto onBoard = AllocImage(system_, 64, 16, kBgr32 | V_ON_BOARD);
    EXPECT_NE(VbufInquire(onBoard, V_ON_BOARD_ADDRESS), 0);
    EXPECT_TRUE(NoError());
    // The allocation asked for V_ON_BOARD alone, so V_NON_PAGED must have been added by the
    // module.
    EXPECT_EQ(VbufInquire(onBoard, V_EXTENDED_FORMAT) & (V_ON_BOARD | V_NON_PAGED), V_ON_BOARD | V_NON_PAGED);

    std::vector<std::uint8_t> memory(64 * 16);
    const void* const addresses[] = {memory.data()};
    const auto borrowed = Create(1, 8, V_IMAGE, V_HOST_ADDRESS | V_PITCH, addresses);
    // Clearing through the buffer must change the caller's vector, which proves that the memory is
    // used in place. The vector is declared before the buffer and so outlives it.
    VbufClear(borrowed, 7);
    EXPECT_EQ(VbufInquire(borrowed, V_HOST_ADDRESS), AddressValue(memory.data()));
    EXPECT_THAT(memory, testing::Each(7));
}

TEST_F(Buffer, KeepsValidControlsOnly) {
    const auto buffer = AllocImage(system_, 8, 8);
    const struct {
        VYX_INT type, value;
        bool valid;
        VYX_INT expected;
    } steps[] = {
        {V_BUFFER_CONTROL_5079, 2, true, 2},         {V_BUFFER_CONTROL_5079, 4, false, 2},
        {V_BUFFER_CONTROL_5079, V_DEFAULT, true, 3}, {V_MODIFICATION_HOOK, 0, true, 0},
        {V_MODIFICATION_HOOK, 5, false, 0},          {V_MODIFICATION_HOOK, V_DEFAULT, true, 1},
        {V_BUFFER_CONTROL_1084, 1, true, 1},         {V_BUFFER_CONTROL_1084, 9, true, 1},
        {V_BUFFER_CONTROL_1084, V_DEFAULT, true, 0},
    };
    // The steps build on each other, as a refused value must leave the one before it.
    // V_BUFFER_CONTROL_5079 takes 2, refuses 4 and still reads 2, then goes to its default of 3.
    // V_BUFFER_CONTROL_1084 accepts 9 but reads back 1.
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        VbufControl(buffer, step.type, step.value);
        EXPECT_TRUE(step.valid ? NoError() : FailedWith(errors::InvalidControlValue));
        EXPECT_EQ(VbufInquire(buffer, step.type), step.expected);
    }
}

TEST_F(Buffer, SharesTheModificationFlagWithItsRoot) {
    const auto root = AllocImage(system_, 8, 8);
    const VyxBuffer child(VbufChild2d(root, 0, 0, 4, 4));
    const VyxBuffer sibling(VbufChild2d(root, 4, 4, 4, 4));
    // Set through one child and read through the root and the other child, so a copy of the flag
    // kept per buffer would fail here.
    VbufControl(child, V_MODIFICATION_HOOK, 0);
    EXPECT_EQ(VbufInquire(root, V_MODIFICATION_HOOK), 0);
    EXPECT_EQ(VbufInquire(sibling, V_MODIFICATION_HOOK), 0);
}

TEST_F(Buffer, TellsTheBoardOfTheFieldModeOfItsOwnBuffersOnly) {
    const auto inHost = AllocImage(system_, 64, 16);
    const auto onBoard = AllocImage(system_, 64, 16, kBgr32 | V_ON_BOARD);
    // The two values differ, so the value in the single logged request tells which buffer it was
    // for.
    VbufControl(inHost, V_FIELD_MODE, 1);
    VbufControl(onBoard, V_FIELD_MODE, 2);
    EXPECT_TRUE(NoError());
    const auto requests = sim::Requests<BufferControlRecord>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value, 2);

    VbufControl(inHost, V_FIELD_MODE_STATE, 2);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
    // The host knows the buffer's memory under an id of its own, and the control log is searched
    // for that id.
    const HostId memory = VbufInquire(inHost, V_HOST_BUFFER_ID);
    EXPECT_THAT(sim::HostControlLog(V_FIELD_MODE_STATE),
                testing::Contains(testing::Field(&sim::HostControl::object, memory)));
}

TEST_F(Buffer, MovesDataAndFollowsAMovedChild) {
    const auto source = AllocImage(system_, 8, 4, V_MONO8);
    // The pixel at column x of line y holds 8 * y + x, so every value below tells where it came
    // from.
    std::array<std::uint8_t, 32> ramp;
    std::iota(ramp.begin(), ramp.end(), 0);
    VbufPut2d(source, 0, 0, 8, 4, ramp.data());

    const VyxBuffer child(VbufChild2d(source, 0, 0, 2, 1));
    VbufChildMove(child, 5, 2, 3, 2);
    EXPECT_EQ(VbufInquire(child, V_SIZE_X), 3);
    EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(VbufInquire(child, V_HOST_ADDRESS)), 21);

    // The copy covers what both buffers have: two columns of two lines.
    const auto destination = AllocImage(system_, 2, 3, V_MONO8);
    // The filler shows which pixels the copy leaves alone. The child is 3 by 2 and the destination
    // 2 by 3, so its third line must keep 99.
    VbufClear(destination, 99);
    VbufCopy(child, destination);
    std::array<std::uint8_t, 6> copied{};
    VbufGet2d(destination, 0, 0, 2, 3, copied.data());
    EXPECT_THAT(copied, ElementsAre(21, 22, 29, 30, 99, 99));

    const std::uint8_t pair[] = {70, 71};
    std::array<std::uint8_t, 4> line{};
    // Writes two pixels from offset 1. The ramp values 0 and 3 on either side must survive.
    VbufPut1d(source, 1, 2, pair);
    VbufGet1d(source, 0, 4, line.data());
    EXPECT_THAT(line, ElementsAre(0, 70, 71, 3));
}

TEST_F(Buffer, AnUnknownNumberIsAnError) {
    const std::int64_t system = sim::DriverNumber(system_);
    std::int64_t answer = 0;
    for (const CommandCode code : {CommandCode::BufferInquire, CommandCode::BufferControl, CommandCode::BufferCopy,
                                   CommandCode::Command0237, CommandCode::Command020F}) {
        // One number below the range, zero, and one that was not given out, since this test
        // allocates no buffer.
        for (const std::int64_t number : {-1, 0, 77}) {
            sim::SendRawCommand(sim::Command(code, system).Object(1, number).Integers(V_SIZE_X).Pointer(&answer));
            const sim::HostError error = sim::FetchModuleError(system);
            EXPECT_EQ(ErrorId(error.code, error.subCodes[0]), errors::InvalidBufferId);
        }
    }
}

} // namespace
