/*
 * Checks the opening, reopening and release of digitizers on a simulated board. Opening reads a
 * data format or detects the input, reserves grab memory and takes objects in the kernel driver
 * and the host; the tests follow this through logged requests, driver numbers, live object counts
 * and the pixels of grabbed frames. Two tests repeat an operation while failing one request or
 * host allocation after another, and compare what is held before and after. Those rounds need the
 * fault disarmed before the digitizer is used again.
 */
#include "driver/kernel/bufferrecords.h"
#include "driver/kernel/digitizerrecords.h"
#include "tests/driver/grab/grabfixture.h"

#include <gmock/gmock.h>

namespace test {
namespace {

using testing::ElementsAre;

class DigitizerAlloc : public GrabSimulation {
protected:
    /// Makes each step of an operation fail in turn: first every kernel request, then every host allocation.
    template <typename Operation>
    void FailEachStep(Operation operation) {
        // The skip count grows until a fault is no longer reached. An operation with three
        // requests is struck at 0, 1 and 2; at 3 it runs through, returns false and ends the loop.
        // The operation receives a callable that disarms the fault and tells whether it struck, to
        // be called right after the step under test.
        for (int skip = 0;; ++skip) {
            SCOPED_TRACE(testing::Message() << "request " << skip);
            sim::FailRequests({.skip = skip});
            if (!operation([] { return sim::ClearFault(); }) || HasFailure())
                break;
        }
        for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "host allocation " << n);
            // Allocations are counted from 1, as 0 disarms the failure. If it is still armed
            // afterwards, the operation made fewer than n allocations and the loop is done.
            sim::FailHostAllocation(n);
            const auto struck = [] {
                const bool armed = sim::IsHostAllocationFailureArmed();
                sim::FailHostAllocation(0);
                return !armed;
            };
            if (!operation(struck) || HasFailure())
                break;
        }
    }

    /// What a digitizer holds in the kernel driver and in the host.
    static auto Holdings() {
        // Returned as one tuple, so that a test can compare everything held before and after in a
        // single check. Images and threads are counted from the host's list by their type.
        const sim::LiveObjects live = sim::CountLiveObjects();
        const auto images = std::ranges::count(sim::LiveHostObjects(), V_IMAGE, &sim::LiveHostObject::type);
        const auto threads = std::ranges::count(sim::LiveHostObjects(), V_THREAD, &sim::LiveHostObject::type);
        return std::tuple(live.digitizers, live.internalBuffers, live.inputConnections, live.eventWaits, images,
                          threads);
    }
};

