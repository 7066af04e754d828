/*
 * Sets and inquires digitizer controls and compares three things: the value read back, the error
 * raised, and the requests that reached the simulated kernel driver. The fixture opens a small
 * input and then empties the request log, so a test's expectations cover its own traffic. Tables
 * of cases share one open digitizer, which means that a row runs with the settings that the rows
 * before it left behind. Tests that need another input open it again and, where they go on to
 * compare requests, clear the log once more.
 */
#include "driver/kernel/digitizerrecords.h"
#include "tests/driver/grab/grabfixture.h"

#include <gmock/gmock.h>

namespace test {
namespace {

using testing::ElementsAre;
using testing::Pair;

class DigitizerControl : public GrabSimulation {
protected:
    void SetUp() override {
        GrabSimulation::SetUp();
        ASSERT_TRUE(OpenSmall());
        // Opening a digitizer may itself send requests, so the log is emptied after it and not
        // before.
        sim::ClearRequestLog();
    }

    double GetDouble(VYX_INT type) { return InquireDouble(VdigInquire, digitizer_, type); }

    // Returns the type and value of each logged control request in order. It empties the whole
    // log, inquiries included, so the next call sees just what was sent in between.
    static std::vector<std::pair<VYX_INT, VYX_INT>> TakeKernelControls() {
        std::vector<std::pair<VYX_INT, VYX_INT>> controls;
        for (const auto& record : sim::Requests<DigitizerControlRecord>())
            controls.emplace_back(record.type, record.value);
        sim::ClearRequestLog();
        return controls;
    }
};

TEST_F(DigitizerControl, ASettingKeepsAValidValueAndNeverTroublesTheKernelDriver) {
    struct Case {
        // readBack differs from valid where the module resolves the value, as when V_DEFAULT for
        // the grab timeout reads back as 1000.
        VYX_INT type, valid, readBack, invalid;
    };
    // The rows build on each other. Size Y takes kHeight while offset Y is still kHeight - 2 from
    // an earlier row, so a size is not refused for reaching past the offset.
    for (const Case& c : {
             Case{V_GRAB_TIMEOUT, -1, -1, 0},
             Case{V_GRAB_TIMEOUT, V_DEFAULT, 1000, 0},
             Case{V_GRAB_MODE, V_ASYNCHRONOUS_QUEUED, V_ASYNCHRONOUS_QUEUED, 4},
             Case{V_GRAB_MODE | V_BOARD, V_DEFAULT, V_SYNCHRONOUS, 0},
             Case{V_DIG_CONTROL_4775, 10, 10, 11},
             Case{V_DIG_CONTROL_4325, V_DISABLE, V_DISABLE, 1},
             Case{V_DIG_CONTROL_4325, V_DEFAULT, V_ENABLE, 1},
             Case{V_SOURCE_OFFSET_X, kWidth - 2, kWidth - 2, kWidth - 1},
             Case{V_SOURCE_OFFSET_Y, kHeight - 2, kHeight - 2, -1},
             Case{V_SOURCE_SIZE_X, 2, 2, kWidth + 1},
             Case{V_SOURCE_SIZE_Y, kHeight, kHeight, 1},
             Case{V_GRAB_TRIGGER_SOURCE, V_DEFAULT, V_SOFTWARE, 1},
             Case{V_GRAB_FIELD_NUM, V_DEFAULT, 1, 2},
             Case{V_GRAB_DIRECTION_Y, V_FORWARD, V_FORWARD, 2},
             Case{V_GRAB_SCALE_INTERPOLATION_MODE, 0x20040, V_NEAREST_NEIGHBOR, 3},
             Case{V_INPUT_FILTER, V_LOW_PASS_1, V_LOW_PASS_1, 3},
             Case{V_CHANNEL_SETTLE_TIME, V_DEFAULT, 500, -1},
             Case{V_SOURCE_DATA_FORMAT, V_DEFAULT, V_PACKED_V_BGR32, V_PACKED | V_RGB24},
             Case{V_HARDWARE_DEINTERLACING, V_DEFAULT, V_DISABLE, 0x10},
         }) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(Set(c.type, c.valid));
        // The refused value comes after the valid one, so the inquiry below also shows that a
        // refusal leaves the earlier setting in place.
        Set(c.type, c.invalid);
        EXPECT_TRUE(FailedWith(errors::InvalidControlValue));
        EXPECT_EQ(Get(c.type), c.readBack);
    }
    // Both counts are unsigned, so the sum is zero only when neither kind of request was sent.
    EXPECT_EQ(sim::RequestCount(IOCTL_DIG_CONTROL) + sim::RequestCount(IOCTL_DIG_INQUIRE), 0u);
}

TEST_F(DigitizerControl, ScalesAreWholeReductions) {
    // V_GRAB_SCALE sets both axes. The second call then changes X alone, which is why Y still
    // reads -1 below.
    EXPECT_TRUE(Set(V_GRAB_SCALE, -1.0) && Set(V_GRAB_SCALE_X, 1.0 / 3));
    // 0.3 is not one over a whole number, 2.0 would enlarge, 0.0 has no divisor, and 1/17 lies
    // past 1/16, which is reported as supported below.
    for (const double scale : {0.3, 2.0, 0.0, 1.0 / 17})
        EXPECT_FALSE(Set(V_GRAB_SCALE, scale)) << scale;
    EXPECT_EQ(GetDouble(V_GRAB_SCALE_X_DIVISOR), 3.0);
    EXPECT_EQ(GetDouble(V_GRAB_SCALE_Y), -1.0);
    // The inquiry reads the scale from the variable and overwrites it with the answer: 1/16
    // becomes 1.0 and 0.3 becomes 0.0.
    for (auto [scale, supported] : {std::pair(1.0 / 16, 1.0), {0.3, 0.0}}) {
        VdigInquire(digitizer_, V_GRAB_SCALE_X_SUPPORTED, &scale);
        EXPECT_EQ(scale, supported);
    }
    EXPECT_TRUE(Set(V_FILTER_SIGMA, 2.5));
    EXPECT_FALSE(Set(V_FILTER_SIGMA, 4.5));
    EXPECT_EQ(GetDouble(V_FILTER_SIGMA), 2.5);
}

TEST_F(DigitizerControl, EachRefusalHasItsError) {
    const VyxBuffer small(VbufAllocColor(system_, 1, 2, 5, V_FLOAT + 64, V_ARRAY));
    const VyxBuffer large(VbufAllocColor(system_, 1, 200, 3, V_FLOAT + 64, V_ARRAY));
    // The value 600 is there for the CoefficientOverflow row. The V_COLOR_CONVERSION + 7 row
    // passes the same buffer and fails on its type instead.
    VbufClear(large, 600);
    ASSERT_TRUE(Set(V_INPUT_FILTER, V_AUTOMATIC));
    struct Case {
        VYX_INT type, value;
        ErrorId error;
    };
    // The first two rows differ by one flag: V_CAMERA alone has its own error, and adding V_BOARD
    // turns it into the error for naming both.
    for (const Case& c : {
             Case{V_GRAB_MODE | V_CAMERA, 1, errors::CameraFlagNotSupported},
             Case{V_GRAB_MODE | V_CAMERA | V_BOARD, 1, errors::BoardAndCameraTogether},
             Case{131676, 0, errors::ControlTypeNotSupported},
             Case{69559, 0, errors::ControlTypeNotSupported},
             Case{V_GRAB_TRIGGER_SOFTWARE, 2, errors::InvalidControlValue},
             Case{V_GRAB_SCALE_INTERPOLATION_MODE, V_NEAREST_NEIGHBOR_V_FAST, {2918, 3}},
             Case{V_USER_FILTER, V_DEFAULT, errors::InvalidFilterType},
             Case{V_USER_FILTER | 0x20000, large, errors::InvalidControlValue},
             Case{V_COLOR_CONVERSION + 8, small, errors::InvalidControlValue},
             Case{V_COLOR_CONVERSION + 7, large, errors::InvalidConversionType},
             Case{V_COLOR_CONVERSION + 8, large, errors::CoefficientOverflow},
             Case{V_CHANNEL, V_CH1, errors::InvalidInputChannel},
             Case{V_CONTRAST_REF, 256, errors::InvalidReferenceLevel},
             Case{V_REFERENCE_6650 | V_CH0, 0, errors::InvalidReferenceType},
         }) {
        Set(c.type, c.value);
        EXPECT_TRUE(FailedWith(c.error)) << c.type;
    }
    for (const VYX_INT type : {VYX_INT{5301}, V_REFERENCE_6651 | V_CH1, V_DIG_INQUIRE_1102}) {
        Get(type);
        EXPECT_TRUE(FailedWith(errors::InquireTypeNotSupported)) << type;
    }
    // A refusal is decided before a control request is made. Inquiries are not covered by this
    // check, as it looks at control records alone.
    EXPECT_THAT(TakeKernelControls(), testing::IsEmpty());
}

TEST_F(DigitizerControl, WhatTheKernelDriverDoesNotKnowIsServedBelowOrFails) {
    EXPECT_TRUE(Set(V_PROCESS_TIMEOUT, 1234));
    EXPECT_EQ(Get(V_PROCESS_TIMEOUT), 1234);
    EXPECT_TRUE(NoError());
    Set(V_PROCESS_TIMEOUT, 0);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));

    EXPECT_FALSE(Set(4999, 1));
    Get(4999);
    EXPECT_TRUE(FailedWith(errors::InquireTypeNotSupported));

    // An error from the kernel driver's control request is passed on, and the stored timeout stays
    // at 1234, neither the refused 0 nor the failed 1.
    sim::FailRequests({.code = IOCTL_DIG_CONTROL, .error = errors::RegisterWriteFailed});
    Set(V_PROCESS_TIMEOUT, 1);
    EXPECT_TRUE(FailedWith(errors::RegisterWriteFailed));
    EXPECT_EQ(Get(V_PROCESS_TIMEOUT), 1234);
}

