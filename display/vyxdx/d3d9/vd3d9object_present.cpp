/*
 * Manages how frames reach the screen: it translates between no-tearing values and Direct3D
 * intervals, keeps one swap chain entry per window and presents them. A requested mode is turned
 * into an interval the device offers, and CreateSwapChain stores that interval in the window's
 * entry, where Present finds it later. Resizing a chain or changing its no-tearing mode means
 * releasing it and creating it again from a completed description. Changes to the device's own
 * mode are written to presentParameters_ and flagged in resetPending_ rather than applied at once.
 * For intervals of two to four blanks, Present polls the raster status itself.
 */
#include "display/vyxdx/d3d9/vd3d9object.h"

#include "display/vyxdx/d3dbase/vd3dswapchain.h"
#include "host/constants_application.h"
#include "host/constants_common.h"

namespace {

constexpr DWORD kImmediate = D3DPRESENT_INTERVAL_IMMEDIATE;

/// The intervals for which `Present` waits itself.
constexpr bool IsWaitedFor(DWORD interval) {
    return interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
           interval == D3DPRESENT_INTERVAL_FOUR;
}

struct IntervalRow {
    DWORD interval;
    std::int64_t noTearing;
};

// The immediate interval has no row, so IntervalToNoTearingValue answers V_DISABLE for it and for
// any other interval not listed.
constexpr IntervalRow kIntervals[] = {
    {D3DPRESENT_INTERVAL_DEFAULT, V_NO_TEARING_BASIC},       {D3DPRESENT_INTERVAL_ONE, V_NO_TEARING_ADVANCED},
    {D3DPRESENT_INTERVAL_TWO, V_NO_TEARING_EVERY_2_BLANKS},  {D3DPRESENT_INTERVAL_THREE, V_NO_TEARING_EVERY_3_BLANKS},
    {D3DPRESENT_INTERVAL_FOUR, V_NO_TEARING_EVERY_4_BLANKS},
};

D3DSCANLINEORDERING ScanLineOrderingOf(std::int64_t value) {
    switch (value) {
    case VD3DSwapChainDesc::kInterlaced:
        return D3DSCANLINEORDERING_INTERLACED;
    case VD3DSwapChainDesc::kProgressive:
        return D3DSCANLINEORDERING_PROGRESSIVE;
    default:
        return D3DSCANLINEORDERING_UNKNOWN;
    }
}

// Intervals other than two, three and four count as a single blank.
unsigned BlanksOfInterval(DWORD interval) {
    switch (interval) {
    case D3DPRESENT_INTERVAL_TWO:
        return 2;
    case D3DPRESENT_INTERVAL_THREE:
        return 3;
    case D3DPRESENT_INTERVAL_FOUR:
        return 4;
    default:
        return 1;
    }
}

/// The raster's vertical-blank flag as the driver gives it; nothing when the status cannot be read, which ends a wait.
/// A blank begins with any value but FALSE, and lasts while the flag is exactly TRUE.
std::optional<BOOL> VerticalBlankFlag(IDirect3DSwapChain9& swapChain) {
    // Both wait loops call this without pause, so the rest of the time slice is offered to other
    // threads on each poll.
    Sleep(0);
    D3DRASTER_STATUS status{};
    if (FAILED(swapChain.GetRasterStatus(&status)))
        return std::nullopt;
    return status.InVBlank;
}

} // namespace

// Without the ability to read the scan line the device counts as supporting no mode at all.
// Otherwise the basic mode is given, joined by the advanced one when the device offers an interval
// of one blank; callers test single bits of the result.
std::int64_t VD3D9Object::GetDeviceSupportedNoTearingMode() const {
    TracedCall trace("VD3D9Object::GetDeviceSupportedNoTearingMode");
    if (!(caps_.Caps & D3DCAPS_READ_SCANLINE))
        return trace.Exit(std::int64_t{0});
    const bool everyBlank = caps_.PresentationIntervals & D3DPRESENT_INTERVAL_ONE;
    return trace.Exit(everyBlank ? V_NO_TEARING_BASIC | V_NO_TEARING_ADVANCED : V_NO_TEARING_BASIC);
}