TEST_F(DigitizerAlloc, RefusesWhatTheBoardCannotServe) {
    const auto before = Holdings();
    struct Case {
        const wchar_t* dataFormat;
        VYX_INT device, initFlag;
        ErrorId error;
    };
    // The device numbers 4 and -1 lie just outside V_DEV0 to V_DEV3. The SDI rule is tried from
    // both sides: an ordinary format on V_DEV2 and an SDI file on V_DEV0 give the same error.
    for (const Case& c : {
             Case{V_NTSC, 4, V_DEFAULT, errors::DeviceNumberNotSupported},
             Case{V_NTSC, -1, V_DEFAULT, errors::DeviceNumberNotSupported},
             Case{L"missing.dcf", V_DEV0, V_DEFAULT, errors::InvalidDcfFile},
             Case{V_NTSC, V_DEV0, V_MINIMAL, errors::InvalidInitFlag},
             Case{V_NTSC, V_DEV2, V_DEFAULT, errors::SdiNeedsDevice2Or3},
             Case{L"SDI/SDI_1280x720p.dcf", V_DEV0, V_DEFAULT, errors::SdiNeedsDevice2Or3},
         }) {
        EXPECT_FALSE(AllocDigitizer(system_, c.dataFormat, c.device, c.initFlag));
        EXPECT_TRUE(FailedWith(c.error)) << c.dataFormat;
    }
    // Both files have the header and the closing mark. One holds a single entry, the other grows
    // past 80,000 characters with entries of an unknown name, and both must be refused as invalid
    // files.
    const TempFolder folder;
    std::string oversized = "DIRURERA\n[REG_DIGIT]\n";
    while (oversized.size() < 80'000)
        oversized += "INFO_UNKNOWN 1\n";
    for (const std::string& text :
         {std::string("DIRURERA\n[REG_DIGIT]\nINFO_XSIZE 1\n\n[EOF]\n"), oversized + "[EOF]\n"}) {
        EXPECT_FALSE(AllocDigitizer(system_, folder.Write("broken.dcf", text).c_str()));
        EXPECT_TRUE(FailedWith(errors::InvalidDcfFile)) << text.size();
    }
    sim::SetSignal(0, {.kind = 77});
    EXPECT_FALSE(Open(L"V_DEFAULT"));
    EXPECT_TRUE(FailedWith(errors::AutoDetectFoundNoCamera));
    // Compared once at the end, so anything that one of the refused calls above had kept would
    // show here.
    EXPECT_EQ(Holdings(), before);
}

TEST_F(DigitizerAlloc, FourFitAndAFreedNumberIsUsedAgain) {
    std::vector<VyxDigitizer> digitizers;
    for (VYX_INT device = V_DEV0; device <= V_DEV3; ++device) {
        digitizers.push_back(AllocDigitizer(system_, L"V_DEFAULT", device));
        // Driver numbers start at 1, so V_DEV0 gets 1 and V_DEV3 gets 4.
        EXPECT_EQ(sim::DriverNumber(digitizers.back()), device + 1);
    }
    EXPECT_FALSE(Open(V_PAL));
    EXPECT_TRUE(FailedWith(errors::TooManyDigitizers));
    // Index 1 is the digitizer on V_DEV1, which had number 2. The next one opened must get that
    // number although 3 and 4 are still in use.
    digitizers[1].Reset();
    ASSERT_TRUE(Open(V_PAL, V_DEV1));
    EXPECT_EQ(sim::DriverNumber(digitizer_), 2);
}

TEST_F(DigitizerAlloc, SizesItsGrabMemoryAndClearsOnlyTheFieldBuffers) {
    ASSERT_TRUE(Open(V_NTSC_RGB));
    std::vector<std::array<std::uint32_t, 3>> allocations;
    for (const auto& record : sim::Requests<InternalBufferAllocRecord>())
        allocations.push_back({record.pitch, record.lines, record.format});
    // The comparison covers the order of the requests as well as pitch, lines and format. The
    // first block has 1152 lines, twice the 576 of the second.
    EXPECT_THAT(allocations, ElementsAre(ElementsAre(736, 1152, 12), ElementsAre(736, 576, 0x8000000C),
                                         ElementsAre(736, 48, 0x80000043), ElementsAre(736, 48, 0x80000043)));
    const DetectInputRecord detection = sim::Requests<DetectInputRecord>().back();
    EXPECT_EQ(std::tuple(detection.pitch, detection.lines, detection.paddingLines, detection.bytesPerPixel),
              std::tuple(736, 480, 32, 4u));

    // A second digitizer's memory follows. The first one's field buffers are cleared again, and must not reach into it.
    const VyxDigitizer neighbour = AllocDigitizer(system_, WriteDcf().c_str(), V_DEV1);
    const VYX_ID neighbourMemory = VdigInquire(neighbour, V_GRAB_MEMORY_BUFFER);
    // Every pixel of the neighbour is set to 1, so that a clearing which runs too far when the
    // first digitizer is opened again leaves visible zeros.
    HostBufferClear(neighbourMemory, 1);
    ASSERT_TRUE(Open(V_NTSC_RGB));
    EXPECT_TRUE(Shows(neighbourMemory, [](int, int) { return sim::Rgb{1, 1, 1}; }));
}

TEST_F(DigitizerAlloc, DetectionLoadsTheFileOfTheInput) {
    sim::SetSignal(
        0, {.width = 720, .height = 576, .progressive = false, .frameRate = 25, .kind = kInputYc, .analog = true});
    ASSERT_TRUE(Open(L"V_DEFAULT"));
    // V_FORMAT gives back the name that was asked for; the file that detection chose has an
    // inquiry of its own.
    EXPECT_EQ(InquireText(VdigInquire, digitizer_, V_FORMAT), L"V_DEFAULT");
    EXPECT_EQ(InquireText(VdigInquire, digitizer_, V_FORMAT_DETECTED), L"SD//PAL_YC_720x576i.dcf");
    // The file name has 23 characters, and the size counts the terminator.
    EXPECT_EQ(Get(V_FORMAT_DETECTED | V_STRING_SIZE), 24);
    EXPECT_EQ(InquireDouble(VdigInquire, digitizer_, V_SELECTED_FRAME_RATE), 25.0);
    // Detection must not leave a digitizer of its own behind.
    EXPECT_EQ(sim::CountLiveObjects().digitizers, 1);
    const VYX_ID buffer = NewBuffer(720, 576);
    ASSERT_TRUE(Grab(buffer));
    // The input is a YC signal, so the expected picture takes the same way through YUV before it
    // is compared.
    EXPECT_TRUE(Shows(buffer, ThroughYuv(Pattern(720, 576, 0))));
}

TEST_F(DigitizerAlloc, AnInputWithoutSignalGetsItsGrabMemoryOnceACameraIsFound) {
    sim::SetSignalPresent(0, false);
    ASSERT_TRUE(Open(L"V_DEFAULT"));
    const VYX_ID buffer = NewBuffer(64, 64);
    // The result is not checked here because the grab has to fail: opening succeeded, but without
    // a signal there was no grab memory.
    Grab(buffer);
    EXPECT_TRUE(FailedWith(errors::InternalGrabBufferAllocFailed));
    EXPECT_EQ(Get(V_CAMERA_PRESENT), V_NO);

    // The second camera's frames do not fit the memory that was made for the first.
    sim::SetSignalPresent(0, true);
    int frame = 0;
    for (const sim::VideoSignal signal : {sim::VideoSignal{.width = 640, .height = 480}, sim::VideoSignal{}}) {
        sim::SetSignal(0, signal);
        // This inquiry is more than a check. It is the only call between the change of signal and
        // the new window, so the new camera has to be noticed here.
        EXPECT_EQ(Get(V_CAMERA_PRESENT), V_YES);
        // The window is the last 64 by 64 pixels of the picture, for 640 by 480 at (576, 416).
        // Memory that is too small would show there first.
        ASSERT_TRUE(SetWindow(signal.width - 64, signal.height - 64, 64, 64) && Grab(buffer));
        EXPECT_TRUE(Shows(
            buffer, Window(Pattern(signal.width, signal.height, frame++), signal.width - 64, signal.height - 64)));
    }
}

TEST_F(DigitizerAlloc, AMinimalDigitizerDescribesTheInputBesideOneThatGrabs) {
    ASSERT_TRUE(OpenSmall());
    sim::SetSignal(0, {.width = kWidth, .height = kHeight});
    // Opened on the same device as the full digitizer, which stays in place.
    VyxDigitizer minimal = AllocDigitizer(system_, L"V_DEFAULT", V_DEV0, V_MINIMAL);
    EXPECT_EQ(InquireText(VdigInquire, minimal, V_FORMAT_DETECTED), L"DVI-D//DVI_D_160x120p.dcf");
    VdigGrab(minimal, NewBuffer());
    EXPECT_FALSE(NoError());
    // Released before the last grab, so that this grab also shows that the full digitizer has lost
    // nothing by it.
    minimal.Reset();
    EXPECT_TRUE(Grab(NewBuffer()));
}

TEST_F(DigitizerAlloc, TheChannelOfTheFileIsSelectedAndABadOneIgnored) {
    ASSERT_TRUE(OpenSmall({{"INFO_BAND", 1}, {"INFO_CHANNEL", V_CH2}}));
    EXPECT_EQ(Get(V_CHANNEL), V_CH2);
    // Channel 5 does not make the opening fail; the digitizer falls back to V_CH0.
    ASSERT_TRUE(OpenSmall({{"INFO_BAND", 1}, {"INFO_CHANNEL", 5}}));
    EXPECT_EQ(Get(V_CHANNEL), V_CH0);
}

TEST_F(DigitizerAlloc, AFailureAtAnyStepLeavesNothingBehind) {
    // Asks for threads whatever the number of processors, so that the steps to fail and the
    // threads held do not depend on the machine.
    VsysControl(system_, V_MODIFIED_BUFFER_HOOK_MODE, V_MULTI_THREAD | V_IGNORE_PROCESSOR_COUNT | 2);
    sim::SetSignal(0, {.width = 720, .height = 480, .progressive = false, .frameRate = 30});
    const VYX_ID buffer = NewBuffer(720, 480);
    const auto before = Holdings();
    FailEachStep([&](auto faultStruck) {
        const bool opened = Open(L"V_DEFAULT");
        // Called straight after the opening, since this also disarms the fault; otherwise it could
        // strike the grab or the release below.
        const bool struck = faultStruck();
        EXPECT_TRUE(opened || struck);
        // Only the clearing of the field buffers and the host's own announcement may fail without failing the call.
        if (opened) {
            EXPECT_TRUE(Grab(buffer));
        }
        // Needed in both outcomes: an opened digitizer is released here, and after a failed
        // opening the holdings must already be back where they were.
        digitizer_.Reset();
        EXPECT_EQ(Holdings(), before);
        return struck;
    });
}

TEST_F(DigitizerAlloc, AFailedChangeOfFormatLeavesTheOldOneWorking) {
    ASSERT_TRUE(OpenSmall({{"INFO_CAM", 1}}));
    const VYX_ID buffer = NewBuffer();
    const int internalBuffers = sim::CountLiveObjects().internalBuffers;
    AllowLeaks(); // The kernel driver keeps an input connection whose release it has refused.
    FailEachStep([&](auto faultStruck) {
        const bool changed = Set(V_SOURCE_DATA_FORMAT, V_PACKED_V_YUV16_UYVY);
        const bool struck = faultStruck();
        // Stricter than the test above: the change must fail if the fault struck and succeed if it
        // did not.
        EXPECT_NE(changed, struck);
        EXPECT_TRUE(Grab(buffer));
        // With the fault disarmed the same change must now work. The return to V_DEFAULT restores
        // the starting point for the next round and for the picture compared below.
        EXPECT_TRUE(Set(V_SOURCE_DATA_FORMAT, V_PACKED_V_YUV16_UYVY));
        EXPECT_TRUE(Set(V_SOURCE_DATA_FORMAT, V_DEFAULT));
        EXPECT_TRUE(Grab(buffer));
        // The number of frames that have passed differs from round to round, so the frame number
        // is taken from the buffer itself.
        EXPECT_TRUE(Shows(buffer, Pattern(kWidth, kHeight, FrameIn(buffer))));
        EXPECT_EQ(sim::CountLiveObjects().internalBuffers, internalBuffers);
        return struck;
    });
}

} // namespace
} // namespace test
