/*
 * Checks continuous grabbing, which depends on a separately loaded grab library. Most tests open a
 * digitizer under a stepped clock, where frames arrive only when the test asks for them, then
 * start grabbing and end it by a halt, an abort or the release of the digitizer. They judge the
 * result by the frames delivered, the requests logged, the error left behind and whether the
 * library is still loaded. The last suite runs ordinary controls and grabs both with and without
 * the library.
 */
#include <gmock/gmock.h>

#include "driver/kernel/digitizerrecords.h"
#include "host/vyxgrabc.h"
#include "sim/common/patch.h"
#include "tests/driver/grab/grabfixture.h"

namespace {

using test::FailedWith;
using test::NoError;

// Takes the place of LoadLibraryW in the simulated module's imports only, so the call made here
// still reaches the real function. For the grab library it returns null, as a failed load would.
HMODULE WINAPI LoadAnythingButTheGrabLibrary(LPCWSTR name) {
    return std::wstring_view(name) == kGrabLibraryName ? nullptr : LoadLibraryW(name);
}

class ContinuousGrab : public test::GrabSimulation {
protected:
    // The import is redirected before the digitizer is opened, so that no load made for it slips
    // past. A failed ASSERT leaves only this helper; the calling test goes on.
    void OpenStepped(bool withLibrary = true) {
        if (!withLibrary) {
            ASSERT_TRUE(sim::RedirectImport(sim::LoadModule(), "LoadLibraryW", LoadAnythingButTheGrabLibrary));
        }
        sim::SetClock(sim::Clock::Stepped);
        buffer_ = NewBuffer();
        ASSERT_TRUE(OpenSmall());
        // A synchronous digitizer would wait for a first frame, which the stepped clock does not bring.
        ASSERT_TRUE(Set(V_GRAB_MODE, V_ASYNCHRONOUS));
    }