// Maps a no-tearing value to an interval the device can honour. On a device that offers one and
// two blanks but not three, V_NO_TEARING_EVERY_3_BLANKS gives D3DPRESENT_INTERVAL_DEFAULT. An
// unknown value is traced and treated as immediate.
DWORD VD3D9Object::NoTearingValueToInterval(std::int64_t value) const {
    TracedCall trace("VD3D9Object::NoTearingValueToInterval");
    trace.Value(value);
    const bool advanced = GetDeviceSupportedNoTearingMode() & V_NO_TEARING_ADVANCED;
    // An interval that the device lacks falls back to waiting for the next blank.
    const auto ifOffered = [&](DWORD interval) {
        // An interval of one needs no second look at the caps, since the advanced mode is reported
        // just when that interval is offered.
        return advanced && (interval == D3DPRESENT_INTERVAL_ONE || (caps_.PresentationIntervals & interval))
                   ? interval
                   : D3DPRESENT_INTERVAL_DEFAULT;
    };
    switch (value) {
    case V_DISABLE:
    // V_DEFAULT means no waiting here, the same as V_DISABLE.
    case V_DEFAULT:
        return trace.Exit(kImmediate);
    case V_ENABLE:
    case V_NO_TEARING_BASIC:
        return trace.Exit(DWORD{D3DPRESENT_INTERVAL_DEFAULT});
    case V_NO_TEARING_ADVANCED:
    case V_NO_TEARING_402712:
    case V_NO_TEARING_EVERY_BLANK:
        return trace.Exit(ifOffered(D3DPRESENT_INTERVAL_ONE));
    case V_NO_TEARING_EVERY_2_BLANKS:
        return trace.Exit(ifOffered(D3DPRESENT_INTERVAL_TWO));
    case V_NO_TEARING_EVERY_3_BLANKS:
        return trace.Exit(ifOffered(D3DPRESENT_INTERVAL_THREE));
    case V_NO_TEARING_EVERY_4_BLANKS:
        return trace.Exit(ifOffered(D3DPRESENT_INTERVAL_FOUR));
    default:
        TraceDisplayError("Invalid V_NO_TEARING control value");
        return trace.Exit(kImmediate);
    }
}

// Not an exact inverse of NoTearingValueToInterval: several values share one interval, so
// V_NO_TEARING_EVERY_BLANK, once stored as an interval of one, reads back as
// V_NO_TEARING_ADVANCED.
std::int64_t VD3D9Object::IntervalToNoTearingValue(DWORD interval) {
    for (const auto& row : kIntervals) {
        if (row.interval == interval)
            return row.noTearing;
    }
    return V_DISABLE;
}

std::int64_t VD3D9Object::GetDeviceNoTearingMode() const {
    TracedCall trace("VD3D9Object::GetDeviceNoTearingMode");
    return trace.Exit(IntervalToNoTearingValue(presentParameters_.PresentationInterval));
}

DisplayStatus VD3D9Object::SetDeviceNoTearingMode(std::int64_t mode, bool fullScreen) {
    TracedCall trace("VD3D9Object::SetDeviceNoTearingMode", trace_category::kDevice);
    trace.Value(mode);
    trace.Value(fullScreen);
    if (GetDeviceNoTearingMode() == mode)
        return trace.Exit(DisplayStatus::Ok);
    const DWORD kept = presentParameters_.PresentationInterval;
    presentParameters_.PresentationInterval = NoTearingValueToInterval(mode);
    // Different values can mean the same interval. With an immediate device the current mode reads
    // V_DISABLE, so a request for V_DEFAULT passes the test above, yet it yields the immediate
    // interval again and no reset is asked for.
    if (presentParameters_.PresentationInterval != kept) {
        resetPending_ = true;
        presentParameters_.Windowed = !fullScreen;
        // Direct3D 9 requires a refresh rate of zero for a windowed device, so the display's rate
        // is used in full screen alone.
        presentParameters_.FullScreen_RefreshRateInHz = fullScreen ? displayMode_.RefreshRate : 0;
        presentParameters_.SwapEffect = fullScreen ? D3DSWAPEFFECT_FLIP : D3DSWAPEFFECT_COPY;
    }
    return trace.Exit(DisplayStatus::Ok);
}

