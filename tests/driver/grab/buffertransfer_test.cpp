// The board's own buffer operations: what it lets be allocated, children, and who makes a copy.

#include "driver/kernel/bufferrecords.h"
#include "tests/driver/grab/grabfixture.h"

namespace test {
namespace {

constexpr VYX_INT kBgr32 = V_PACKED | V_BGR32;

// Fixture with a digitizer on a replaced board and one grabbed frame. The board is replaced before
// the digitizer is opened on it, and the grab comes last because it needs both the digitizer and
// the buffer. As the first grab it brings frame 0, which is what picture_ describes.
class BoardBuffer : public GrabSimulation {
protected:
    void SetUp() override {
        GrabSimulation::SetUp();
        ReplaceBoard({.parameters = SystemParameterBlock{.firstPlacement = 1}});
        ASSERT_TRUE(OpenSmall());
        frame_ = NewBuffer();
        ASSERT_TRUE(Grab(frame_));
    }

    /// A buffer in board memory, which the host takes for a video device's.
    VyxBuffer AllocOnBoard() {
        VyxBuffer buffer = AllocImage(system_, kWidth, kHeight, kBgr32 | V_ON_BOARD);
        sim::OverrideHostInquire(VbufInquire(buffer, V_HOST_BUFFER_ID), V_VIDEO_DEVICE_INDEX, [](void*) { return 0; });
        return buffer;
    }

    // Plain copies made by the board come first, scaled ones second. A copy that the host makes
    // changes neither number, so the pair tells who did the work.
    static std::pair<std::size_t, std::size_t> BoardCopies() {
        return {sim::RequestCount(IOCTL_BUF_COPY), sim::RequestCount(IOCTL_BUF_COPY_SCALED)};
    }

