/*
 * Checks how no-tearing values become Direct3D intervals, how the object keeps swap chains per
 * window, how long a presentation waits for vertical blanks, and what a copy draws. The fixture
 * opens the object and owns one window with a description of its swap chain; tests change a copy
 * of that description and hand it back to the object. Hooks on the adapter and on the swap chain
 * replace the caps and the raster position, so waits can be counted poll by poll. Pictures are
 * checked by reading texels back from the buffer that was presented.
 */
#include "host/calls.h"
#include "sim/adapter/comhook.h"
#include "sim/adapter/direct3d9.h"
#include "tests/display/direct3d/d3d9fixture.h"
#include "tests/display/direct3d/dxgifixture.h"

#include <optional>
#include <string_view>

namespace test {
namespace {

using enum DisplayStatus;
using testing::ElementsAre;
using testing::IsEmpty;

/// A letter of a picture in each colour component.
constexpr std::uint32_t kEveryColourByte = 0x010101;

class D3D9Presentation : public OpenD3D9Test {
protected:
    // The object goes first, because its device and swap chains present into the window. Left to
    // the base class, it would outlive the window.
    ~D3D9Presentation() override {
        display_.reset();
        DestroyWindow(window_);
    }

    // Lists the adapter of each reset that the host was asked for, in order. An empty list means
    // that the object did not turn to the host.
    static std::vector<std::int64_t> ResetsAsked() {
        std::vector<std::int64_t> adapters;
        for (const auto& control : sim::HostControlLog(V_DISPLAY_DEVICE_RESET))
            adapters.push_back(control.value);
        return adapters;
    }

    /// What was drawn stays in the back buffer that was presented. The colour, without alpha.
    std::uint32_t Texel(const ComPtr<IDirect3DSurface9>& backBuffer, int x, int y) const {
        // A back buffer cannot simply be locked, so it is copied into system memory first.
        // Direct3D demands the same size and format for that copy, which is why both are taken
        // from the buffer's description.
        const D3DSURFACE_DESC described = DescriptionOf(*backBuffer.Get());
        ComPtr<IDirect3DSurface9> copy;
        EXPECT_EQ(Object().GetDevice()->CreateOffscreenPlainSurface(described.Width, described.Height, described.Format,
                                                                    D3DPOOL_SYSTEMMEM, copy.GetAddressOf(), nullptr),
                  S_OK);
        EXPECT_EQ(Object().GetRenderTargetData(backBuffer.Get(), copy.Get()), S_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
        // The pitch counts bytes and may exceed the width, so it is divided by the four bytes of a
        // texel. With a pitch of 256, the texel at x 3, y 2 is number 2 * 256 / 4 + 3 = 131. Only
        // formats of 32 bits can be read this way.
        const std::uint32_t texel =
            static_cast<const std::uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] & 0xFFFFFF;
        copy->UnlockRect();
        return texel;
    }

    static D3DSURFACE_DESC DescriptionOf(IDirect3DSurface9& surface) {
        D3DSURFACE_DESC described{};
        surface.GetDesc(&described);
        return described;
    }

    // The buffer of the device's own swap chain, number 0. It is apart from those that the object
    // keeps for windows, and a copy that does not wait ends up here.
    ComPtr<IDirect3DSurface9> DeviceBackBuffer() const {
        ComPtr<IDirect3DSurface9> backBuffer;
        Object().GetDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.GetAddressOf());
        return backBuffer;
    }

    // The window must have a swap chain, as the pointer is used without a check.
    ComPtr<IDirect3DSurface9> ChainBackBuffer() const {
        ComPtr<IDirect3DSurface9> backBuffer;
        Object().GetSwapChainPtr(window_)->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, backBuffer.GetAddressOf());
        return backBuffer;
    }

    // Asks Direct3D what the swap chain really has, not what the object remembers of it. Here too
    // the window must have one.
    D3DPRESENT_PARAMETERS Described() const {
        D3DPRESENT_PARAMETERS parameters{};
        Object().GetSwapChainPtr(window_)->GetPresentParameters(&parameters);
        return parameters;
    }

