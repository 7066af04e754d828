/*
 * Checks how key colours become pixel values, what a keying object remembers, and how surfaces and
 * clippers keep track of each other. The colour tests call SetKeyingColor on a surface or on a
 * keying and compare the value handed back. The clipping tests attach clippers directly or through
 * a window and ask both sides afterwards, since a refused, removed or released clipper must leave
 * no entry on either. Where calls are counted, they are read from the simulated DirectDraw's log.
 */
#include "display/vyxdx/ddrawbase/vddrawbaseclipper.h"
#include "display/vyxdx/head/vdirectxkeying.h"
#include "tests/display/directdrawfixture.h"

namespace test {
namespace {

using enum DisplayStatus;
using Keying = DirectDraw7Test;

TEST_F(Keying, AColourBecomesAPixelOfTheSurfacesLayout) {
    // The 16-bit layouts pack the channels: full green at 15 bits is 31 << 5, or 0x03E0. The other
    // two hand the value back as given, and RGB(1, 2, 3) is 0x030201 because red is the low byte.
    const std::tuple<SurfaceAttribute, COLORREF, std::uint64_t> cases[] = {
        {kRgb16, RGB(255, 0, 0), 0xF800}, {kRgb16, RGB(0, 0, 255), 0x001F}, {kRgb15, RGB(255, 0, 0), 0x7C00},
        {kRgb15, RGB(0, 255, 0), 0x03E0}, {kBgr32, RGB(1, 2, 3), 0x030201}, {kMono8, 0x5A, 0x5A},
    };
    for (const int matchByDrawing : {0, 1}) {
        Configure(L"KeyingColorMatch", matchByDrawing);
        for (const auto& [pixels, color, pixel] : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << pixels << " " << color << " " << matchByDrawing);
            const Surface surface = MakeFilled(kInSystemMemory | pixels, kHostBlue);
            // Finding the value by drawing must put back the pixel it used, so the first pixel is
            // compared before and after.
            const std::uint32_t first = Pixel(*surface, 0, 0);
            std::uint64_t found = 0;
            EXPECT_EQ(Inside(surface).SetKeyingColor(color, found), Ok);
            EXPECT_EQ(found, pixel);
            EXPECT_EQ(Pixel(*surface, 0, 0), first);
        }
    }
}

TEST_F(Keying, AColourIsOnlyDrawnWhereItsPixelIsUnknown) {
    Configure(L"KeyingColorMatch", 1);
    const Surface deep = Make(kInSystemMemory | kBgr32);
    const Surface shallow = Make(kInSystemMemory | kRgb16);
    sim::ClearDDrawLog();
    // Starts at a value that no case yields, so that a result left unwritten is noticed. The
    // refused colour further down leaves the previous result in place.
    std::uint64_t found = 7;
    EXPECT_EQ(Inside(deep).SetKeyingColor(RGB(1, 2, 3), found), Ok);
    EXPECT_EQ(found, RGB(1, 2, 3));
    EXPECT_EQ(Inside(shallow).SetKeyingColor(CLR_INVALID, found), DisplayStatus::Failed);
    EXPECT_EQ(found, RGB(1, 2, 3));
    // Neither call needed to draw: one layout has a known answer, and the invalid colour is turned
    // away beforehand.
    EXPECT_THAT(sim::DDrawLog(DDrawCall::Lock), testing::IsEmpty());

    VDDrawBaseSurface orphan(nullptr, static_cast<VDDrawBaseObject*>(nullptr), {16, 8, 0, kInSystemMemory | kRgb16});
    EXPECT_EQ(orphan.SetKeyingColor(RGB(255, 0, 0), found), NoDisplayObject);
}

TEST_F(Keying, KeepsTheColourAsItWasGiven) {
    VDirectXKeying keying(*display_);
    const auto& inside = *keying.GetKeyingImplementation();
    EXPECT_EQ(inside.GetKeyingMode(), KeyingMode::Off);
    for (const std::uint64_t color : {kHostRed, std::uint64_t{0x80}, std::uint64_t{0x40332211}}) {
        EXPECT_EQ(keying.SetKeyingColor(KeyingMode::Color, color), Ok);
        EXPECT_EQ(inside.GetKeyColor(), color);
        EXPECT_EQ(inside.GetKeyingValue(), color);
    }
    // A refused mode leaves the mode set before.
    EXPECT_EQ(keying.SetKeyingColor(KeyingMode{0}, 0), DisplayStatus::Failed);
    EXPECT_EQ(inside.GetKeyingMode(), KeyingMode::Color);

    EXPECT_EQ(keying.SetKeyingColor(KeyingMode::Hidden, kHostRed), Ok);
    EXPECT_EQ(inside.GetKeyingMode(), KeyingMode::Hidden);
    // The colour passed along with Hidden is not taken over; the last one set with Color remains.
    EXPECT_EQ(inside.GetKeyingValue(), 0x40332211u);
}

TEST_F(Keying, AColourNeedsAnAdapterThatKeys) {
    // The adapter must change before the display is opened, as the capabilities asserted below are
    // those of the opened display. Underlays stay supported, so the missing keys alone explain the
    // refusal.
    ChangeAdapter([](auto& adapter) { adapter.hasColorKeys = false; });
    Open();
    ASSERT_TRUE(Caps().IsUnderlaySupported());
    ASSERT_FALSE(Caps().IsKeyingSupported());

    VDirectXKeying keying(*display_);
    const auto& inside = *keying.GetKeyingImplementation();
    EXPECT_EQ(keying.SetKeyingColor(KeyingMode::Color, kHostRed), DisplayStatus::Failed);
    EXPECT_EQ(inside.GetKeyingMode(), KeyingMode::Off);
    EXPECT_EQ(inside.GetKeyingValue(), 0u);
    // Hiding needs no key, so it works on this adapter too.
    EXPECT_EQ(keying.SetKeyingColor(KeyingMode::Hidden, kHostRed), Ok);
    EXPECT_EQ(inside.GetKeyingMode(), KeyingMode::Hidden);
}

/// Two windows of 32 by 16 pixels.
class Clipping : public DirectDraw7Test {
protected:
    // The surfaces and clippers are locals of the test bodies, so they are gone before their
    // windows are destroyed here.
    ~Clipping() override {
        for (const HWND window : windows_)
            DestroyWindow(window);
    }