    const Picture picture_ = Pattern(kWidth, kHeight, 0);
    VYX_ID frame_ = 0;
};

TEST_F(BoardBuffer, AGrabBufferNeedsAFormatAndPitchThatTheBoardCanFill) {
    // A line of 100 pixels is padded to the next multiple of 32, which is 128. The first case
    // below insists on a pitch of 100 and is refused.
    EXPECT_EQ(VbufInquire(NewBuffer(100, 10, V_PLANAR | V_RGB24), V_PITCH), 128);
    struct Case {
        VYX_INT type, attributes, pitch;
        ErrorId error;
    };
    for (const Case& c : {
             Case{8, V_GRAB | kBgr32, 100, errors::GrabPitchNotMultipleOf32},
             Case{8 + V_SIGNED, V_GRAB | kBgr32, V_DEFAULT, errors::GrabBufferMustBeUnsigned},
             Case{16, V_GRAB | V_PLANAR, V_DEFAULT, errors::PixelDepthNotSupported},
             Case{8, V_GRAB | V_PACKED | V_RGB32, V_DEFAULT, errors::BufferAttributesNotSupported},
             Case{8, V_PACKED, V_DEFAULT, errors::InvalidPackedColorFormat},
             // Refused as compressed before the format, which a compressed buffer may leave empty, is looked at.
             Case{8, V_GRAB | V_COMPRESS | V_COMPRESSION_8000, V_DEFAULT, errors::CompressedGrabBuffer},
             Case{8, V_GRAB | V_COMPRESS | V_COMPRESSION_8C00000, V_DEFAULT, errors::CompressedGrabBuffer},
             Case{8, V_ON_BOARD | V_PACKED_V_YUV16, V_DEFAULT, errors::OnBoardBufferNotAllowed},
         }) {
        EXPECT_EQ(VbufCreateColor(system_, 3, 100, 10, c.type, V_IMAGE | c.attributes, V_PITCH, c.pitch, nullptr),
                  V_NULL);
        EXPECT_TRUE(FailedWith(c.error)) << c.error.code << "/" << c.error.subCode;
    }
}

TEST_F(BoardBuffer, AChildOfBoardMemoryIsBoardMemoryAndHasNoHandleOfItsOwn) {
    VyxBuffer parent = AllocOnBoard();
    VyxBuffer child(VbufChild2d(parent, 8, 8, 16, 16));
    VyxBuffer grandchild(VbufChild2d(child, 1, 1, 2, 2));
    // The root is the parent that owns the memory, not the child in between.
    EXPECT_EQ(VbufInquire(grandchild, V_ROOT_NUMBER), sim::DriverNumber(parent));
    std::uint8_t pixel[3];
    VbufGet2d(grandchild, 0, 0, 1, 1, pixel);
    EXPECT_TRUE(FailedWith(errors::InvalidBufferHandle));
    // The children go before the memory they lie in. Freeing them must not take the parent's
    // driver buffer along, so one stays live until the parent itself is reset. The fixture's frame
    // is not part of this count.
    grandchild.Reset();
    child.Reset();
    EXPECT_EQ(sim::CountLiveObjects().buffers, 1);
    parent.Reset();
    EXPECT_EQ(sim::CountLiveObjects().buffers, 0);
}

TEST_F(BoardBuffer, TheBoardCopiesToAndFromItsOwnMemory) {
    const VyxBuffer onBoard = AllocOnBoard();
    const VYX_ID back = NewBuffer();
    VbufCopy(frame_, onBoard);
    VbufCopy(onBoard, back);
    EXPECT_TRUE(NoError());
    EXPECT_TRUE(Shows(back, picture_));

    const VYX_ID half = NewBuffer(80, 60);
    VbufTransfer(onBoard, half, 0, 0, kWidth, kHeight, V_ALL_BANDS, 0, 0, 80, 60, V_ALL_BANDS, V_COPY_SCALED);
    // Halving keeps every second pixel of every second line: pixel (3, 5) of the result is (6, 10)
    // of the picture.
    EXPECT_TRUE(Shows(half, Window(picture_, 0, 0, 2, 2)));
    VbufTransfer(onBoard, back, 0, 0, 80, 60, V_ALL_BANDS, 0, 0, kWidth, kHeight, V_ALL_BANDS, V_COPY_SCALED);
    EXPECT_TRUE(NoError());
    // Doubling repeats pixels: (6, 10) and (7, 11) both come from (3, 5).
    EXPECT_TRUE(Shows(back, [&](int x, int y) { return picture_(x / 2, y / 2); }));
    EXPECT_EQ(BoardCopies(), std::pair(std::size_t{2}, std::size_t{2}));

    // When the board's copy fails, the caller must get the error.
    sim::FailRequests({.code = IOCTL_BUF_COPY});
    VbufCopy(onBoard, back);
    EXPECT_TRUE(FailedWith(errors::DeviceIoControlFailed));
}

TEST_F(BoardBuffer, ARegionThatThePlainCopyCannotExpressGoesToTheHost) {
    const VyxBuffer onBoard = AllocOnBoard();
    const VYX_ID back = NewBuffer(40, 30);
    // The region starts at (20, 70) in the frame but at (10, 10) on the board. The second copy
    // moves it again, to (0, 0), so the result matches only if both pairs of offsets were
    // honoured.
    VbufCopyColor2d(frame_, onBoard, V_ALL_BANDS, 20, 70, V_ALL_BANDS, 10, 10, 40, 30);
    VbufCopyColor2d(onBoard, back, V_ALL_BANDS, 10, 10, V_ALL_BANDS, 0, 0, 40, 30);
    EXPECT_TRUE(Shows(back, Window(picture_, 20, 70)));
    // The region is larger than the 40 by 30 destination. That is no error, and the counts below
    // show that the board was not asked to do it.
    VbufCopyColor2d(onBoard, back, V_ALL_BANDS, 0, 0, V_ALL_BANDS, 0, 0, kWidth, kHeight);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(BoardCopies(), std::pair(std::size_t{0}, std::size_t{0}));

    VbufTransfer(frame_, back, 0, 0, 40, 30, V_ALL_BANDS, 0, 0, 40, 30, V_ALL_BANDS, 0x10000);
    EXPECT_FALSE(NoError());
}

} // namespace
} // namespace test