    // Stands before `wanted_`, whose initializer uses it: members are initialized in the order of
    // their declaration.
    const HWND window_ =
        CreateWindowW(L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    // The user value has no effect on Direct3D. It marks the entry, so that a test can tell
    // whether the entry was kept or replaced.
    VD3DSwapChainDesc wanted_ = {.fields = swap_chain_field::kForCreation,
                                 .window = window_,
                                 .width = 64,
                                 .height = 48,
                                 .noTearing = V_DISABLE,
                                 .userValue = 77,
                                 .windowed = 1};
};

TEST_F(D3D9Presentation, MapsNoTearingValuesToIntervals) {
    // The simulated adapter reads its scan line and offers every interval.
    ASSERT_EQ(Object().GetDeviceSupportedNoTearingMode(), V_NO_TEARING_BASIC | V_NO_TEARING_ADVANCED);
    // One no-tearing value, the interval it gives and whether the way back leads to the same
    // value.
    struct Row {
        std::int64_t value;
        DWORD interval;
        bool backAgain; // whether the interval maps back to this value
    };
    // Several values share an interval, and only one of them can be the answer on the way back.
    // Interval one comes from three values and returns as `V_NO_TEARING_ADVANCED`; immediate comes
    // from two and returns as `V_DISABLE`.
    constexpr Row kRows[] = {
        {V_DISABLE, D3DPRESENT_INTERVAL_IMMEDIATE, true},
        {V_DEFAULT, D3DPRESENT_INTERVAL_IMMEDIATE, false},
        {V_ENABLE, D3DPRESENT_INTERVAL_DEFAULT, false},
        {V_NO_TEARING_BASIC, D3DPRESENT_INTERVAL_DEFAULT, true},
        {V_NO_TEARING_ADVANCED, D3DPRESENT_INTERVAL_ONE, true},
        {V_NO_TEARING_402712, D3DPRESENT_INTERVAL_ONE, false},
        {V_NO_TEARING_EVERY_BLANK, D3DPRESENT_INTERVAL_ONE, false},
        {V_NO_TEARING_EVERY_2_BLANKS, D3DPRESENT_INTERVAL_TWO, true},
        {V_NO_TEARING_EVERY_3_BLANKS, D3DPRESENT_INTERVAL_THREE, true},
        {V_NO_TEARING_EVERY_4_BLANKS, D3DPRESENT_INTERVAL_FOUR, true},
    };
    for (const Row& row : kRows) {
        EXPECT_EQ(Object().NoTearingValueToInterval(row.value), row.interval) << std::hex << row.value;
        if (row.backAgain) {
            EXPECT_EQ(VD3D9Object::IntervalToNoTearingValue(row.interval), row.value) << row.interval;
        }
    }
    // Intervals are single bits, and 3 has those of one and two at once. It is no interval, so it
    // counts as disabled.
    EXPECT_EQ(VD3D9Object::IntervalToNoTearingValue(3), V_DISABLE);
    // Converting values has not changed the mode of the device.
    EXPECT_EQ(Object().GetDeviceNoTearingMode(), V_DISABLE);

    const TraceRecorder trace;
    // A value that is not known presents at once, which is also what disabled does, and leaves a
    // warning in the trace.
    EXPECT_EQ(Object().NoTearingValueToInterval(5), DWORD{D3DPRESENT_INTERVAL_IMMEDIATE});
    EXPECT_TRUE(trace.Saw(L"Invalid V_NO_TEARING control value"));
}

TEST_F(D3D9Presentation, WithoutTheScanLineEveryIntervalWaitsForTheNextBlank) {
    // The entry has read its caps already; choosing the vertex processing reads them first, the object next.
    ASSERT_NE(VD3D9Base::Instance()->GetDirect3D(), nullptr);
    // Skipping one read lets the choice of vertex processing pass and fails the object's own. Were
    // the entry not there yet, its read would be the one skipped, and the fault would strike the
    // wrong caller.
    sim::FailD3D9Call(sim::D3D9Call::GetDeviceCaps, D3DERR_INVALIDCALL, {.skip = 1});
    ASSERT_EQ(TryOpen(), Ok);
    EXPECT_EQ(Object().GetDeviceSupportedNoTearingMode(), 0);
    // Without caps the object cannot rely on any counted interval, so even the values for two to
    // four blanks fall back to the default one. They do not become immediate, so tearing is still
    // avoided.
    for (const std::int64_t value : {V_NO_TEARING_ADVANCED, V_NO_TEARING_EVERY_BLANK, V_NO_TEARING_EVERY_2_BLANKS,
                                     V_NO_TEARING_EVERY_3_BLANKS, V_NO_TEARING_EVERY_4_BLANKS})
        EXPECT_EQ(Object().NoTearingValueToInterval(value), DWORD{D3DPRESENT_INTERVAL_DEFAULT}) << std::hex << value;
}

/// Takes presentation intervals away from those that the adapter reports, while it lives.
class FewerIntervals {
public:
    // Installs the hook once for the run and leaves it there. With `missing_` at 0 it changes
    // nothing, so the destructor only has to clear the mask.
    explicit FewerIntervals(DWORD missing) {
        [[maybe_unused]] static const bool installed =
            (Hook::Install(VD3D9Base::Instance()->GetDirect3D(), Call), true);
        missing_ = missing;
    }
    ~FewerIntervals() { missing_ = 0; }
    FewerIntervals(const FewerIntervals&) = delete;
    FewerIntervals& operator=(const FewerIntervals&) = delete;

private:
    using Hook = sim::ComHook<&IDirect3D9::GetDeviceCaps, FewerIntervals>;

