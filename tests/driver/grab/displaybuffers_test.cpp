// Buffers in the video memory of a display that the board drives: how they are made, and how frames reach them.

#include "driver/kernel/digitizerrecords.h"
#include "foundation/errors.h"
#include "sim/adapter/adapterlist.h"
#include "sim/adapter/direct3d9.h"
#include "sim/board/control.h"
#include "tests/driver/grab/grabfixture.h"
#include "tests/support/boarddisplay.h"

#include <gmock/gmock.h>

#include <d3d9.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace test {
namespace {

using testing::ElementsAre;

constexpr VYX_INT kVideoMemoryBgr32 = V_VIDEO_MEMORY | V_PACKED | V_BGR32;

/// What the module writes into a new surface so that the display driver puts the surface's identifier there.
constexpr std::uint32_t kIdentifierRequest = 0x12345678;

class DisplayBuffers : public GrabSimulation {
protected:
    // gtest runs the constructor before SetUp, so the board and its display are in place by then.
    DisplayBuffers() {
        sim::SetBoards({{.parameters = SystemParameterBlock{.videoDeviceCount = 2, .videoMemory = 1}}});
        display_ = AddBoardDisplay();
    }

    // The surface has the size of the small input, so a frame fills it pixel for pixel and can be
    // compared with the plain pattern.
    VYX_ID NewSurface() { return NewBuffer(kWidth, kHeight, kVideoMemoryBgr32); }

    HostId display_ = 0;
};

// Returns 0 when there is no surface or it cannot be locked. That differs from kIdentifierRequest,
// so a failed read cannot pass for the request.
std::uint32_t FirstWordOfSurface(VYX_ID buffer) {
    IDirect3DSurface9* surface = nullptr;
    VbufInquire(buffer, V_D3D9_SURFACE, &surface);
    D3DLOCKED_RECT locked{};
    if (!surface || FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return 0;
    // The pointer from LockRect is valid only until UnlockRect, so the word is copied out first.
    const std::uint32_t word = *static_cast<const std::uint32_t*>(locked.pBits);
    surface->UnlockRect();
    return word;
}

TEST_F(DisplayBuffers, ASurfaceIsMadeBetweenTheBoardDisplaysTwoSwitchesAndAsksForItsIdentifier) {
    const VYX_ID buffer = NewSurface();
    ASSERT_TRUE(NoError()) << ErrorTexts();
    std::vector<std::int64_t> switches;
    for (const sim::HostControl& control : sim::HostControlLog(V_DISPLAY_CONTROL_8548)) {
        EXPECT_EQ(control.object, display_);
        switches.push_back(control.value);
    }
    // ElementsAre also fixes the number and order: one enable, then one disable, with the surface
    // made in between.
    EXPECT_THAT(switches, ElementsAre(V_ENABLE, V_DISABLE));
    EXPECT_EQ(FirstWordOfSurface(buffer), kIdentifierRequest);
}

TEST_F(DisplayBuffers, ASurfaceThatCannotBeLockedIsGivenBack) {
    // The first lock writes the request, the second reads the identifier back.
    for (const int lock : {0, 1}) {
        const std::size_t objects = sim::LiveHostObjects().size();
        // Skipping 0 calls fails the first lock, skipping 1 lets the request be written and fails
        // the second.
        sim::FailD3D9Call(sim::D3D9Call::LockRect, D3DERR_INVALIDCALL, {.skip = lock});
        EXPECT_FALSE(AllocGrabBuffer(system_, kWidth, kHeight, kVideoMemoryBgr32)) << lock;
        EXPECT_TRUE(FailedWith(errors::Brv0SurfaceIdUnavailable)) << lock;
        // The surface already exists when the lock fails, so a count above the baseline would mean
        // that it was kept.
        EXPECT_EQ(sim::LiveHostObjects().size(), objects) << lock;
    }
    // The display is switched back on the failing path as well.
    EXPECT_EQ(sim::HostControlLog(V_DISPLAY_CONTROL_8548).back().value, V_DISABLE);
}

TEST_F(DisplayBuffers, AFrameInVideoMemoryIsOnlyStamped) {
    ASSERT_TRUE(OpenSmall());
    ASSERT_TRUE(Set(V_STAMP_TIME_IN_BUFFER, V_ENABLE));
    const VYX_ID buffer = NewSurface();
    ASSERT_TRUE(NoError()) << ErrorTexts();
    // Dividing by one nanosecond gives a plain integer in the unit and clock of the stamp, so the
    // two can be compared directly.
    const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1); };
    const std::int64_t before = now();
    ASSERT_TRUE(Grab(buffer));

    // The board writes the frame into the surface itself; the module has nothing left to copy.
    const ScalerBlock scaler = sim::Requests<DigitizerGrabRecord>().back().scaler;
    EXPECT_EQ(scaler.internalGrab, 0u);
    EXPECT_EQ(scaler.transfer.plain.destinationKind, MemoryKind::Board);

    auto* const pixels = reinterpret_cast<std::uint32_t*>(VbufInquire(buffer, V_HOST_ADDRESS));
    std::int64_t stamp = 0;
    // Copied bytewise, because an eight-byte integer must not be read through a pointer to
    // four-byte pixels.
    std::memcpy(&stamp, pixels, sizeof stamp);
    // The stamp has to lie between a time read before the grab and one read now, after it.
    EXPECT_THAT(stamp, testing::AllOf(testing::Ge(before), testing::Le(now())));