TEST_F(DigitizerControl, SomeControlsBecomeSeveralRequests) {
    ASSERT_TRUE(OpenSmall({{"INFO_SIGNAL_TYPE", kSignalTypeThreeGains}}));
    sim::ClearRequestLog();
    // Without a channel flag the gain goes to all three channels as separate requests; with V_CH1
    // it is a single request.
    EXPECT_TRUE(Set(V_GRAB_INPUT_GAIN, 9) && Set(V_GRAB_INPUT_GAIN | V_CH1, 8));
    EXPECT_THAT(TakeKernelControls(),
                ElementsAre(Pair(V_GRAB_INPUT_GAIN | V_CH0, 9), Pair(V_GRAB_INPUT_GAIN | V_CH1, 9),
                            Pair(V_GRAB_INPUT_GAIN | V_CH2, 9), Pair(V_GRAB_INPUT_GAIN | V_CH1, 8)));
    // Set fails, yet the log shows the input stopped and then started again, so a failure in the
    // middle must not skip the restart.
    EXPECT_FALSE(Set(V_GRAB_START_MODE, 5));
    EXPECT_THAT(TakeKernelControls(), ElementsAre(Pair(kControlInputState, kInputStop), Pair(V_GRAB_START_MODE, 5),
                                                  Pair(kControlInputState, kInputStart)));
    EXPECT_TRUE(Set(V_DIG_CONTROL_4775, 10) && Set(V_COLOR_CONVERSION + 9, V_DEFAULT));
    // V_DIG_CONTROL_4775 adds no request here. The shifted one has to be a VYX_INT, since shifting
    // a plain int by 59 is undefined.
    EXPECT_THAT(TakeKernelControls(), ElementsAre(Pair(V_COLOR_CONVERSION | VYX_INT{1} << 59, V_DEFAULT)));
}