    // The real caps are read first and then trimmed, and a failed read is passed on untouched. An
    // adapter with 0x8000000F that is to lack interval two, bit 0x2, reports 0x8000000D.
    static HRESULT STDMETHODCALLTYPE Call(IDirect3D9* object, UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
        const HRESULT result = Hook::CallReal(object, adapter, type, caps);
        if (SUCCEEDED(result))
            caps->PresentationIntervals &= ~missing_;
        return result;
    }

    // Shared by all instances, because the hook has no object to turn to. A second one alive at
    // the same time would replace the mask of the first.
    static inline DWORD missing_ = 0;
};

TEST_F(D3D9Presentation, AnIntervalThatTheAdapterLacksWaitsForTheNextBlank) {
    // The interval bits taken away, then the modes and the intervals that the object must arrive
    // at without them.
    struct Row {
        DWORD missing;
        std::int64_t supported;
        DWORD everyBlank;
        DWORD every2Blanks;
        DWORD every3Blanks;
    };
    constexpr DWORD kNext = D3DPRESENT_INTERVAL_DEFAULT;
    // The second row is the stricter one: the adapter still reports intervals two and three, but
    // without interval one the object uses neither.
    constexpr Row kRows[] = {
        // The scan line is read, so only the missing interval falls back.
        {D3DPRESENT_INTERVAL_TWO, V_NO_TEARING_BASIC | V_NO_TEARING_ADVANCED, D3DPRESENT_INTERVAL_ONE, kNext,
         D3DPRESENT_INTERVAL_THREE},
        // Without every blank, nothing beyond the basic mode is offered.
        {D3DPRESENT_INTERVAL_ONE, V_NO_TEARING_BASIC, kNext, kNext, kNext},
    };
    for (const Row& row : kRows) {
        // Has to stand before the object is opened, since the object reads the caps then. It ends
        // with each round, so the next row starts from the full set.
        const FewerIntervals fewer(row.missing);
        ASSERT_EQ(TryOpen(), Ok);
        EXPECT_EQ(Object().GetDeviceSupportedNoTearingMode(), row.supported) << row.missing;
        EXPECT_EQ(Object().NoTearingValueToInterval(V_NO_TEARING_ADVANCED), row.everyBlank) << row.missing;
        EXPECT_EQ(Object().NoTearingValueToInterval(V_NO_TEARING_EVERY_2_BLANKS), row.every2Blanks) << row.missing;
        EXPECT_EQ(Object().NoTearingValueToInterval(V_NO_TEARING_EVERY_3_BLANKS), row.every3Blanks) << row.missing;
        EXPECT_EQ(Object().NoTearingValueToInterval(V_NO_TEARING_BASIC), kNext) << row.missing;
    }
}

TEST_F(D3D9Presentation, ANewIntervalWaitsForTheHostsReset) {
    sim::RecordHostControls(true);
    sim::OverrideHostInquire(V_DEFAULT, V_DISPLAY_DEVICE_RESET, [](void* answer) {
        *static_cast<std::int64_t*>(answer) = 0;
        return 0;
    });
    // The device is already in this mode, so nothing is pending and `Restore` has no reason to ask
    // the host.
    EXPECT_EQ(Object().SetDeviceNoTearingMode(V_DISABLE, false), Ok);
    EXPECT_EQ(Object().Restore(), Ok);
    EXPECT_THAT(ResetsAsked(), IsEmpty());

    EXPECT_EQ(Object().SetDeviceNoTearingMode(V_NO_TEARING_BASIC, false), Ok);
    // The new mode is reported at once, although the device has yet to be reset.
    EXPECT_EQ(Object().GetDeviceNoTearingMode(), V_NO_TEARING_BASIC);
    EXPECT_EQ(Object().Restore(), Ok);
    EXPECT_EQ(Object().Restore(), Ok);
    // Two calls of `Restore`, one question: after the host has answered 0, the change no longer
    // counts as pending.
    EXPECT_THAT(ResetsAsked(), ElementsAre(V_DEFAULT));
    // The device takes the interval with its own reset.
    EXPECT_EQ(Object().ResetDevice(), Ok);

    // Stays windowed and changes only the interval, back to immediate. That alone is enough to
    // make another reset due.
    VD3DSwapChainDesc device = {.fields = swap_chain_field::kForFullScreen,
                                .noTearing = V_DISABLE,
                                .windowed = 1,
                                .scanLineOrdering = V_DEFAULT};
    EXPECT_EQ(Object().SetDeviceFullScreen(device), Ok);
    EXPECT_EQ(Object().GetDeviceNoTearingMode(), V_DISABLE);
    EXPECT_EQ(Object().Restore(), Ok);
    // The list keeps the earlier question, so the second entry is the new one.
    EXPECT_THAT(ResetsAsked(), ElementsAre(V_DEFAULT, V_DEFAULT));
    // The description now claims only the fields for no tearing. A change of the screen needs more
    // than those and is refused.
    device.fields = swap_chain_field::kForNoTearing;
    EXPECT_EQ(Object().SetDeviceFullScreen(device), InvalidArgument);
}

TEST_F(D3D9Presentation, FullScreenFlipsAtTheDisplaysRate) {
    D3DDISPLAYMODE display{};
    ASSERT_EQ(VD3D9Base::Instance()->GetDirect3D()->GetAdapterDisplayMode(Object().GetAdapter(), &display), S_OK);
    // Reads the parameters anew each time, since each change of the description goes into them
    // before any reset.
    const auto expectScreen = [&](BOOL windowed, D3DSWAPEFFECT effect, UINT rate) {
        const D3DPRESENT_PARAMETERS& parameters = Object().GetPresentParameters();
        EXPECT_EQ(parameters.Windowed, windowed);
        EXPECT_EQ(parameters.SwapEffect, effect);
        EXPECT_EQ(parameters.FullScreen_RefreshRateInHz, rate);
    };

    VD3DSwapChainDesc device = {.fields = swap_chain_field::kForFullScreen,
                                .noTearing = V_NO_TEARING_BASIC,
                                .windowed = 0,
                                .scanLineOrdering = VD3DSwapChainDesc::kInterlaced,
                                .refreshRate = V_DEFAULT};
    EXPECT_EQ(Object().SetDeviceFullScreen(device), Ok);
    // A refresh rate of `V_DEFAULT` is replaced by that of the current display mode.
    expectScreen(FALSE, D3DSWAPEFFECT_FLIP, display.RefreshRate);
    EXPECT_EQ(Object().GetPresentParameters().PresentationInterval, DWORD{D3DPRESENT_INTERVAL_DEFAULT});
    // Only the extended interface knows the scan-line ordering.
    EXPECT_EQ(Object().IsDisplayProgressive(), !Object().IsExtended());

    device.scanLineOrdering = VD3DSwapChainDesc::kProgressive;
    device.refreshRate = 50;
    EXPECT_EQ(Object().SetDeviceFullScreen(device), Ok);
    // A rate that is given goes through as it is, whatever the display runs at.
    expectScreen(FALSE, D3DSWAPEFFECT_FLIP, 50);
    EXPECT_TRUE(Object().IsDisplayProgressive());

    device.windowed = 1;
    device.scanLineOrdering = V_DEFAULT;
    EXPECT_EQ(Object().SetDeviceFullScreen(device), Ok);
    // The description still carries a rate of 50, but a window must have 0: Direct3D refuses any
    // other rate for a windowed device.
    expectScreen(TRUE, D3DSWAPEFFECT_COPY, 0);

    // The `true` takes the device to full screen along with the new interval. The rate is the
    // display's again, so the 50 from before has not been kept.
    EXPECT_EQ(Object().SetDeviceNoTearingMode(V_NO_TEARING_EVERY_2_BLANKS, true), Ok);
    expectScreen(FALSE, D3DSWAPEFFECT_FLIP, display.RefreshRate);
    EXPECT_EQ(Object().GetPresentParameters().PresentationInterval, DWORD{D3DPRESENT_INTERVAL_TWO});
}

TEST_F(D3D9Presentation, KeepsASwapChainForEachWindow) {
    ASSERT_EQ(Object().CreateSwapChain(wanted_), Ok);
    // A bare pointer, kept only to be compared: a resize to the same size must leave the swap
    // chain as it is.
    IDirect3DSwapChain9* first = Object().GetSwapChainPtr(window_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Described().BackBufferWidth, 64u);
    EXPECT_EQ(Object().ResizeSwapChain(wanted_), Ok);
    EXPECT_EQ(Object().GetSwapChainPtr(window_), first);
    EXPECT_EQ(Object().Present(nullptr, nullptr, window_, nullptr), S_OK);

    // Making it again resizes it, and the entry keeps its value.
    VD3DSwapChainDesc smaller = wanted_;
    // Both values differ from the entry's, but only the size is taken over. The width becomes 32
    // while the user value stays 77.
    smaller.width = 32;
    smaller.userValue = 5;
    EXPECT_EQ(Object().CreateSwapChain(smaller), Ok);
    EXPECT_EQ(Described().BackBufferWidth, 32u);
    EXPECT_EQ(Object().FindSwapChain(window_)->userValue, 77u);

    // Width and height are left out, and the fields say so. The swap chain must keep its 32 and
    // not take a size of 0.
    VD3DSwapChainDesc blanks = {.fields = swap_chain_field::kForNoTearing,
                                .window = window_,
                                .noTearing = V_NO_TEARING_EVERY_2_BLANKS,
                                .windowed = 1};
    EXPECT_EQ(Object().SetNoTearing(blanks), Ok);
    EXPECT_EQ(Described().BackBufferWidth, 32u);
    EXPECT_EQ(Object().GetSwapChainRealVSyncInterval(window_),
              Object().NoTearingValueToInterval(V_NO_TEARING_EVERY_2_BLANKS));
    EXPECT_EQ(Object().Present(nullptr, nullptr, window_, nullptr), S_OK);

    EXPECT_EQ(Object().ReleaseSwapChain(window_), Ok);
    EXPECT_EQ(Object().GetSwapChainPtr(window_), nullptr);
    // A window without a swap chain has nothing to wait for, so the answer is immediate and not an
    // error.
    EXPECT_EQ(Object().GetSwapChainRealVSyncInterval(window_), DWORD{D3DPRESENT_INTERVAL_IMMEDIATE});
    EXPECT_EQ(Object().ResizeSwapChain(wanted_), NoSwapChain);
    // Releasing what is no longer there succeeds, while resizing it does not.
    EXPECT_EQ(Object().ReleaseSwapChain(window_), Ok);

    VD3DSwapChainDesc broken = wanted_;
    broken.height = 0;
    EXPECT_EQ(Object().CreateSwapChain(broken), InvalidArgument);
    broken = wanted_;
    // The tag marks a description as valid. With 0 in it, none of the three calls accepts the
    // description, even though its size is right.
    broken.tag = 0;
    EXPECT_EQ(Object().CreateSwapChain(broken), InvalidArgument);
    EXPECT_EQ(Object().ResizeSwapChain(broken), InvalidArgument);
    EXPECT_EQ(Object().SetNoTearing(broken), InvalidArgument);
    // Gives `ReleaseAllSwapChains` something to release; the window had no swap chain left at this
    // point.
    EXPECT_EQ(Object().CreateSwapChain(wanted_), Ok);
    EXPECT_EQ(Object().ReleaseAllSwapChains(), Ok);
    EXPECT_EQ(Object().GetSwapChainPtr(window_), nullptr);
}

TEST_F(D3D9Presentation, AnUnreadableRasterEndsTheWait) {
    // Lasts for all polls of the test. A wait that kept trying until a read succeeded would never
    // return.
    sim::FailD3D9Call(sim::D3D9Call::GetRasterStatus, D3DERR_INVALIDCALL, {.count = sim::FaultSchedule::kForEver});
    for (const std::int64_t blanks :
         {V_NO_TEARING_EVERY_2_BLANKS, V_NO_TEARING_EVERY_3_BLANKS, V_NO_TEARING_EVERY_4_BLANKS}) {
        VD3DSwapChainDesc waiting = wanted_;
        waiting.noTearing = blanks;
        ASSERT_EQ(Object().CreateSwapChain(waiting), Ok);
        D3DRASTER_STATUS raster{};
        // Proves that the fault reaches the swap chain's own call, so the presentation below
        // really meets an unreadable raster.
        EXPECT_EQ(Object().GetSwapChainPtr(window_)->GetRasterStatus(&raster), D3DERR_INVALIDCALL);
        EXPECT_EQ(Object().Present(nullptr, nullptr, window_, nullptr), S_OK) << std::hex << blanks;
        EXPECT_EQ(Object().ReleaseSwapChain(window_), Ok);
    }
}

/// Answers the raster polls of every swap chain from a script while it lives, '#' inside a vertical blank, '-' outside
/// and '2' for a flag that a driver gives as neither FALSE nor TRUE; past its end the raster cannot be read, which ends
/// any wait. Notes how many polls came before the last presentation of a swap chain.
class ScriptedRaster {
public:
    // Installs both hooks once and starts the counts anew. The script is only viewed, so its text
    // must outlive this object; the tests pass literals. A count of -1 before the presentation
    // means that there has been none.
    ScriptedRaster(IDirect3DSwapChain9* sample, std::string_view script) {
        [[maybe_unused]] static const bool installed =
            (Raster::Install(sample, Poll), Presentation::Install(sample, Present), true);
        script_ = script;
        polls_ = 0;
        pollsBeforePresent_ = -1;
    }
    // Without a script the hooks pass polls on to the real raster again. The counts remain and can
    // still be read.
    ~ScriptedRaster() { script_ = std::nullopt; }
    ScriptedRaster(const ScriptedRaster&) = delete;
    ScriptedRaster& operator=(const ScriptedRaster&) = delete;