    // Past the stamp lies the frame: put back what the stamp covers, and compare the whole.
    const Picture frame = Pattern(kWidth, kHeight, 0);
    // The stamp takes 8 bytes and a pixel 4, so the first two pixels of the top line are restored.
    for (int x = 0; x < static_cast<int>(sizeof stamp / sizeof *pixels); ++x) {
        const sim::Rgb color = frame(x, 0);
        pixels[x] = color.red << 16 | color.green << 8 | color.blue;
    }
    EXPECT_TRUE(Shows(buffer, frame));
}

TEST_F(DisplayBuffers, AFrameInVideoMemoryThatTheProcessCannotSeeIsToldAndNotStamped) {
    ASSERT_TRUE(OpenSmall());
    ASSERT_TRUE(Set(V_STAMP_TIME_IN_BUFFER, V_ENABLE));
    const VYX_ID buffer = NewSurface();
    ASSERT_TRUE(NoError()) << ErrorTexts();
    // The override applies to any host object and answers with a null address, so the module finds
    // no place in this process to write the stamp.
    sim::OverrideHostInquire(sim::kAnyHostObject, V_HOST_ADDRESS, [](void* address) {
        *static_cast<void**>(address) = nullptr;
        return 0;
    });
    testing::internal::CaptureStdout();
    // The result is kept and checked after the capture ends, so that a failure message does not
    // mix with the text compared below.
    const bool grabbed = Grab(buffer);
    const std::string told = testing::internal::GetCapturedStdout();
    // An empty function lifts the override. This comes before Shows, which has to read the buffer
    // in the normal way.
    sim::OverrideHostInquire(sim::kAnyHostObject, V_HOST_ADDRESS, {});
    EXPECT_TRUE(grabbed) << ErrorTexts();
    EXPECT_EQ(told, "\n Vm buffer not locked");
    // The whole frame matches, including the first two pixels that a stamp would have covered.
    EXPECT_TRUE(Shows(buffer, Pattern(kWidth, kHeight, 0)));
}

TEST_F(DisplayBuffers, AProcessTakesOnlySurfacesOfADisplayThatTheBoardDrives) {
    ASSERT_TRUE(OpenSmall());
    const VYX_ID buffer = NewSurface();
    ASSERT_TRUE(NoError()) << ErrorTexts();
    // The fixture adds a single display, so an index of 7 belongs to none that the board drives.
    constexpr VYX_INT kNoSuchDisplay = 7;
    // The module asks the host's own buffer behind the application's.
    sim::OverrideHostInquire(sim::kAnyHostObject, V_VIDEO_DEVICE_INDEX, [](void*) { return kNoSuchDisplay; });
    VdigProcess(digitizer_, &buffer, 1, V_START, V_DEFAULT, nullptr, nullptr);
    EXPECT_TRUE(FailedWith(errors::InvalidBufferFormatOrSize));
    // The refusal comes before the kernel driver is asked to start.
    EXPECT_EQ(sim::RequestCount(IOCTL_DIG_PROCESS_START), 0u);

    sim::OverrideHostInquire(sim::kAnyHostObject, V_VIDEO_DEVICE_INDEX, {});
    // The same buffer is accepted once its real display index is reported, so the refusal above
    // was due to the index alone.
    VdigProcess(digitizer_, &buffer, 1, V_START, V_DEFAULT, nullptr, nullptr);
    EXPECT_TRUE(NoError()) << ErrorTexts();
    // Processing is stopped before the fixture frees the buffer that it was given.
    VdigProcess(digitizer_, &buffer, 1, V_STOP, V_DEFAULT, nullptr, nullptr);
    EXPECT_TRUE(NoError()) << ErrorTexts();
}

TEST_F(DisplayBuffers, AGrabIntoASurfaceOfTheBoardsOtherDisplayMovesTheGrabMemoryThere) {
    // The list and the second display come before ReplaceBoard, so that the system allocated there
    // finds both. ReplaceBoard also frees the digitizer and the buffers, which is why both are
    // made afresh afterwards.
    sim::SetAdapterList({.count = 2});
    AddBoardDisplay();
    ReplaceBoard({.parameters = SystemParameterBlock{.videoDeviceCount = 2, .videoMemory = 1}});
    ASSERT_TRUE(OpenSmall());
    const VYX_ID buffer = NewSurface();
    ASSERT_TRUE(NoError()) << ErrorTexts();
    const auto handles = [] {
        std::vector<std::uint64_t> handles;
        std::ranges::transform(sim::LiveServiceSurfaces(), std::back_inserter(handles), &sim::ServiceSurface::handle);
        return handles;
    };
    const std::vector<std::uint64_t> onFirst = handles();
    ASSERT_FALSE(onFirst.empty());

    // From here the host reports display 1 for any buffer, as if the surface lay on the second
    // display.
    sim::OverrideHostInquire(sim::kAnyHostObject, V_VIDEO_DEVICE_INDEX, [](void*) { return 1; });
    ASSERT_TRUE(Grab(buffer));
    const std::vector<std::uint64_t> onSecond = handles();
    // The grab memory is replaced as a whole: as many surfaces as before, without the handle that
    // came first.
    EXPECT_EQ(onSecond.size(), onFirst.size());
    EXPECT_THAT(onSecond, testing::Not(testing::Contains(onFirst.front()))) << "the first display's are given back";
    EXPECT_EQ(sim::Requests<DetectInputRecord>().back().adapterIndex, 1);
    EXPECT_TRUE(Shows(buffer, Pattern(kWidth, kHeight, 0)));

    ASSERT_TRUE(Grab(buffer));
    // Comparing the handles shows that nothing was freed and made again for the second grab, since
    // the display has not changed.
    EXPECT_EQ(handles(), onSecond) << "a grab memory that is where the buffer is stays";
    sim::OverrideHostInquire(sim::kAnyHostObject, V_VIDEO_DEVICE_INDEX, {});
}

} // namespace
} // namespace test