    VYX_ID buffer_ = V_NULL;
};

TEST_F(ContinuousGrab, FillsTheBufferUntilItIsHalted) {
    OpenStepped();
    VdigGrabContinuous(digitizer_, buffer_);
    ASSERT_TRUE(NoError());
    EXPECT_EQ(sim::StepFrames(0, 5), 5);
    VdigHalt(digitizer_);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(sim::StepFrames(0), 0);
    // Five steps bring frames 0 to 4, so the buffer must show frame 4.
    EXPECT_TRUE(test::Shows(buffer_, test::Pattern(kWidth, kHeight, 4)));

    VdigHalt(digitizer_);
    EXPECT_TRUE(FailedWith(errors::ContinuousGrabFailed));
}

TEST_F(ContinuousGrab, ASingleGrabIssuedMeanwhileAsksForOneFrame) {
    OpenStepped();
    const VYX_ID single = NewBuffer();
    // Cleared so that the first logged grab is the continuous one and the second the single one.
    sim::ClearRequestLog();
    VdigGrabContinuous(digitizer_, buffer_);
    ASSERT_TRUE(NoError());
    // The board turns the single grab away, but only after it has read what was asked of it.
    VdigGrab(digitizer_, single);
    EXPECT_TRUE(FailedWith(errors::ContinuousGrabActive));
    const auto grabs = sim::Requests<DigitizerGrabRecord>();
    ASSERT_EQ(grabs.size(), 2u);
    EXPECT_FALSE(grabs[0].scaler.singleGrab);
    EXPECT_TRUE(grabs[1].scaler.singleGrab);
    VdigHalt(digitizer_);
}

TEST_F(ContinuousGrab, EndsWithAnAbortAndWithItsDigitizer) {
    OpenStepped();
    VdigGrabContinuous(digitizer_, buffer_);
    VdigGrabAbort(digitizer_);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(sim::StepFrames(0), 0);

    VdigGrabContinuous(digitizer_, buffer_);
    EXPECT_EQ(sim::StepFrames(0), 1);
    // Cleared so that the count below holds only the halt sent by the release, not one from the
    // abort above.
    sim::ClearRequestLog();
    digitizer_.Reset();
    EXPECT_TRUE(NoError());
    EXPECT_EQ(sim::RequestCount(IOCTL_DIG_HALT), 1u);
    EXPECT_EQ(GetModuleHandleW(kGrabLibraryName), nullptr);
}

TEST_F(ContinuousGrab, KeepsTheDigitizersOwnErrorAndNamesTheLibrarys) {
    OpenStepped();
    // The request itself fails here, and the digitizer's error must come through unchanged. The
    // later refusal, with the offset at 16, carries an error of the library's own.
    sim::FailRequests({.code = IOCTL_DIG_GRAB, .error = errors::GrabQueueFull});
    VdigGrabContinuous(digitizer_, buffer_);
    EXPECT_TRUE(FailedWith(errors::GrabQueueFull));

    VdigControl(digitizer_, V_SOURCE_OFFSET_X, 16);
    VdigGrabContinuous(digitizer_, buffer_);
    EXPECT_TRUE(FailedWith(errors::ContinuousGrabInvalidBuffer));
}

TEST_F(ContinuousGrab, IsRefusedWithoutTheLibrary) {
    OpenStepped(false);
    VdigGrabContinuous(digitizer_, buffer_);
    EXPECT_TRUE(FailedWith(errors::ContinuousGrabObjectsInvalid));
    // Without the library a halt reports NotInContinuousGrab; with it, a halt too many reports
    // ContinuousGrabFailed.
    VdigHalt(digitizer_);
    EXPECT_TRUE(FailedWith(errors::NotInContinuousGrab));
}

TEST_F(ContinuousGrab, SupportIsProbedOnceWhileThereIsNoDigitizer) {
    EXPECT_EQ(VsysInquire(system_, V_CONTINUOUS_GRAB_SUPPORT), V_YES);
    EXPECT_EQ(VsysInquire(system_, V_CONTINUOUS_GRAB_SUPPORT), V_YES);
    // Two inquiries but one load: the first answer is kept. The library is also unloaded again
    // after the probe.
    EXPECT_EQ(sim::HostControlLog(V_LIBRARY_LOAD_BEGIN).size(), 1u);
    EXPECT_EQ(GetModuleHandleW(kGrabLibraryName), nullptr);
}

/// The parameter says whether the library is installed.
class GrabBridge : public ContinuousGrab, public testing::WithParamInterface<bool> {};

TEST_P(GrabBridge, ControlsAndAbortsReachTheDigitizer) {
    OpenStepped(GetParam());
    double scale = 0;
    VdigControl(digitizer_, V_GRAB_SCALE_X, 0.5);
    VdigInquire(digitizer_, V_GRAB_SCALE_X, &scale);
    EXPECT_EQ(scale, 0.5);
    VdigControl(digitizer_, V_GRAB_MODE, 99);
    EXPECT_TRUE(FailedWith(errors::InvalidControlValue));

    VdigGrab(digitizer_, buffer_);
    // The stepped clock brings no frame, so the grab stays queued and the abort has something to
    // remove.
    ASSERT_TRUE(sim::WaitForQueuedGrabs(0));
    VdigGrabAbort(digitizer_);
    EXPECT_TRUE(NoError());
    EXPECT_EQ(sim::CountLiveObjects().grabs, 0);

    // With a digitizer open, the library stays loaded if it is installed, unlike after a mere
    // probe.
    EXPECT_EQ(GetModuleHandleW(kGrabLibraryName) != nullptr, GetParam());
    EXPECT_EQ(VdigInquire(digitizer_, V_CONTINUOUS_GRAB_SUPPORT), GetParam());
    EXPECT_EQ(VsysInquire(system_, V_CONTINUOUS_GRAB_SUPPORT), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Library, GrabBridge, testing::Bool(),
                         [](const auto& info) { return info.param ? "Installed" : "Missing"; });

} // namespace