    static int Polls() { return polls_; }
    static int PollsBeforePresent() { return pollsBeforePresent_; }

private:
    using Raster = sim::ComHook<&IDirect3DSwapChain9::GetRasterStatus, ScriptedRaster>;
    using Presentation = sim::ComHook<&IDirect3DSwapChain9::Present, ScriptedRaster>;

    static HRESULT STDMETHODCALLTYPE Poll(IDirect3DSwapChain9* swapChain, D3DRASTER_STATUS* status) {
        if (!script_)
            return Raster::CallReal(swapChain, status);
        // The end of the script is checked before the count goes up, so `Polls` never exceeds the
        // script's length.
        if (static_cast<std::size_t>(polls_) >= script_->size())
            return D3DERR_INVALIDCALL;
        // Neither 0 nor 1: a comparison with `TRUE` and one with `FALSE` both find it different,
        // which shows which of them the code uses.
        constexpr BOOL kNeither = 2;
        const char poll = (*script_)[polls_++];
        *status = {.InVBlank = poll == '#' ? TRUE : poll == '2' ? kNeither : FALSE, .ScanLine = 0};
        return D3D_OK;
    }

    static HRESULT STDMETHODCALLTYPE Present(IDirect3DSwapChain9* swapChain, const RECT* source,
                                             const RECT* destination, HWND window, const RGNDATA* dirty, DWORD flags) {
        // Overwritten by each presentation, so the last one counts.
        pollsBeforePresent_ = polls_;
        return Presentation::CallReal(swapChain, source, destination, window, dirty, flags);
    }