    std::array<HWND, 2> windows_ = {MakeWindow(), MakeWindow()};

private:
    static HWND MakeWindow() {
        return CreateWindowW(L"static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 32, 16, nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(Clipping, ASurfaceKeepsOneClipperForItsWindow) {
    const Surface surface = Make(kInSystemMemory | kBgr32);
    VDDrawBaseSurface& inside = Inside(surface);
    EXPECT_EQ(inside.SetClipperWindow(windows_[0]), Ok);
    const VDDrawBaseClipper* first = inside.GetClipper();
    // Asking for the same window again keeps the existing clipper and creates none.
    EXPECT_EQ(inside.SetClipperWindow(windows_[0]), Ok);
    EXPECT_EQ(inside.GetClipper(), first);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::CreateClipper).size(), 1u);

    EXPECT_EQ(inside.SetClipperWindow(windows_[1]), Ok);
    ASSERT_NE(inside.GetClipper(), nullptr);
    // The window is compared, not the pointer, because a new clipper may be given the address of
    // the old one.
    EXPECT_EQ(inside.GetClipper()->GetWindow(), windows_[1]);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::CreateClipper).size(), 2u);
    EXPECT_EQ(inside.SetClipperWindow(nullptr), Ok);
    EXPECT_EQ(inside.GetClipper(), nullptr);
}