// Takes the device's window state, interval and refresh rate from the description and always asks
// for a reset, even if nothing differs. The description must carry the fields in kForFullScreen.
DisplayStatus VD3D9Object::SetDeviceFullScreen(VD3DSwapChainDesc& description) {
    TracedCall trace("VD3D9Object::SetDeviceFullScreen", trace_category::kDevice);
    if (!description.Has(swap_chain_field::kForFullScreen))
        return trace.Exit(DisplayStatus::InvalidArgument);
    presentParameters_.PresentationInterval = NoTearingValueToInterval(description.noTearing);
    resetPending_ = true;
    presentParameters_.Windowed = description.windowed != 0;
    if (description.windowed) {
        presentParameters_.SwapEffect = D3DSWAPEFFECT_COPY;
        presentParameters_.FullScreen_RefreshRateInHz = 0;
    } else {
        presentParameters_.SwapEffect = D3DSWAPEFFECT_FLIP;
        // V_DEFAULT keeps the refresh rate of the current display mode; any other value is taken
        // as the rate in hertz.
        presentParameters_.FullScreen_RefreshRateInHz = description.refreshRate == V_DEFAULT
                                                            ? displayMode_.RefreshRate
                                                            : static_cast<UINT>(description.refreshRate);
        // An explicit scan line order is stored and the method ends without UpdateDisplayMode;
        // that call is made when the order is left at V_DEFAULT, windowed or not.
        if (description.scanLineOrdering != V_DEFAULT) {
            displayModeEx_.ScanLineOrdering = ScanLineOrderingOf(description.scanLineOrdering);
            return trace.Exit(DisplayStatus::Ok);
        }
    }
    if (description.scanLineOrdering == V_DEFAULT)
        return trace.Exit(UpdateDisplayMode());
    return trace.Exit(DisplayStatus::Ok);
}

IDirect3DSwapChain9* VD3D9Object::GetSwapChainPtr(HWND window) {
    TracedCall trace("VD3D9Object::GetSwapChainPtr", trace_category::kDevice);
    return trace.Exit(FindSwapChainAs<IDirect3DSwapChain9>(window));
}

// Gives the interval that was asked for, which may differ from the one Direct3D was given: a chain
// made for two blanks is immediate to Direct3D but still reports two here. A window without an
// entry reports immediate.
DWORD VD3D9Object::GetSwapChainRealVSyncInterval(HWND window) {
    TracedCall trace("VD3D9Object::GetSwapChainRealVSyncInterval", trace_category::kDevice);
    trace.Value(window);
    const VD3DSwapChainEntry* entry = FindSwapChain(window);
    return trace.Exit(entry ? static_cast<DWORD>(entry->interval) : kImmediate);
}

DisplayStatus VD3D9Object::CreateSwapChain(VD3DSwapChainDesc& description) {
    TracedCall trace("VD3D9Object::CreateSwapChain", trace_category::kDevice);
    trace.Value(description.window);
    if (!description.IsCompleteForCreation())
        return trace.Exit(DisplayStatus::InvalidArgument);
    // An existing chain is resized instead. ResizeSwapChain may call back into this method, but it
    // releases the chain first, so the second call finds none and creates it.
    if (GetSwapChainPtr(description.window))
        return trace.Exit(ResizeSwapChain(description));

    const DWORD interval = NoTearingValueToInterval(description.noTearing);
    ComPtr<IDirect3DSwapChain9> swapChain;
    if (const auto status = MakeSwapChain(description, interval, swapChain); Failed(status))
        return trace.Exit(status);
    // The entry is added after creation has succeeded, so a failure leaves none behind. It keeps
    // the full interval, from which Present learns that it has to wait.
    AddSwapChain(description, std::move(swapChain), interval);
    return trace.Exit(DisplayStatus::Ok);
}