    // No script and an empty one differ: without one the real raster answers, while an empty one
    // fails the first poll.
    static inline std::optional<std::string_view> script_;
    static inline int polls_ = 0;
    static inline int pollsBeforePresent_ = -1;
};

TEST_F(D3D9Presentation, WaitsForTheDevicesNumberOfBlanksThenForTheBlankToEnd) {
    // The device's and the swap chain's modes are set apart, so that a row can show which of them
    // decides how many blanks go by.
    struct Row {
        std::int64_t device;
        std::int64_t swapChain;
        std::string_view raster;
        int beforePresent; // the poll that finds the blank to present in
        int polls;         // and the one that finds it over
    };
    // In the second row poll 2 begins the first blank, poll 4 leaves it, poll 6 begins the second,
    // where the presentation happens, and poll 7 finds it over. In the third, blanks begin at
    // polls 1, 4, 7 and 10. In the last, the 2 at poll 2 begins a blank, the 2 at poll 4 ends it,
    // and poll 5 begins the next.
    constexpr Row kRows[] = {
        // The swap chain's three blanks do not count: an immediate device waits for the next blank.
        {V_DISABLE, V_NO_TEARING_EVERY_3_BLANKS, "--##--##--##--", 3, 5},
        // The blank that the first poll meets is left before the second one begins.
        {V_NO_TEARING_EVERY_2_BLANKS, V_NO_TEARING_EVERY_2_BLANKS, "-##--#-#--", 6, 7},
        // A call inside a blank counts it as the first of four; the blank presented in lasts three polls.
        {V_NO_TEARING_EVERY_4_BLANKS, V_NO_TEARING_EVERY_2_BLANKS, "##-#--##-###-#--", 10, 13},
        // Any flag but FALSE begins a blank, and any but TRUE ends it.
        {V_NO_TEARING_EVERY_2_BLANKS, V_NO_TEARING_EVERY_2_BLANKS, "-2#2#--", 5, 6},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.raster);
        // Takes effect for the wait at once; no reset is needed between this line and the
        // presentation.
        ASSERT_EQ(Object().SetDeviceNoTearingMode(row.device, false), Ok);
        VD3DSwapChainDesc waiting = wanted_;
        waiting.noTearing = row.swapChain;
        ASSERT_EQ(Object().CreateSwapChain(waiting), Ok);
        {
            // Made only once the swap chain exists, which it needs as a sample, and just before
            // the presentation, so that it counts the polls of this one call.
            const ScriptedRaster raster(Object().GetSwapChainPtr(window_), row.raster);
            EXPECT_EQ(Object().Present(nullptr, nullptr, window_, nullptr), S_OK);
            EXPECT_EQ(ScriptedRaster::PollsBeforePresent(), row.beforePresent);
            EXPECT_EQ(ScriptedRaster::Polls(), row.polls);
        }
        EXPECT_EQ(Object().ReleaseSwapChain(window_), Ok);
    }
}