TEST_F(Clipping, AClipperThatDirectDrawRefusesIsNotKept) {
    const Surface surface = Make(kInSystemMemory | kBgr32);
    VDDrawBaseSurface& inside = Inside(surface);
    VDDrawBaseClipper clipper(&Object());
    // Two failures are planted: the first meets AttachClipper, the second SetClipperWindow.
    sim::FailDDrawCall(DDrawCall::SetClipper, DDERR_GENERIC, {0, 2});
    EXPECT_EQ(inside.AttachClipper(&clipper), DisplayStatus::Failed);
    // The clipper must not list a surface that DirectDraw refused, or it would later call on one
    // that does not use it.
    EXPECT_EQ(clipper.RemoveSurface(inside), NotInTable);
    EXPECT_EQ(inside.SetClipperWindow(windows_[0]), DisplayStatus::Failed);
    EXPECT_EQ(inside.GetClipper(), nullptr);

    // The same window is asked of DirectDraw again, and now it takes.
    EXPECT_EQ(inside.SetClipperWindow(windows_[0]), Ok);
    ASSERT_NE(inside.GetClipper(), nullptr);
    EXPECT_EQ(inside.GetClipper()->GetWindow(), windows_[0]);
    // Two refused calls and the one that took.
    EXPECT_EQ(sim::DDrawLog(DDrawCall::SetClipper).size(), 3u);
}

TEST_F(Clipping, AFreedClipperTellsASurfaceOnlyWhenNobodyElseWorksOnIt) {
    const Surface surface = Make(kInSystemMemory | kBgr32);
    VDDrawBaseSurface& inside = Inside(surface);
    VDDrawBaseClipper clipper(&Object());
    ASSERT_EQ(inside.AttachClipper(&clipper), Ok);
    const ThisProgramsWaits waits;
    sim::WatchedCall<void> freed;
    {
        const std::lock_guard working(inside.ElementLock());
        // Release runs on another thread, as it cannot finish while this one holds the element
        // lock.
        freed = sim::StartCall([&] { clipper.Release(); });
        // The clipper only ever tries the element lock, and keeps trying.
        EXPECT_TRUE(waits.AwaitRefused(freed.thread, kPatience));
        EXPECT_EQ(freed.result.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        EXPECT_EQ(inside.GetClipper(), &clipper);
    }
    // Waiting for the result must come after the block above has given up the lock; inside it, the
    // two threads would wait for each other.
    freed.get();
    EXPECT_EQ(inside.GetClipper(), nullptr);
    EXPECT_EQ(clipper.RemoveSurface(inside), NotInTable);
}

TEST_F(Clipping, AClipperKnowsOnlyValidSurfaces) {
    // Without a display object the clipper never becomes ready, and it refuses a window.
    VDDrawBaseClipper orphan(nullptr);
    EXPECT_EQ(orphan.GetStatus(), NotSetUp);
    EXPECT_EQ(orphan.SetHWnd(windows_[0]), InvalidClipper);

    VDDrawBaseClipper clipper(&Object());
    const Surface surface = Make(kInSystemMemory | kBgr32);
    EXPECT_EQ(clipper.RemoveSurface(Inside(surface)), NotInTable);
    EXPECT_EQ(Inside(surface).AttachClipper(&clipper), Ok);
    EXPECT_EQ(clipper.RemoveSurface(Inside(surface)), Ok);
    // The entry went with the first removal, so a second one finds nothing.
    EXPECT_EQ(clipper.RemoveSurface(Inside(surface)), NotInTable);

    // This surface has no DirectDraw object behind it, which a clipper cannot serve.
    const Surface failed = Make(V_IMAGE | kBgr32);
    EXPECT_EQ(clipper.AddSurface(Inside(failed)), NoObject);
    clipper.Release();
    EXPECT_EQ(clipper.GetStatus(), NoDisplayObject);
    EXPECT_EQ(clipper.SetHWnd(windows_[0]), InvalidClipper);
}

} // namespace
} // namespace test
