// Every way in which a frame can travel from the input to a buffer, compared pixel by pixel.

#include "driver/kernel/digitizerrecords.h"
#include "tests/driver/grab/grabfixture.h"
#include "tests/support/logviewer.h"

#include <gmock/gmock.h>

#include <cstring>

namespace test {
namespace {

constexpr VYX_INT kBgr32 = V_PACKED | V_BGR32;
// The three components are equal because VbufClear gets a single value for the whole buffer.
constexpr sim::Rgb kUntouched{7, 7, 7};

// Compares whole buffers with the expected part of the simulated frame, whose number the fixture
// keeps count of.
class GrabPixels : public GrabSimulation {
protected:
    // Needs at least one grab request before it, since it reads the last one recorded.
    static ScalerBlock LastScalerBlock() { return sim::Requests<DigitizerGrabRecord>().back().scaler; }

    /// Grabs into a fresh buffer, and compares it with a view of the frame that it must have got.
    template <typename View>
    testing::AssertionResult GrabShows(int width, int height, View view, VYX_INT format = kBgr32) {
        const VYX_ID buffer = NewBuffer(width, height, format);
        // Filled first, so that a pixel the grab leaves out, or one it should have left alone, can
        // be told apart.
        VbufClear(buffer, kUntouched.red);
        if (testing::AssertionResult grabbed = Grab(buffer); !grabbed)
            return grabbed;
        // The view starts from the full input picture, whatever window and scale are set. Grabs
        // made without this method are not counted in nextFrame_, so a test that mixes the two
        // must keep them in step itself.
        return Shows(buffer, view(Pattern(Get(V_SIZE_X), Get(V_SIZE_Y), nextFrame_++)));
    }