TEST_F(D3D9Presentation, DrawsASurfaceIntoAWindow) {
    const Surface surface = Make(kInVideoMemory | kBgr32);
    ASSERT_EQ(HeldClear(surface, kHostRed), Ok);
    // Without waiting, the device presents its own back buffer in the window.
    const DisplayRect corner = {0, 0, 4, 3};
    ASSERT_EQ(Object().CreateSwapChain(wanted_), Ok);
    EXPECT_EQ(Object().Copy(*surface, window_, &corner, &corner, {}), Ok);
    // The last texel of the corner that counts as inside even if its right and bottom edges did
    // not belong to it.
    EXPECT_EQ(Texel(DeviceBackBuffer(), 3, 2), 0xFF0000u);

    // A swap chain that waits shows what the copy leaves of it in white.
    VD3DSwapChainDesc basic = {
        .fields = swap_chain_field::kForNoTearing, .window = window_, .noTearing = V_NO_TEARING_BASIC, .windowed = 1};
    ASSERT_EQ(Object().SetNoTearing(basic), Ok);
    EXPECT_EQ(Object().Copy(*surface, window_, nullptr, &corner, {}), Ok);
    EXPECT_EQ(Texel(ChainBackBuffer(), 1, 1), 0xFF0000u);
    // Far outside the corner, so only the clearing can have given it its colour.
    EXPECT_EQ(Texel(ChainBackBuffer(), 30, 30), 0xFFFFFFu);

    // The format of this surface cannot be drawn this way, and the copy says so without touching
    // the window.
    EXPECT_EQ(Object().Copy(*Make(kInVideoMemory | kMono8), window_, nullptr, nullptr, {}), NotAvailable);
    // A loss that comes while the source is looked at ends the copy before it draws.
    ComFault<&IDirect3DDevice9::TestCooperativeLevel>::Arm(Object().GetDevice(), D3DERR_DEVICELOST, 1);
    EXPECT_EQ(Object().Copy(*Make(kInVideoMemory | kBgr32), window_, nullptr, &corner, {}), Lost);
    // Still the red of the copy before, so the one that met the loss has not drawn over it.
    EXPECT_EQ(Texel(ChainBackBuffer(), 1, 1), 0xFF0000u);
    // Comes last, since nothing can be drawn after it.
    EXPECT_EQ(Object().ReleaseDevice(), Ok);
    EXPECT_EQ(Object().Copy(*surface, window_, nullptr, nullptr, {}), NoDisplayObject);
}

