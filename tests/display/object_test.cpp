/*
 * Checks how a display object comes up, loses its DirectDraw objects, regains them and goes away,
 * against a simulated driver. The fixture builds the object into display_, the sim functions make
 * chosen DirectDraw calls fail or alter the adapter, and the tests compare statuses, pixels, trace
 * messages and logged driver calls. A simulated failure is used up by the next matching calls, so
 * it must be set just before the call it is meant for; the optional pair gives how many calls to
 * let through and how many to fail. Settings stay in force within a test, so the order of steps
 * matters.
 */
#include "display/vyxdx/ddraw7/vddraw7caps.h"
#include "display/vyxdx/ddrawbase/vddrawbaseclipper.h"
#include "display/vyxdx/head/vbrv0service.h"
#include "host/windowplacement.h"
#include "sim/common/patch.h"
#include "tests/display/directdrawfixture.h"

namespace test {
namespace {

using enum DirectXVersion;
using enum DisplayStatus;
using namespace underlay_format;
using DisplayObject = DirectDrawTest;

// Version 0 means that no DirectDraw is wanted: the object is not valid, but that is no error, so
// its status stays Ok.
TEST_F(DisplayObject, FollowsTheRequestedVersion) {
    DirectXConfig::SetRequestedVersion(0);
    VDirectXObject unwanted(0, nullptr, nullptr, nullptr, false);
    EXPECT_FALSE(unwanted.Valid());
    EXPECT_EQ(unwanted.GetStatus(), Ok);
    EXPECT_EQ(VDirectXSurface(&unwanted, 4, 4, 8, kInSystemMemory).GetStatus(), NotAvailable);

    DirectXConfig::Release();
    DirectXConfig::SetRequestedVersion(7);
    VDirectXObject object(0, nullptr, nullptr, nullptr, false);
    EXPECT_TRUE(object.Valid());
    EXPECT_EQ(object.GetVersion(), DirectDraw7);
    EXPECT_EQ(object.GetBoardService(), nullptr);
    // The same unwanted object as above gets another answer, because the surface looks at the
    // version requested now. With 0 a missing implementation means NotAvailable; with 7 it counts
    // as a missing display object.
    EXPECT_EQ(VDirectXSurface(&unwanted, 4, 4, 8, kInSystemMemory).GetStatus(), NoDisplayObject);
}

TEST_F(DisplayObject, ReportsAVersionThatItCannotImplement) {
    const TraceRecorder trace;
    DirectXConfig::Release();
    DirectXConfig::SetRequestedVersion(8);
    VDirectXObject object(0, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(object.CreateImplementation(nullptr, false), NoVersionInUse);
    EXPECT_TRUE(trace.Saw(L"Cannot know the DirectXObject interface type to implement"));

    Open();
    // Two different refusals end in the same null pointer: DirectX8 is a known level without an
    // implementation, while 0x500 is no level at all. Only the trace message tells them apart.
    EXPECT_EQ(CreateObjectImplementation(DirectX8, *display_, nullptr, false), nullptr);
    EXPECT_TRUE(trace.Saw(L"Interface not yet supported"));
    EXPECT_EQ(CreateObjectImplementation(DirectXVersion{0x500}, *display_, nullptr, false), nullptr);
    EXPECT_TRUE(trace.Saw(L"Unknown interface"));
}

TEST_F(DisplayObject, IsNotValidWhenAStepOfItsCreationFails) {
    // The failing call alone does not decide the status. CreateSurface appears twice: a general
    // failure is blamed on the primary surface, but a lack of video memory is passed on as
    // OutOfMemory.
    const std::tuple<DDrawCall, HRESULT, DisplayStatus> cases[] = {
        {DDrawCall::GetDeviceIdentifier, E_FAIL, InvalidCaps},
        {DDrawCall::CreateSurface, E_FAIL, PrimarySurfaceFailed},
        {DDrawCall::CreateSurface, DDERR_OUTOFVIDEOMEMORY, OutOfMemory},
    };
    for (const auto& [call, result, status] : cases) {
        sim::FailDDrawCall(call, result);
        EXPECT_EQ(TryOpen(), status);
        EXPECT_FALSE(display_->Valid());
        EXPECT_EQ(display_->GetStatus(), status);
    }

    // The levels are climbed one after the other. Without the IDirectDraw4 interface the climb
    // stops, and the version still tells the last level reached, DirectDraw2.
    sim::WithholdInterface(IID_IDirectDraw4);
    EXPECT_EQ(TryOpen(), CreationFailed);
    EXPECT_EQ(display_->GetVersion(), DirectDraw2);

    // This stays in force to the end of the test, so it has to come after the cases that need the
    // library. The plus sign turns the lambda into the plain function pointer that the redirect
    // takes.
    const sim::ScopedRedirect noLibrary(
        "LoadLibraryW", +[](const wchar_t*) { return HMODULE{}; });
    EXPECT_EQ(TryOpen(), NoDirectDraw);
    // An object without DirectDraw can still be asked for its size and answers 0.
    EXPECT_EQ(Object().GetDisplaySizeX(), 0u);
}

/// With a `DirectDrawCreate` that can be told to fail.
class FailingDirectDraw : public DirectDrawTest {
protected:
    // Static because Create stands in for a plain function and has no fixture to look into. The
    // value therefore outlives a test, and a test that needs success has to set DD_OK itself.
    static inline HRESULT result_ = DD_OK;

private:
    // On failure it returns before touching the object pointer. Otherwise it forwards to create_,
    // which Find has filled in, since Create's address is handed out only there.
    static HRESULT WINAPI Create(GUID* guid, IDirectDraw** object, IUnknown* outer) {
        return FAILED(result_) ? result_ : create_(guid, object, outer);
    }

    static FARPROC WINAPI Find(HMODULE module, const char* name) {
        // A name can also be an ordinal packed into the pointer. That must be tested first,
        // because building a string_view from an ordinal would read from an invalid address.
        if (IS_INTRESOURCE(name) || std::string_view(name) != "DirectDrawCreate")
            return find_(module, name);
        create_ = reinterpret_cast<decltype(create_)>(reinterpret_cast<void*>(find_(module, name)));
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(Create));
    }

    // Holds the export taken from kernel32 itself, so that Find can look up functions without
    // going through the name that redirect_ replaces, which could lead back into Find.
    static inline const auto find_ =
        FindExport<decltype(GetProcAddress)>(GetModuleHandleW(L"kernel32.dll"), "GetProcAddress");
    static inline decltype(&DirectDrawCreate) create_ = nullptr;
    // As a member of the derived class, it is set up after the base fixture is constructed and
    // removed before the base is destroyed.
    sim::ScopedRedirect<decltype(Find)> redirect_{"GetProcAddress", Find};
};

// Two DirectDrawCreate results have a status of their own; E_FAIL stands for the rest and becomes
// the general CreationFailed.
TEST_F(FailingDirectDraw, SaysWhyThereIsNoObject) {
    const std::pair<HRESULT, DisplayStatus> cases[] = {
        {DDERR_NODIRECTDRAWHW, NoDirectDraw}, {DDERR_INVALIDDIRECTDRAWGUID, BadParameter2}, {E_FAIL, CreationFailed}};
    for (const auto& [result, status] : cases) {
        result_ = result;
        EXPECT_EQ(TryOpen(), status);
        EXPECT_FALSE(display_->Valid());
    }
}

TEST_F(FailingDirectDraw, ALaterRestoreMakesUpForAFailedOne) {
    // The test above can leave E_FAIL behind in the static result_, and then Open would fail here.
    result_ = DD_OK;
    Open();
    const Surface surface = Make(kInVideoMemory | kBgr32);
    sim::ChangeDisplayMode();
    // After a mode change Restore creates a new DirectDraw object, so the result set here reaches
    // it through Create.
    result_ = E_OUTOFMEMORY;
    EXPECT_EQ(Object().Restore(), OutOfMemory);
    EXPECT_EQ(Make(kInVideoMemory | kBgr32)->GetStatus(), NoDisplayObject);

    result_ = DD_OK;
    EXPECT_EQ(Object().Restore(), Ok);
    // The surface made before the mode change is usable again without being made anew by its
    // owner, although one Restore failed in between.
    EXPECT_EQ(Clear(*surface, kHostRed), Ok);
}

TEST_F(DisplayObject, DescribesTheAdapterAndItsDisplay) {
    Configure(L"MaxSurfaceSizeX", 100);
    Open();
    EXPECT_TRUE(display_->GetCaps().GetAdapterIdentity().IsBoardAdapter());
    EXPECT_EQ(Caps().GetDriverName().View(), L"tarvikdisplay.dll");
    EXPECT_EQ(std::tuple(Caps().GetDriverProduct(), Caps().GetDriverVersion(), Caps().GetDriverSubVersion(),
                         Caps().GetDriverBuild()),
              std::tuple(6, 14, 10, 1));
    EXPECT_EQ(Caps().GetMinOverlayStretchFactor(), 0.25);
    EXPECT_EQ(Caps().GetIdentifierSize(), 1064u);
    EXPECT_EQ(Caps().GetCapsBlockSize(), 380u);
    // 101 is one pixel above the limit of 100 configured before Open.
    EXPECT_EQ(Make(kInSystemMemory | kBgr32, 101)->GetStatus(), TooWide);

    EXPECT_EQ(Object().GetDisplaySizeX(), static_cast<std::uint64_t>(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(Object().GetPrimarySurface()->GetSizeY(), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(Object().IsVideoMono8Supported());
    // A primary surface already exists since Open, so creating another is refused, whereas
    // updating the existing one succeeds.
    EXPECT_EQ(Object().CreatePrimarySurface(), PrimarySurfaceFailed);
    EXPECT_EQ(Object().UpdatePrimarySurface(), Ok);
}

TEST_F(DisplayObject, FindsTheUnderlayFormatsByChip) {
    constexpr auto kRgb = kArgb8888 | kArgb2101010 | kRgb565 | kRgb555;
    constexpr auto kAll = kRgb | underlay_format::kMono8 | kYuy2 | kUyvy;
    // Opens an object on the given chip and returns its underlay formats, then its live underlay
    // formats. Settings made between the calls add up, so the order of the expectations below
    // matters.
    const auto formats = [&](DWORD vendor, DWORD device) {
        ChangeAdapter([&](auto& adapter) { std::tie(adapter.vendorId, adapter.deviceId) = std::tie(vendor, device); });
        Open();
        return std::pair(Object().GetUnderlayFormats(), Object().GetLiveUnderlayFormats());
    };
    using Words = std::pair<std::uint64_t, std::uint64_t>;

    EXPECT_EQ(formats(0xA7C5, 0x3B10), Words(kAll, kAll));
    EXPECT_EQ(formats(0xA7C5, 0x3A00), Words(kAll, kRgb));
    EXPECT_EQ(formats(0x1234, 0x3B10), Words(kAll, 0));
    Configure(L"UnderlayFormatSupported", kRgb565);
    EXPECT_EQ(formats(0x8086, 0x2A12), Words(kRgb565, kRgb565));
    Configure(L"UseLiveUndOnNoneBrevanVga", 1);
    Configure(L"LiveUnderlayFormatSupported", kYuy2);
    // Before the settings this chip had no live formats. The live setting is not cut down to the
    // underlay setting: YUY2 is reported as live although only RGB565 is left for underlays.
    EXPECT_EQ(formats(0x1234, 0x3B10), Words(kRgb565, kYuy2));
    // The settings above still apply, yet without overlays both words are 0: an adapter that
    // cannot show underlays overrides the configuration.
    ChangeAdapter([](auto& adapter) { adapter.hasOverlays = false; });
    EXPECT_EQ(formats(0xA7C5, 0x3B10), Words(0, 0));
}

TEST_F(DisplayObject, CountsAnUnderlayThatFitsOnlyWhenItIsTiny) {
    Open();
    const TraceRecorder trace;
    // Only the first attempt fails. The object then tries a surface of 4 by 4, which succeeds, so
    // the answer is Ok and the trace carries the warning about memory.
    sim::FailDDrawCall(DDrawCall::CreateSurface, DDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Object().TryUnderlaySurface(kUnderlay | kBgr32), Ok);
    EXPECT_TRUE(
        trace.Saw(L"Allocating an underlay surface with normal size didn't work, you may need more video memory"));
    EXPECT_EQ(Last(DDrawCall::CreateSurface).rect, (RECT{0, 0, 4, 4}));
    // The pair lets no call through and fails two, so the tiny attempt fails as well. The answer
    // is then CreationFailed, not OutOfMemory.
    sim::FailDDrawCall(DDrawCall::CreateSurface, DDERR_OUTOFVIDEOMEMORY, {0, 2});
    EXPECT_EQ(Object().TryUnderlaySurface(kUnderlay | kBgr32), CreationFailed);
}

TEST_F(DisplayObject, ReadsTheScanLine) {
    Open();
    std::uint64_t line = 0;
    sim::FailDDrawCall(DDrawCall::GetScanLine, DDERR_VERTICALBLANKINPROGRESS);
    EXPECT_EQ(Object().GetScanLine(&line), Ok);
    // Vertical blank is not an error but has no line number. The marker is 32 bits of ones in a
    // 64-bit variable, so comparing with ~0ull would miss it.
    EXPECT_EQ(line, 0xFFFFFFFF);
    // Two failures are set: GetScanLine uses the first and the first IsScanLineAvailable the
    // second. The next question gets true, so availability is asked of the driver each time and
    // not remembered.
    sim::FailDDrawCall(DDrawCall::GetScanLine, DDERR_UNSUPPORTED, {0, 2});
    EXPECT_EQ(Object().GetScanLine(&line), DisplayStatus::Failed);
    EXPECT_FALSE(Object().IsScanLineAvailable());
    EXPECT_TRUE(Object().IsScanLineAvailable());

    EXPECT_EQ(Object().WaitForVerticalBlank(1), BadParameter1);
    EXPECT_EQ(Object().WaitForVerticalBlank(-1), Ok);
    EXPECT_EQ(Last(DDrawCall::WaitForVerticalBlank).flags, DWORD{DDWAITVB_BLOCKBEGIN});
}

TEST_F(DisplayObject, ComesBackWithItsSurfacesAndNoticesAnotherDriver) {
    DirectXConfig::SetRequestedVersion(7);
    display_ = std::make_unique<VDirectXObject>(0, nullptr, nullptr, &kBoardAdapter, false);
    const Surface chain = Make(kInVideoMemory | kBgr32 | 2 * V_ONE_BACK_BUFFER);
    // Taken while everything is alive, to compare with the count after the rebuild.
    const int surfaces = sim::LiveDDrawSurfaces();

    display_->DeleteImplementation();
    EXPECT_EQ(sim::LiveDDrawSurfaces(), 0);
    // The driver has to change between the deletion and the new allocation, so that the rebuilt
    // object meets another name than the one it knew.
    ChangeAdapter([](auto& adapter) { adapter.driverName = "other.dll"; });
    display_->ReAllocImplementation();

    EXPECT_TRUE(display_->Valid());
    // DriverChanged is a notice, not a failure: the object is valid and its surfaces are back,
    // including the front and two back buffers of the chain, which makes 3.
    EXPECT_EQ(display_->GetStatus(), DriverChanged);
    EXPECT_EQ(chain->GetSurfaceCount(), 3);
    EXPECT_EQ(sim::LiveDDrawSurfaces(), surfaces);
}

// The locals are destroyed after display_.reset(), so the dying object has to cut their links to
// it; otherwise their destructors would reach a deleted object. This includes a surface whose
// implementation is already gone.
TEST_F(DisplayObject, FreesTheSurfacesThatOutliveIt) {
    Open();
    const Surface surface = Make(kInVideoMemory | kBgr32);
    const Surface part = surface->CreateSubSurface(1, 1, 2, 2);
    const Surface dropped = Make(kInVideoMemory | kBgr32);
    dropped->DeleteImplementation();
    VDDrawBaseClipper clipper(&Object());

    display_.reset();
    EXPECT_EQ(surface->GetStatus(), NoDisplayObject);
    EXPECT_FALSE(part->Valid());
    EXPECT_EQ(dropped->GetDisplayObject(), nullptr);
    EXPECT_EQ(clipper.GetStatus(), NoDisplayObject);
}

// The table goes from primary, first, second to first, second, and back. The primary returns to
// the front, not the end; a surface already listed is accepted without a second entry; a part of a
// surface is never listed.
TEST_F(DisplayObject, KeepsThePrimarySurfaceFirst) {
    Open();
    VDirectXSurface& primary = *Object().GetPrimarySurface();
    const Surface first = Make(kInSystemMemory | kBgr32);
    const Surface second = Make(kInSystemMemory | kBgr32);
    const Surface part = first->CreateSubSurface(0, 0, 2, 2);

    EXPECT_EQ(display_->UnassociateSurface(primary), Ok);
    EXPECT_EQ(display_->UnassociateSurface(*part), NotInTable);
    EXPECT_EQ(display_->AssociateSurface(primary), Ok);
    EXPECT_EQ(display_->AssociateSurface(*second), Ok);
    EXPECT_THAT(display_->GetSurfaces(), testing::ElementsAre(&primary, first.get(), second.get()));
}

TEST_F(DisplayObject, TakesTheCapabilitiesOfItsLevel) {
    // The written return type is needed: type_info cannot be copied, and a deduced type would drop
    // the reference. The reference stays good after the next Open, because type_info objects live
    // as long as the program.
    const auto capsOf = [&](DirectXVersion level) -> const std::type_info& {
        Open(level);
        return typeid(Caps());
    };
    EXPECT_EQ(capsOf(DirectDraw), typeid(VDDrawBaseCaps));
    EXPECT_EQ(capsOf(DirectDraw2), typeid(VDDrawBaseCaps));
    EXPECT_EQ(capsOf(DirectDraw4), typeid(VDDraw4Caps));
    EXPECT_EQ(capsOf(DirectDraw7), typeid(VDDraw7Caps));
}

class Restore : public DirectDrawTest, public testing::WithParamInterface<DirectXVersion> {};

TEST_P(Restore, BringsBackALostPrimarySurface) {
    Open(GetParam());
    const IDirectDraw* before = Object().GetDirectDraw();
    EXPECT_FALSE(Object().IsLost());
    sim::LoseSurfaces();
    EXPECT_TRUE(Object().IsLost());

    EXPECT_EQ(Object().Restore(), Ok);
    EXPECT_FALSE(Object().IsLost());
    // Lost surfaces are restored in place, so the DirectDraw object is the same one; only a mode
    // change replaces it.
    EXPECT_EQ(Object().GetDirectDraw(), before);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::Restore).size(), GetParam() == DirectDraw4 ? 2u : 1u);
}

TEST_P(Restore, RebuildsEveryLevelAfterAModeChange) {
    Open(GetParam());
    Surface kept = MakeFilled(kInSystemMemory | kBgr32, kHostRed);
    // Holding a reference keeps the old object alive, so the new one cannot get the same address
    // and the comparison below means something.
    ComPtr<IDirectDraw> before = Object().GetDirectDraw();
    sim::ChangeDisplayMode();

    EXPECT_EQ(Object().Restore(), Ok);
    EXPECT_NE(Object().GetDirectDraw(), before.Get());
    EXPECT_EQ(display_->GetVersion(), GetParam());
    EXPECT_EQ(Object().GetPrimarySurface()->GetVersion(), GetParam());
    EXPECT_FALSE(Object().IsLost());
    EXPECT_EQ(Pixel(*kept, 3, 3), 0xFF0000u);

    ComPtr<IDirectDraw> after = Object().GetDirectDraw();
    kept.reset();
    display_.reset();
    // Once the surface and the display object are gone, these must be the last references, so a
    // count above 0 shows a leak. Detach keeps the ComPtr from releasing a second time.
    EXPECT_EQ(before.Detach()->Release(), 0u);
    EXPECT_EQ(after.Detach()->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, Restore, testing::Values(DirectDraw, DirectDraw2, DirectDraw4, DirectDraw7));

using ModeChange = DirectDraw7Test;

TEST_F(ModeChange, KeepsHostPixelsAndRemakesVideoSurfaces) {
    std::array<std::uint32_t, 8 * 4> pixels{};
    // The surface is 4 pixels wide, but a row takes 32 bytes, which is 8 pixels. Pixel (1, 1) is
    // therefore at index 8 + 1.
    VDirectXSurface host(display_.get(), 4, 4, kInSystemMemory | kBgr32, HostPixels{pixels.data(), 32});
    const Surface part = host.CreateSubSurface(1, 1, 3, 3);
    const Surface inner = part->CreateSubSurface(1, 1, 1, 1);
    const Surface separate = Make(kInVideoMemory | kBgr32 | 2 * V_ONE_BACK_BUFFER);
    const Surface flipping = Make(kUnderlay | kBgr32 | 2 * V_ONE_BACK_BUFFER);
    ASSERT_EQ(Clear(*part, kHostRed), Ok);
    EXPECT_EQ(pixels[8 + 1] & 0xFFFFFF, 0xFF0000u);

    sim::ChangeDisplayMode();
    EXPECT_EQ(Clear(*separate, 0), Lost);
    EXPECT_EQ(Object().Restore(), Ok);

    EXPECT_EQ(Clear(*inner, kHostBlue), Ok);
    // Parts are placed relative to their parent: the inner one is at (1, 1) of a part at (1, 1),
    // so blue lands on (2, 2) of the host. Red was drawn before the mode change and is still
    // there.
    EXPECT_EQ(Picture(host), "....\n.RRR\n.RBR\n.RRR\n");
    EXPECT_EQ(Clear(*separate->GetAttachedSurface(1), 0), Ok);
    EXPECT_EQ(Inside(flipping).Flip(V_DEFAULT), Ok);
}

TEST_F(ModeChange, RestoresAllSurfacesAndAnswersTheFirstFailure) {
    std::array<std::uint32_t, 16> pixels{};
    VDirectXSurface first(display_.get(), 4, 4, kInSystemMemory | kBgr32, HostPixels{pixels.data(), 16});
    const Surface second = Make(kInVideoMemory | kBgr32);
    const TraceRecorder trace;

    display_->PreRestore();
    sim::FailDDrawCall(DDrawCall::CreateSurface, DDERR_OUTOFVIDEOMEMORY);
    // The first creation fails, yet the second surface is valid afterwards: one failure does not
    // stop the others from being restored, and it is still what the caller gets.
    EXPECT_EQ(display_->PostRestore(), OutOfMemory);
    EXPECT_TRUE(trace.Saw(L"Recreation of a directx surface should not fail!"));
    EXPECT_TRUE(second->Valid());

    display_->PreRestore();
    sim::FailDDrawCall(DDrawCall::CreateSurface, DDERR_TOOBIGWIDTH, {1});
    EXPECT_EQ(display_->PostRestore(), BadParameter2);
    EXPECT_TRUE(first.Valid());
}

TEST_F(ModeChange, WaitsWhileAnotherApplicationHasTheDisplay) {
    // IsCooperative uses the first failure and Restore the second, so the last question already
    // finds the display free.
    sim::FailDDrawCall(DDrawCall::TestCooperativeLevel, DDERR_EXCLUSIVEMODEALREADYSET, {0, 2});
    EXPECT_FALSE(display_->IsCooperative());
    EXPECT_EQ(Object().Restore(), WrongMode);
    EXPECT_TRUE(display_->IsCooperative());

    sim::FailDDrawCall(DDrawCall::TestCooperativeLevel, DDERR_WRONGMODE);
    EXPECT_TRUE(Object().IsLost());
}

/// A window of 32 by 16 pixels that the host places on the display object.
class WindowDrawing : public DirectDraw7Test {
protected:
    static constexpr int kLeft = 40;
    static constexpr int kTop = 30;

    WindowDrawing() {
        // The inquiry moves the window's rectangle by (40, 30) to its place on the screen. The
        // lambda reads display_ and onThisDisplay_ at each inquiry, so a test can change them
        // later.
        sim::OverrideHostInquire(V_DEFAULT, V_WINDOW_PLACEMENT, [this](void* record) {
            auto& placement = *static_cast<HostWindowPlacement*>(record);
            placement.left += kLeft;
            placement.right += kLeft;
            placement.top += kTop;
            placement.bottom += kTop;
            placement.displayObject = onThisDisplay_ ? display_.get() : nullptr;
            return 0;
        });
    }
    ~WindowDrawing() override { DestroyWindow(window_); }

    std::uint32_t Shown(int x, int y) { return Pixel(*Object().GetPrimarySurface(), kLeft + x, kTop + y); }

    bool onThisDisplay_ = true;
    // A popup style without border or caption makes the client area the full 32 by 16 pixels.
    HWND window_ =
        CreateWindowW(L"static", L"", WS_POPUP | WS_VISIBLE, kLeft, kTop, 32, 16, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(WindowDrawing, StaysInsideTheWindow) {
    // Reaches beyond the window on each side. Pixel (31, 15) is the last one inside and (32, 15)
    // the first one outside.
    const DisplayRect tooLarge = {-8, -8, 64, 64};
    EXPECT_EQ(Object().ClearWindow(window_, kHostGreen, &tooLarge, false), Ok);
    EXPECT_EQ(Shown(31, 15), 0xFF00u);
    EXPECT_NE(Shown(32, 15), 0xFF00u);

    const Surface source = MakeFilled(kInSystemMemory | kBgr32, kHostRed);
    EXPECT_EQ(Object().Copy(*source, window_, nullptr, nullptr, {}), Ok);
    // The blit is in screen coordinates: 40 + 32 and 30 + 16 give a lower right corner of (72,
    // 46).
    EXPECT_EQ(Last(DDrawCall::Blt).rect, (RECT{kLeft, kTop, kLeft + 32, kTop + 16}));
    EXPECT_EQ(Shown(31, 15), 0xFF0000u);
    // Clearing and copying share one clipper instead of creating one each.
    EXPECT_EQ(sim::DDrawLog(DDrawCall::CreateClipper).size(), 1u);

    const Surface part = Object().GetPrimarySurface()->CreateSubSurface(0, 0, 4, 4);
    EXPECT_EQ(VDDrawBaseSurface::Of(Object().GetPrimarySurface())->GetClipper(), nullptr);
}

TEST_F(WindowDrawing, DrawsNothingWhenItCannot) {
    const Surface source = Make(kInSystemMemory | kBgr32);
    sim::FailDDrawCall(DDrawCall::CreateClipper, E_FAIL);
    EXPECT_EQ(Object().ClearWindow(window_, 0, nullptr, false), InvalidClipper);
    {
        // Held only within this block, so that the refusal tested below cannot come from a busy
        // surface.
        const HeldByAnotherThread busy(*Object().GetPrimarySurface());
        EXPECT_EQ(Object().ClearWindow(window_, 0, nullptr, false), LockFailed);
        EXPECT_EQ(Object().Copy(*source, window_, nullptr, nullptr, {}), PrimarySurfaceBusy);
    }
    onThisDisplay_ = false;
    EXPECT_EQ(Object().Copy(*source, window_, nullptr, nullptr, {}), WindowRefused);
    // None of the failures above may fall back to drawing without a clipper, which could paint
    // over other windows.
    EXPECT_THAT(sim::DDrawLog(DDrawCall::Blt), testing::IsEmpty());
}

TEST_F(WindowDrawing, ASharedClipperAndItsSurfacesMayGoInAnyOrder) {
    Surface first = Make(kInSystemMemory | kBgr32);
    const Surface second = Make(kInSystemMemory | kBgr32);
    auto clipper = std::make_unique<VDDrawBaseClipper>(&Object());
    EXPECT_EQ(clipper->SetHWnd(window_), Ok);
    EXPECT_EQ(Inside(first).AttachClipper(clipper.get()), Ok);
    EXPECT_EQ(Inside(second).AttachClipper(clipper.get()), Ok);

    // The clipper has to forget the first surface here and tell the second one when it goes
    // itself. A link left on either side would point to a deleted object.
    first.reset();
    clipper.reset();
    EXPECT_EQ(Inside(second).GetClipper(), nullptr);
    EXPECT_EQ(Clear(*second, kHostRed), Ok);
    EXPECT_EQ(Pixel(*second, 0, 0), 0xFF0000u);
}

} // namespace
} // namespace test