// Creates an additional chain for a windowed description and fetches the device's own first chain
// for a full-screen one. The pointer passed in lets go of whatever it held, and the caller
// registers the result.
DisplayStatus VD3D9Object::MakeSwapChain(const VD3DSwapChainDesc& description, DWORD interval,
                                         ComPtr<IDirect3DSwapChain9>& swapChain) {
    TracedCall trace("VD3D9Object::MakeSwapChain", trace_category::kDevice);
    if (!device_)
        return trace.Exit(DisplayStatus::NoDisplayObject);
    HRESULT result;
    if (description.windowed) {
        const bool immediate = description.noTearing == V_DEFAULT || description.noTearing == V_DISABLE;
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = static_cast<UINT>(description.width);
        parameters.BackBufferHeight = static_cast<UINT>(description.height);
        parameters.BackBufferFormat = displayMode_.Format;
        parameters.BackBufferCount = 1;
        // The choice follows the requested value and not the interval handed to Direct3D: a chain
        // for every second blank flips, although its presentation interval is immediate.
        parameters.SwapEffect = immediate ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_FLIP;
        parameters.hDeviceWindow = description.window;
        parameters.Windowed = TRUE;
        // Direct3D is not asked to wait for more than one blank; `Present` does that.
        parameters.PresentationInterval = IsWaitedFor(interval) ? kImmediate : interval;
        result = device_->CreateAdditionalSwapChain(&parameters, swapChain.ReleaseAndGetAddressOf());
    } else {
        // Direct3D 9 does not create additional chains on a full-screen device, so the device's
        // own chain serves the window.
        result = device_->GetSwapChain(0, swapChain.ReleaseAndGetAddressOf());
    }
    return trace.Exit(SwapChainStatus(trace, result));
}

DisplayStatus VD3D9Object::ReleaseSwapChain(HWND window) {
    TracedCall trace("VD3D9Object::ReleaseSwapChain", trace_category::kDevice);
    trace.Value(window);
    // Taking the node out of the map removes the entry whatever the outcome, and it is destroyed
    // when the method returns. A window without an entry counts as success; an entry with an empty
    // chain pointer counts as failure.
    const auto node = swapChains_.extract(window);
    return trace.Exit(node && !node.mapped().swapChain ? DisplayStatus::Failed : DisplayStatus::Ok);
}

DisplayStatus VD3D9Object::ReleaseAllSwapChains() {
    TracedCall trace("VD3D9Object::ReleaseAllSwapChains", trace_category::kDevice);
    // The first entry is looked up afresh on each pass, because ReleaseSwapChain has removed the
    // previous one. The first failure stops the loop and leaves the remaining entries in place.
    while (!swapChains_.empty()) {
        if (Failed(ReleaseSwapChain(swapChains_.begin()->first)))
            return trace.Exit(DisplayStatus::Failed);
    }
    return trace.Exit(DisplayStatus::Ok);
}

HRESULT VD3D9Object::ReadSwapChainParameters(HWND window, D3DPRESENT_PARAMETERS& parameters) {
    IDirect3DSwapChain9* swapChain = GetSwapChainPtr(window);
    return swapChain ? swapChain->GetPresentParameters(&parameters) : E_FAIL;
}

// Recreates the window's chain at the size in the description, keeping its interval and user
// value. The caller's description is changed: the fields it did not need to give are filled in
// from the old chain.
DisplayStatus VD3D9Object::ResizeSwapChain(VD3DSwapChainDesc& description) {
    TracedCall trace("VD3D9Object::ResizeSwapChain", trace_category::kDevice);
    trace.Value(description.window);
    if (!description.Has(swap_chain_field::kForResizing))
        return trace.Exit(DisplayStatus::InvalidArgument);
    const VD3DSwapChainEntry* entry = FindSwapChain(description.window);
    if (!entry) {
        const HMONITOR ownMonitor = base_->GetDirect3D()->GetAdapterMonitor(adapter_);
        return trace.Exit(MissingSwapChainStatus(description.window, ownMonitor, MONITOR_DEFAULTTONULL));
    }

    D3DPRESENT_PARAMETERS current{};
    const HRESULT result = ReadSwapChainParameters(description.window, current);
    if (FAILED(result))
        return trace.Exit(SwapChainStatus(trace, result));
    // An unchanged size keeps the chain and leaves the description as it was.
    if (current.BackBufferWidth == description.width && current.BackBufferHeight == description.height)
        return trace.Exit(DisplayStatus::Ok);

    description.fields |= swap_chain_field::kNoTearing | swap_chain_field::kUserValue | swap_chain_field::kWindowed;
    // The interval goes through a no-tearing value because CreateSwapChain takes one: two blanks
    // become V_NO_TEARING_EVERY_2_BLANKS and are turned back into two there.
    description.noTearing = IntervalToNoTearingValue(static_cast<DWORD>(entry->interval));
    description.userValue = entry->userValue;
    description.windowed = presentParameters_.Windowed;
    // Everything needed from the entry must be copied before this call, which destroys it. If
    // creation then fails, the old chain is already gone and the window has none.
    const DisplayStatus released = ReleaseSwapChain(description.window);
    return trace.Exit(Failed(released) ? released : CreateSwapChain(description));
}