TEST_F(D3D9Presentation, OnlyACopyThatLeavesPartOfTheBackBufferClearsIt) {
    const Surface surface = Make(kInVideoMemory | kBgr32);
    ASSERT_EQ(Object().CreateSwapChain(wanted_), Ok);
    VD3DSwapChainDesc basic = {
        .fields = swap_chain_field::kForNoTearing, .window = window_, .noTearing = V_NO_TEARING_BASIC, .windowed = 1};
    // Makes the swap chain wait. A copy that does not wait would go to the device's own back
    // buffer, whose size is another one.
    ASSERT_EQ(Object().SetNoTearing(basic), Ok);
    const D3DSURFACE_DESC backBuffer = DescriptionOf(*ChainBackBuffer().Get());
    const auto width = static_cast<std::int64_t>(backBuffer.Width);
    const auto height = static_cast<std::int64_t>(backBuffer.Height);
    // A clear that fails tells whether there was one.
    const struct {
        std::optional<DisplayRect> to;
        DisplayStatus status;
    } cases[] = {
        {std::nullopt, Ok},
        {DisplayRect{0, 0, width - 1, height - 1}, Ok},
        {DisplayRect{0, 0, width - 2, height - 1}, Failed},
        {DisplayRect{0, 0, width - 1, height - 2}, Failed},
        {DisplayRect{1, 0, width, height}, Failed},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.to ? row.to->right : -1);
        ComFault<&IDirect3DDevice9::Clear>::Arm(Object().GetDevice(), E_FAIL);
        EXPECT_EQ(Object().Copy(*surface, window_, nullptr, row.to ? &*row.to : nullptr, {}), row.status);
        // Rows that do not clear never use the fault up. Left armed, it would strike a clear in a
        // later row or test.
        ComFault<&IDirect3DDevice9::Clear>::Disarm();
    }
}