TEST_F(DigitizerControl, ReferencesReachTheDecoderAndComeBackAsDoubles) {
    // The fraction is cut off, not rounded: 255.9 gives 255.
    EXPECT_TRUE(Set(V_HUE_REF, 255.9));
    EXPECT_EQ(GetDouble(V_HUE_REF), 255.0);
    VdigReference(digitizer_, V_HUE_REF | V_BOARD, V_DEFAULT);
    EXPECT_EQ(GetDouble(V_HUE_REF), 128.0);
    VdigReference(digitizer_, V_HUE_REF | V_CAMERA, 1);
    EXPECT_THAT(ErrorTexts(), testing::HasSubstr(L"V_CAMERA is not supported on this system."));

    // INFO_BAND 1 replaces the default of 3. Brightness is still accepted then, while saturation
    // needs a color format.
    ASSERT_TRUE(OpenSmall({{"INFO_BAND", 1}}));
    EXPECT_TRUE(Set(V_BRIGHTNESS_REF, 3));
    Set(V_SATURATION_REF, 3);
    EXPECT_TRUE(FailedWith(errors::ReferenceNeedsColorDcf));
}

TEST_F(DigitizerControl, OnlyAPeriodWithoutAStockFormatIsMeasuredAndOnlyOnce) {
    // At 5 frames per second a period is 1000 / 5 = 200 ms. The second inquiry returns it without
    // another request.
    sim::SetSignal(0, {.width = kWidth, .height = kHeight, .frameRate = 5});
    EXPECT_EQ(Get(V_GRAB_PERIOD), 200);
    EXPECT_EQ(Get(V_GRAB_PERIOD), 200);
    EXPECT_EQ(sim::RequestCount(IOCTL_DIG_INQUIRE), 1u);
    EXPECT_EQ(GetDouble(V_SELECTED_FRAME_RATE), 5.0);
    // The automatic timeout is sixty periods: 60 * 200 = 12000 here, and 60 * 33 = 1980 for V_NTSC
    // below.
    EXPECT_EQ(sim::Requests<DigitizerInquireRecord>().back().request.properties.automaticTimeoutMs, 12000);

    ASSERT_TRUE(Open(V_NTSC));
    EXPECT_EQ(Get(V_GRAB_PERIOD), 33);
    EXPECT_EQ(Get(V_GRAB_TIMEOUT), 1980);
    // The rate is derived from the period in whole milliseconds, so it is about 30.3 and not
    // 29.97.
    EXPECT_EQ(GetDouble(V_SELECTED_FRAME_RATE), 1000.0 / 33);
    EXPECT_EQ(Get(V_CHANNEL_NUM), 3);
    EXPECT_FALSE(Set(V_SOURCE_DATA_FORMAT, V_PACKED_V_BGR32)) << "the composite decoder has one format";
}

} // namespace
} // namespace test