// A Direct3D 9 chain gets its interval when it is made, so a new mode means a new chain, here with
// the old size and user value. A window without a chain reports success, and the mode is not
// remembered for it.
DisplayStatus VD3D9Object::SetNoTearing(VD3DSwapChainDesc& description) {
    TracedCall trace("VD3D9Object::SetNoTearing", trace_category::kDevice);
    if (!description.Has(swap_chain_field::kForNoTearing))
        return trace.Exit(DisplayStatus::InvalidArgument);
    const VD3DSwapChainEntry* entry = FindSwapChain(description.window);
    if (!entry)
        return trace.Exit(DisplayStatus::Ok);

    D3DPRESENT_PARAMETERS current{};
    const HRESULT result = ReadSwapChainParameters(description.window, current);
    if (FAILED(result))
        return trace.Exit(SwapChainStatus(trace, result));
    description.fields |= swap_chain_field::kSize | swap_chain_field::kUserValue;
    description.width = current.BackBufferWidth;
    description.height = current.BackBufferHeight;
    description.userValue = entry->userValue;
    const DisplayStatus released = ReleaseSwapChain(description.window);
    return trace.Exit(Failed(released) ? released : CreateSwapChain(description));
}

// Returns at the start of the last blank asked for. With two blanks it waits for the first to
// begin, lets it end, waits for the second and returns inside it. A blank already under way counts
// as the first; an unreadable raster status ends the wait early.
void VD3D9Object::WaitForVBlankStart(IDirect3DSwapChain9& swapChain, unsigned blanks) {
    for (unsigned seen = 0; seen < blanks; ++seen) {
        std::optional<BOOL> flag;
        while ((flag = VerticalBlankFlag(swapChain)) && *flag == FALSE) {
        }
        if (!flag)
            return;
        // The last blank is the one to present in.
        if (seen + 1 == blanks)
            return;
        while ((flag = VerticalBlankFlag(swapChain)) && *flag == TRUE) {
        }
        if (!flag)
            return;
    }
}

// Run after presenting, so that the next WaitForVBlankStart cannot count the blank just used a
// second time.
void VD3D9Object::WaitForVBlankEnd(IDirect3DSwapChain9& swapChain) {
    std::optional<BOOL> flag;
    while ((flag = VerticalBlankFlag(swapChain)) && *flag == TRUE) {
    }
}

// A chain with a waiting interval presents its own buffer; an immediate chain, or a window without
// one, goes through the device. With neither chain nor device the result stays E_POINTER.
HRESULT VD3D9Object::Present(const RECT* sourceRect, const RECT* destinationRect, HWND window,
                             const RGNDATA* dirtyRegion) {
    TracedCall trace("VD3D9Object::Present", trace_category::kDevice);
    trace.Value(window);
    HRESULT result = E_POINTER;
    IDirect3DSwapChain9* swapChain = GetSwapChainPtr(window);
    const DWORD interval = GetSwapChainRealVSyncInterval(window);
    if (swapChain && interval != kImmediate) {
        const bool wait = IsWaitedFor(interval);
        if (wait)
            WaitForVBlankStart(*swapChain, BlanksOfInterval(presentParameters_.PresentationInterval));
        // The rectangles and region passed in are not used here: DrawIntoWindow has already placed
        // the picture, so the whole buffer is shown.
        result = swapChain->Present(nullptr, nullptr, window, nullptr, 0);
        if (wait)
            WaitForVBlankEnd(*swapChain);
    } else if (swapChain && device_) {
        // A full-screen device shows the whole back buffer.
        const bool windowed = presentParameters_.Windowed;
        // In full screen the rectangles and the dirty region are replaced by null, so callers may
        // pass them in either mode.
        const RECT* from = windowed ? sourceRect : nullptr;
        const RECT* to = windowed ? destinationRect : nullptr;
        const RGNDATA* region = windowed ? dirtyRegion : nullptr;
        IDirect3DDevice9Ex* deviceEx = GetDeviceEx();
        result =
            deviceEx ? deviceEx->PresentEx(from, to, window, region, 0) : device_->Present(from, to, window, region);
    } else if (device_) {
        result = device_->Present(sourceRect, destinationRect, window, dirtyRegion);
    }
    trace.Failed(result);
    return trace.Exit(result);
}