    // The number of the next frame to expect. A test that replaces the board or opens the input
    // again has to set it back to 0, because the frames then count from 0 again.
    int nextFrame_ = 0;
};

Picture Whole(Picture picture) {
    return picture;
}

auto Part(int left, int top, int stepX = 1, int stepY = 1) {
    return [=](Picture picture) { return Window(picture, left, top, stepX, stepY); };
}

/// A picture that covers only the corner of a buffer.
Picture Corner(Picture picture, int width, int height) {
    // Outside the corner the fill value is expected, which makes the comparison fail on any write
    // beyond the picture.
    return [=](int x, int y) { return x < width && y < height ? picture(x, y) : kUntouched; };
}

TEST_F(GrabPixels, ADetectedInputGoesStraightIntoABufferOfItsSize) {
    ASSERT_TRUE(Open(L"V_DEFAULT"));
    EXPECT_TRUE(GrabShows(1920, 1080, Whole));
    EXPECT_TRUE(GrabShows(1920, 1080, Whole));
    // The sizes match, so the frame needs no internal buffer.
    EXPECT_EQ(LastScalerBlock().internalGrab, 0u);
}

TEST_F(GrabPixels, ASourceWindowIsCutOutOfTheInternalBuffers) {
    ASSERT_TRUE(Open(L"DVI-D/DVI_D_1280x720p.dcf"));
    ASSERT_TRUE(SetWindow(16, 8, 320, 240));
    EXPECT_TRUE(GrabShows(320, 240, Part(16, 8)));

    // This window shows the frame number, so that a copy from the wrong internal buffer is seen.
    ASSERT_TRUE(SetWindow(901, 333, 320, 240));
    // Several grabs in a row, since a copy that lags one internal buffer behind would deliver an
    // older frame.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(GrabShows(320, 240, Part(901, 333)));
    EXPECT_TRUE(GrabShows(100, 50, Part(901, 333)));
    // A buffer larger than the window is filled in its 320 x 240 corner and left alone elsewhere;
    // the smaller one above cuts the window off instead.
    EXPECT_TRUE(GrabShows(400, 300, [](Picture frame) { return Corner(Window(frame, 901, 333), 320, 240); }));
}

TEST_F(GrabPixels, TheBoardScalesWholeImagesAndWindows) {
    ASSERT_TRUE(OpenSmall());
    struct Case {
        int left, top, width, height, stepX, stepY, bufferWidth, bufferHeight;
    };
    // Each case gives the window, the reduction each way and the size of the buffer. The case at
    // 40, 50 reduces 96 x 60 pixels by 2 both ways to 48 x 30, and expects every second pixel and
    // line from that corner on.
    for (const Case c : {
             Case{0, 0, kWidth, kHeight, 2, 2, 80, 60},
             Case{0, 0, kWidth, kHeight, 1, 3, kWidth, 40},
             Case{0, 0, kWidth, kHeight, 2, 2, kWidth, kHeight}, // The lines keep the pitch of the internal buffer.
             Case{0, 0, 96, 100, 1, 2, 96, 50},                  // So they do here, although the buffer is narrower.
             Case{0, 0, 96, 100, 4, 2, 24, 50}, // The pitch is that of the scaled image, not the window.
             Case{40, 50, 96, 60, 2, 2, 48, 30},
             Case{40, 0, 96, 100, 1, 2, 96, 50},
         }) {
        SCOPED_TRACE(nextFrame_);
        ASSERT_TRUE(SetWindow(c.left, c.top, c.width, c.height));
        ASSERT_TRUE(Set(V_GRAB_SCALE_X, 1.0 / c.stepX));
        ASSERT_TRUE(Set(V_GRAB_SCALE_Y, 1.0 / c.stepY));
        EXPECT_TRUE(GrabShows(c.bufferWidth, c.bufferHeight, [&](Picture frame) {
            return Corner(Window(frame, c.left, c.top, c.stepX, c.stepY), c.width / c.stepX, c.height / c.stepY);
        }));
        // The same picture could come from scaling on the host, so the request is checked as well.
        EXPECT_TRUE(LastScalerBlock().transfer.throughScaler);
    }
}

TEST_F(GrabPixels, FittingReducesToTheBufferButNeverOverrunsTheInternalOne) {
    ASSERT_TRUE(OpenSmall());
    // A scale of -1.0 fits the picture to the buffer. For 80 x 30 pixels the input is reduced by
    // 160 / 80 = 2 across and 120 / 30 = 4 down. A buffer of 400 x 300 does not enlarge it: the
    // picture stays 160 x 120 in the corner.
    ASSERT_TRUE(Set(V_GRAB_SCALE, -1.0));
    EXPECT_TRUE(GrabShows(80, 30, Part(0, 0, 2, 4)));
    EXPECT_EQ(LastScalerBlock().transfer.decimationY, 4);
    EXPECT_TRUE(GrabShows(400, 300, [](Picture frame) { return Corner(frame, kWidth, kHeight); }));
    EXPECT_THAT(sim::HostErrorReports(), testing::IsEmpty());
}

TEST_F(GrabPixels, AWindowThatScalesToNothingStillGrabs) {
    ASSERT_TRUE(OpenSmall());
    ASSERT_TRUE(SetWindow(0, 0, 2, 2));
    ASSERT_TRUE(Set(V_INPUT_FILTER, V_AUTOMATIC));
    // Two pixels at a scale of 1/16 make an eighth of a pixel, so no whole pixel is left. The grab
    // must succeed even so; the contents of the buffer are not compared.
    ASSERT_TRUE(Set(V_GRAB_SCALE, 1.0 / 16));
    EXPECT_TRUE(Grab(NewBuffer(32, 2)));
}

TEST_F(GrabPixels, TheHostScalesWhenAnInterpolationModeIsChosen) {
    ASSERT_TRUE(OpenSmall());
    ASSERT_TRUE(Set(V_GRAB_SCALE_INTERPOLATION_MODE, V_NEAREST_NEIGHBOR));
    ASSERT_TRUE(Set(V_GRAB_SCALE, 0.5));
    ASSERT_TRUE(SetWindow(20, 40, 120, 80));
    EXPECT_TRUE(GrabShows(60, 40, Part(20, 40, 2, 2)));
    // The board hands the window over unscaled, and the host picks every second pixel of 120 x 80
    // to get 60 x 40.
    EXPECT_FALSE(LastScalerBlock().transfer.throughScaler);

    // Where the sizes send the frame through the scaler, the whole window passes it for the host to scale.
    ReplaceBoard({.parameters = SystemParameterBlock{.firstPlacement = 1}});
    ASSERT_TRUE(OpenSmall());
    ASSERT_TRUE(Set(V_GRAB_SCALE_INTERPOLATION_MODE, V_NEAREST_NEIGHBOR));
    ASSERT_TRUE(Set(V_GRAB_SCALE, 0.5));
    ASSERT_TRUE(SetWindow(0, 0, 120, 80));
    // The new board counts its frames from 0 again.
    nextFrame_ = 0;
    EXPECT_TRUE(GrabShows(60, 40, Part(0, 0, 2, 2)));
    EXPECT_TRUE(LastScalerBlock().transfer.throughScaler);
}

TEST_F(GrabPixels, TheGaussianFilterWeighsSixPixelsEachWay) {
    ASSERT_TRUE(OpenSmall());
    ASSERT_TRUE(Set(V_GRAB_SCALE, 0.5));
    ASSERT_TRUE(Set(V_INPUT_FILTER, V_AUTOMATIC));
    // The weights add up to 4096, so the shift by 12 bits brings the sum back to the range of a
    // byte, and the 2048 that each sum starts with rounds it. An even area of value 100 gives
    // 409600 + 2048, which shifts down to 100.
    constexpr int kTaps[] = {287, 992, 1500, 992, 287, 38};
    const auto halve = [&](Picture picture, bool horizontally) -> Picture {
        return [=](int x, int y) {
            int red = 2048, green = 2048, blue = 2048;
            for (int tap = 0; tap < 6; ++tap) {
                // Pixel 10 of the result weighs the input pixels 18 to 23, with the greatest
                // weight on pixel 20. At the borders the edge pixel is repeated: pixel 0 would
                // begin at -2, and pixel 79 would end at 161.
                const sim::Rgb in = horizontally ? picture(std::clamp(2 * x + tap - 2, 0, kWidth - 1), y)
                                                 : picture(x, std::clamp(2 * y + tap - 2, 0, kHeight - 1));
                red += kTaps[tap] * in.red, green += kTaps[tap] * in.green, blue += kTaps[tap] * in.blue;
            }
            return sim::Rgb{sim::ClampToByte(red >> 12), sim::ClampToByte(green >> 12), sim::ClampToByte(blue >> 12)};
        };
    };
    // Across first and then down; the order matters, because each pass rounds its result to bytes.
    EXPECT_TRUE(GrabShows(80, 60, [&](Picture frame) { return halve(halve(frame, true), false); }));
    for (const FilterTable& table : LastScalerBlock().transfer.scaled.filters)
        EXPECT_THAT(std::span(table).first(6), testing::ElementsAreArray(kTaps));
}

TEST_F(GrabPixels, AUserFilterReplacesTheTables) {
    ASSERT_TRUE(OpenSmall());
    FilterTable next{};
    // Each phase puts nearly all of the 4096 on the fourth tap, which lies one pixel after the
    // centre. The weight of 1 on the tap before shifts the sum by at most 255, too little to
    // change the rounded result. The picture is therefore exactly every second pixel, starting at
    // 1, 1.
    for (std::size_t phase = 0; phase < kFilterPhases; ++phase)
        next[phase * kFilterTaps + 2] = 1, next[phase * kFilterTaps + 3] = 4095;
    const VyxBuffer taps(VbufAllocColor(system_, 1, 200, 1, 32, V_ARRAY));
    VbufPut1d(taps, 0, std::ssize(next), next.data());
    ASSERT_TRUE(Set(V_USER_FILTER | 0x10000, taps.Get()));
    ASSERT_TRUE(Set(V_INPUT_FILTER, V_LOW_PASS_1));
    ASSERT_TRUE(Set(V_GRAB_SCALE, 0.5));
    EXPECT_TRUE(GrabShows(80, 60, Part(1, 1, 2, 2)));
    EXPECT_EQ(Get(V_USER_FILTER), 0x10000);
}

TEST_F(GrabPixels, EveryBufferFormatGetsItsConversion) {
    ASSERT_TRUE(OpenSmall());
    for (const VYX_INT format : {V_PACKED | V_RGB24, V_PACKED | V_BGR24, V_PLANAR | V_RGB24})
        EXPECT_TRUE(GrabShows(kWidth, kHeight, Whole, format)) << format;
    // These buffers are compared with the picture after its passage through YUV, as pairs of
    // pixels have lost their separate chroma.
    for (const VYX_INT format : {V_PACKED_V_YUV16_YUYV, V_PACKED_V_YUV16_UYVY})
        EXPECT_TRUE(GrabShows(kWidth, kHeight, ThroughYuv, format)) << format;
    EXPECT_TRUE(GrabShows(kWidth, kHeight, Whole));

    ASSERT_TRUE(Set(V_SOURCE_DATA_FORMAT, V_PACKED_V_YUV16));
    EXPECT_EQ(Get(V_SOURCE_DATA_FORMAT), V_PACKED_V_YUV16_YUYV);
    EXPECT_TRUE(GrabShows(kWidth, kHeight, ThroughYuv, V_PACKED_V_YUV16_YUYV));
    // Input and buffer now share a format and a size, so the frame goes straight in. The BGR32
    // buffer below still shows shared chroma, because the loss already happens at the source.
    EXPECT_EQ(LastScalerBlock().internalGrab, 0u);
    EXPECT_TRUE(GrabShows(kWidth, kHeight, ThroughYuv));
}

TEST_F(GrabPixels, AColorMatrixIsAppliedUntilItIsTakenAway) {
    ASSERT_TRUE(OpenSmall());
    // Three rows, each with factors for red, green and blue and then an offset. Red and blue
    // change places, and green becomes 200 minus half of itself, so that 100 turns into 150.
    const double swapAndInvert[] = {0, 0, 1, 0, 0, -0.5, 0, 200, 1, 0, 0, 0};
    const VyxBuffer matrix(VbufAllocColor(system_, 1, 4, 3, V_FLOAT + 64, V_ARRAY));
    VbufPut2d(matrix, 0, 0, 4, 3, swapAndInvert);
    ASSERT_TRUE(Set(V_COLOR_CONVERSION + 8, matrix.Get()));
    EXPECT_TRUE(GrabShows(kWidth, kHeight, [](Picture frame) -> Picture {
        return [=](int x, int y) {
            const sim::Rgb in = frame(x, y);
            return sim::Rgb{in.blue, sim::ClampToByte(200 - in.green / 2), in.red};
        };
    }));
    // Taking the matrix away must bring back the unchanged picture without opening the digitizer
    // again.
    ASSERT_TRUE(Set(V_COLOR_CONVERSION + 8, V_DEFAULT));
    EXPECT_TRUE(GrabShows(kWidth, kHeight, Whole));
}

TEST_F(GrabPixels, FieldsAreMergedInEitherOrderWithoutTouchingTheSurroundings) {
    const Registers sdi525{{"INFO_XSIZE", 720},
                           {"INFO_YSIZE", 486},
                           {"INFO_CAM", 1},
                           {"INFO_SIGNAL_TYPE", kSignalTypeSdi},
                           {"INFO_FORMAT", kVideoFormatSdiNtsc},
                           {"INFO_GRAB_FORMAT", kGrabFormatYuyv}};
    // The child at 32, 5 leaves a margin on every side of it: 32 columns on the left, 48 on the
    // right, 5 lines above and 9 below. A field written with the wrong pitch or start would show
    // there.
    const VYX_ID parent = NewBuffer(800, 500);
    const VyxBuffer child(VbufChild2d(parent, 32, 5, 720, 486));
    for (const auto& [dataFormat, device] :
         {std::pair<std::wstring, VYX_INT>(V_NTSC, V_DEV0), {WriteDcf(sdi525), V_DEV2}}) {
        ASSERT_TRUE(Open(dataFormat, device));
        // Starts again for each device, since each counts its own frames.
        int frame = 0;
        for (const VYX_INT startMode : {V_FIELD_START_ODD, V_FIELD_START_EVEN}) {
            ASSERT_TRUE(Set(V_GRAB_START_MODE, startMode));
            VbufClear(parent, kUntouched.red);
            ASSERT_TRUE(Grab(child));
            // Both start modes must give the same whole picture; fields merged in the wrong order
            // would swap neighbouring lines.
            const Picture inside = Corner(ThroughYuv(Pattern(720, 486, frame++)), 720, 486);
            EXPECT_TRUE(
                Shows(parent, [&](int x, int y) { return x < 32 || y < 5 ? kUntouched : inside(x - 32, y - 5); }))
                << "device " << device << ", start mode " << startMode;
        }
    }
}

TEST_F(GrabPixels, AnInterlacedInputGivesWindowsScaledFramesAndSingleFields) {
    ASSERT_TRUE(OpenSmall({{"INFO_CAM", 1}}));
    EXPECT_TRUE(GrabShows(kWidth, kHeight, Whole, V_PLANAR | V_RGB24));
    ASSERT_TRUE(SetWindow(10, 50, 100, 60));
    EXPECT_TRUE(GrabShows(100, 60, Part(10, 50)));
    ASSERT_TRUE(Set(V_GRAB_SCALE_X, 0.5));
    EXPECT_TRUE(GrabShows(50, 60, Part(10, 50, 2, 1)));

    ASSERT_TRUE(Set(V_GRAB_FIELD_NUM, 1));
    EXPECT_TRUE(GrabShows(50, 30, Part(10, 50, 2, 2)));
    ASSERT_TRUE(Set(V_GRAB_SCALE_X, 1.0));
    ASSERT_TRUE(Set(V_GRAB_START_MODE, V_FIELD_START_EVEN));
    // Starting with the even field moves the first line down by one, from 50 to 51.
    EXPECT_TRUE(GrabShows(100, 30, Part(10, 51, 1, 2)));
    ASSERT_TRUE(SetWindow(0, 0, kWidth, kHeight) && Set(V_GRAB_SCALE, 0.5));
    EXPECT_TRUE(GrabShows(80, 30, Part(0, 1, 2, 4)));
}

TEST_F(GrabPixels, OnlyTheCopyOfAnInterlacedFrameIsTracedAsOne) {
    const LogViewerCloser closer;
    ReplaceBoard({.parameters = SystemParameterBlock{.traceHandOff = 1, .traceSwitch26 = 1}});
    struct Case {
        Registers registers;
        std::vector<std::uint64_t> interlacedMarks;
    };
    for (const Case& c : {Case{{}, {}}, Case{{{"INFO_CAM", 1}}, {1}}}) {
        ASSERT_TRUE(OpenSmall(c.registers));
        ASSERT_TRUE(SetWindow(10, 50, 100, 60));
        // Records from opening the input and from the case before are left out of the count.
        const std::size_t before = TraceRecords().size();
        EXPECT_TRUE(GrabShows(100, 60, Part(10, 50)));

        std::size_t copies = 0;
        std::vector<std::uint64_t> marks;
        for (const CLogRecord& record : TraceRecords().subspan(before)) {
            // The comparison counts as 1 for each copy record. Both inputs must leave such
            // records, but the extra mark may appear for the interlaced one alone, and there once.
            copies += record.code == 489;
            if (record.code == 489 && record.fields[0].tag == Tag("Int"))
                marks.push_back(record.fields[0].value);
        }
        EXPECT_GE(copies, 3u);
        EXPECT_EQ(marks, c.interlacedMarks);
        nextFrame_ = 0;
    }
}

TEST_F(GrabPixels, FieldUpdateModeFillsTheFrameFromTwoEvents) {
    ASSERT_TRUE(OpenSmall({{"INFO_CAM", 1}, {"INFO_TYPE", 0x10}}));
    EXPECT_TRUE(GrabShows(kWidth, kHeight, Whole));
    // A second frame shows whether the two events are still paired correctly after the first.
    EXPECT_TRUE(GrabShows(kWidth, kHeight, Whole));
    EXPECT_FALSE(Set(V_HARDWARE_DEINTERLACING, V_BOB_METHOD));
    EXPECT_TRUE(FailedWith(errors::InFieldUpdateMode));
}

TEST_F(GrabPixels, TheDeinterlacerWorksInYuvAndHandsTheFormatBack) {
    ASSERT_TRUE(OpenSmall({{"INFO_CAM", 1}}));
    ASSERT_TRUE(Set(V_HARDWARE_DEINTERLACING, V_MADI_METHOD | V_DITHERING));
    EXPECT_EQ(Get(V_HARDWARE_DEINTERLACING), V_MADI_METHOD | V_DITHERING);
    // Switching the deinterlacer on changes the source format to YUV by itself, and switching it
    // off below has to restore the earlier one.
    EXPECT_EQ(Get(V_SOURCE_DATA_FORMAT), V_PACKED_V_YUV16_YUYV);
    EXPECT_TRUE(GrabShows(kWidth, kHeight, ThroughYuv));
    const ScaledTransfer scaled = LastScalerBlock().transfer.scaled;
    EXPECT_EQ(scaled.deinterlacingMethod, kDeinterlaceMadi);
    EXPECT_NE(scaled.secondFieldAddress, VSurfacesInfo::kNoAddress);
    ASSERT_TRUE(SetWindow(20, 70, 100, 40));
    // The whole frame passes through YUV before the window is cut out, because the pixel pairs
    // count from the left edge of the frame.
    EXPECT_TRUE(GrabShows(100, 40, [](Picture frame) { return Window(ThroughYuv(frame), 20, 70); }));

    ASSERT_TRUE(Set(V_HARDWARE_DEINTERLACING, V_DISABLE));
    EXPECT_EQ(Get(V_SOURCE_DATA_FORMAT), kBgr32);
    EXPECT_TRUE(GrabShows(100, 40, Part(20, 70)));
}

TEST_F(GrabPixels, BobRebuildsTheFrameFromItsFirstField) {
    ASSERT_TRUE(Open(V_PAL));
    ASSERT_TRUE(Set(V_HARDWARE_DEINTERLACING, V_BOB_METHOD));
    const VYX_ID buffer = NewBuffer(720, 576, V_PACKED_V_YUV16_UYVY);
    ASSERT_TRUE(Grab(buffer));
    const Picture frame = Pattern(720, 576, 0);
    EXPECT_TRUE(Shows(buffer, [&](int x, int y) {
        const auto mean = [&](int column, std::uint8_t sim::Yuv::*component) {
            const int below = y % 2 == 0 ? y : std::min(y + 1, 574);
            return sim::ClampToByte(
                (sim::ToYuv(frame(column, y & ~1)).*component + sim::ToYuv(frame(column, below)).*component + 1) / 2);
        };
        // Chroma is taken from the even column of each pair, as in the YUV 4:2:2 buffer itself.
        return sim::ToRgb({mean(x, &sim::Yuv::y), mean(x & ~1, &sim::Yuv::u), mean(x & ~1, &sim::Yuv::v)});
    }));
}

TEST_F(GrabPixels, WithTheFirstPlacementSettingTheScalerWritesIntoTheBufferItself) {
    ReplaceBoard({.parameters = SystemParameterBlock{.videoDeviceCount = 3, .firstPlacement = 1}});
    ASSERT_TRUE(OpenSmall());
    EXPECT_TRUE(GrabShows(96, 100, Whole));
    ASSERT_TRUE(Set(V_GRAB_SCALE, 0.5));
    EXPECT_TRUE(GrabShows(80, 60, Part(0, 0, 2, 2)));
    EXPECT_EQ(LastScalerBlock().internalGrab, 0u);

    // With an offset the three internal buffers take turns.
    ASSERT_TRUE(SetWindow(0, 60, kWidth, 60));
    // The fourth grab uses the first of the three buffers again.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(GrabShows(80, 30, Part(0, 60, 2, 2)));
}

TEST_F(GrabPixels, TheTimeStampReplacesTheFirstEightBytes) {
    ASSERT_TRUE(OpenSmall());
    ASSERT_TRUE(Set(V_STAMP_TIME_IN_BUFFER, V_ENABLE));
    const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1); };
    // The two widths take the frame by different ways, straight into the buffer and through an
    // internal one; the stamp must arrive by both.
    for (const int width : {kWidth, 64}) {
        const VYX_ID buffer = NewBuffer(width, kHeight);
        const std::int64_t before = now();
        ASSERT_TRUE(Grab(buffer));
        std::int64_t stamp = 0;
        // Copied bytewise, which needs no alignment of the buffer's address. The stamp must lie
        // between the clock readings before and after the grab.
        std::memcpy(&stamp, reinterpret_cast<void*>(VbufInquire(buffer, V_HOST_ADDRESS)), sizeof stamp);
        EXPECT_THAT(stamp, testing::AllOf(testing::Ge(before), testing::Le(now()))) << width;
    }
}

} // namespace
} // namespace test