TEST_F(D3D9Presentation, ASubSurfaceShowsOnlyItsOwnArea) {
    const Surface surface = Painted(kInVideoMemory | kBgr32, "abcd/efgh/ijkl");
    // One row of two texels, beginning at column 1 of row 1: the letters f and g.
    const Surface part = surface->CreateSubSurface(1, 1, 2, 1);
    // The surface has to be held for reading while it is copied. The status starts as `Failed`, so
    // a callback that never ran cannot pass for a success.
    const auto shown = [&](const Surface& source, const DisplayRect* from) {
        DisplayStatus status = Failed;
        Holding(source, LockKind::Gpu, LockLevel::Read,
                [&] { status = Object().Copy(*source, window_, from, nullptr, {}); });
        return status;
    };
    // Without a swap chain, the copy fills the device's whole back buffer.
    const D3DSURFACE_DESC backBuffer = DescriptionOf(*DeviceBackBuffer().Get());
    // Coordinates of the last texel. The picture is stretched over the whole buffer, so its
    // corners show the first and the last letter of the source.
    const int right = static_cast<int>(backBuffer.Width) - 1;
    const int bottom = static_cast<int>(backBuffer.Height) - 1;
    EXPECT_EQ(shown(surface, nullptr), Ok);
    EXPECT_EQ(Texel(DeviceBackBuffer(), 0, 0), 'a' * kEveryColourByte);
    // The letter l is 0x6C, so the texel reads 0x6C6C6C.
    EXPECT_EQ(Texel(DeviceBackBuffer(), right, bottom), 'l' * kEveryColourByte);
    EXPECT_EQ(shown(part, nullptr), Ok);
    EXPECT_EQ(Texel(DeviceBackBuffer(), 0, 0), 'f' * kEveryColourByte);
    EXPECT_EQ(Texel(DeviceBackBuffer(), right, bottom), 'g' * kEveryColourByte);

    // A rectangle that reaches before the surface would show its neighbours.
    for (const DisplayRect before : {DisplayRect{-1, 0, 1, 1}, DisplayRect{0, -1, 1, 1}})
        EXPECT_EQ(shown(part, &before), BadParameter2);
    // The first rectangle would have begun with the e to the left, the second with the b above.
    // The f shows that neither was drawn.
    EXPECT_EQ(Texel(DeviceBackBuffer(), 0, 0), 'f' * kEveryColourByte);
}

} // namespace
} // namespace test
