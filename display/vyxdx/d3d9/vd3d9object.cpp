/*
 * Obtains a Direct3D 9 device for one adapter, either its own or one lent by the host, and wraps
 * the calls that surfaces and copies make on it. Construction reads the display mode, derives the
 * present parameters, gets the device, sets its render states and reads its capabilities, in that
 * order. The device pointer can become null while the object lives, so the methods that use it
 * test it first. A lost device is recovered in two parts: Restore asks the host for a reset, and
 * ResetDevice performs one and sets the render states again.
 */
#include "display/vyxdx/d3d9/vd3d9object.h"

#include "display/vyxdx/d3d9/d3d9format.h"
#include "display/vyxdx/head/adapteridentity.h"
#include "display/vyxdx/head/directxconfig.h"
#include "host/calls.h"
#include "host/constants_application.h"
#include "host/constants_common.h"

namespace {

// Serves offscreen surfaces and render targets alike. Both memory errors, the system's and the
// adapter's, give the same status.
constexpr ResultMapping kCreationResults[] = {
    {E_OUTOFMEMORY, DisplayStatus::OutOfMemory},
    {D3DERR_OUTOFVIDEOMEMORY, DisplayStatus::OutOfMemory},
    {D3DERR_NOTAVAILABLE, DisplayStatus::InvalidArgument},
    {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
};

// Unlike kCreationResults, this has no row for D3DERR_NOTAVAILABLE, which is handled like any
// other unlisted result.
constexpr ResultMapping kTextureResults[] = {
    {E_OUTOFMEMORY, DisplayStatus::OutOfMemory},
    {D3DERR_OUTOFVIDEOMEMORY, DisplayStatus::OutOfMemory},
    {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
};

// A device that is still lost keeps a status of its own, because the same reset can succeed later,
// while a wrong argument will fail again.
constexpr ResultMapping kResetResults[] = {
    {E_OUTOFMEMORY, DisplayStatus::OutOfMemory},
    {D3DERR_OUTOFVIDEOMEMORY, DisplayStatus::OutOfMemory},
    {D3DERR_DEVICELOST, DisplayStatus::Lost},
    {D3DERR_NOTAVAILABLE, DisplayStatus::InvalidArgument},
    {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
};

/// The states that drawing a quad needs, and the values it needs them at.
struct RenderStateRow {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// Direct3D starts a device with culling and lighting on, and returns to those defaults at a reset.
// The table is therefore applied after construction and again after each successful ResetDevice.
constexpr RenderStateRow kDefaultRenderStates[] = {
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_ZENABLE, D3DZB_FALSE},
};

// One filter argument serves both shrinking and enlarging, so point filtering is chosen only when
// the device offers it for both.
constexpr DWORD kPointFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;

// ReleaseDevice traces it in place of a reference count when there is no device, where it shows as
// 0xFFFFFFFF.
constexpr std::int64_t kNoAdapter = -1;

} // namespace

VD3D9Object::VD3D9Object(VDirectXObject* owner, std::int64_t adapterIndex, const AdapterIdentity* identity,
                         bool ownDevice)
    : VD3DBaseObject(owner), ownDevice_(ownDevice) {
    TracedCall trace("VD3D9Object::VD3D9Object");
    trace.Value(adapterIndex);
    // A failure leaves the object unready but may leave it holding a device, for instance when a
    // render state was refused. The destructor tells this case by IsValid.
    const DisplayStatus status = Construct(adapterIndex, identity);
    if (Failed(status))
        SetStatus(status);
    else
        MarkReady(DirectXVersion::Direct3D9);
    trace.Exit(GetStatus());
}

VD3D9Object::~VD3D9Object() {
    const TracedCall trace("VD3D9Object::~VD3D9Object");
    // The class is final, so these releases are its own ones.
    ReleaseAllSwapChains();
    // The effect and the vertex buffer hold references to the device, so they go before it is
    // released.
    composition_.reset();
    // An object that failed to construct releases its device here, whether own or lent, because
    // the host is left to release only the own device of a valid object. After an earlier
    // ReleaseDevice the pointer is null, and the host is not asked at all.
    if (!IsValid() || !ownDevice_) {
        // A valid borrower gives back the host's reference too, which would otherwise keep the host's device for ever.
        ReleaseDevice();
    } else if (device_) {
        // The host releases the device of a valid object itself.
        RequestOfHost(V_DISPLAY_DEVICE_RELEASE);
    }
}

DisplayStatus VD3D9Object::Construct(std::int64_t adapterIndex, const AdapterIdentity* identity) {
    // Everything below goes through this interface, so its absence has to be caught before the
    // first call.
    if (!base_->GetDirect3D())
        return DisplayStatus::CreationFailed;
    // The index is not checked here. Direct3D refuses one beyond the last adapter when its display
    // mode is read in the next step, and a negative index becomes a very large one and fails
    // likewise.
    adapter_ = adapterIndex == V_DEFAULT ? D3DADAPTER_DEFAULT : static_cast<UINT>(adapterIndex);
    if (Failed(UpdateDisplayMode()))
        return DisplayStatus::CreationFailed;
    // Has to stand between its neighbours: it takes size and format from the mode just read, and
    // an own device is created with its result.
    SetDefaultPresentParameters();
    if (const auto status = ObtainDevice(identity); Failed(status))
        return status;
    // Also refuses an object without a device.
    if (Failed(SetDefaultRenderStates()))
        return DisplayStatus::CreationFailed;
    // Without an identity the pitch stays 0.
    if (identity)
        displayPitch_ = identity->reserved;
    // The only step that cannot fail the construction.
    ReadDeviceCaps();
    return DisplayStatus::Ok;
}

void VD3D9Object::SetDefaultPresentParameters() {
    presentParameters_ = {};
    presentParameters_.BackBufferWidth = displayMode_.Width;
    presentParameters_.BackBufferHeight = displayMode_.Height;
    // A 16-bit 5-6-5 desktop keeps its format; every other one, such as D3DFMT_X8R8G8B8, gets a
    // back buffer with alpha.
    presentParameters_.BackBufferFormat = displayMode_.Format == D3DFMT_R5G6B5 ? D3DFMT_R5G6B5 : D3DFMT_A8R8G8B8;
    // The copy swap effect allows no more than one back buffer.
    presentParameters_.BackBufferCount = 1;
    presentParameters_.SwapEffect = D3DSWAPEFFECT_COPY;
    // The desktop window only satisfies the device, which is not tied to a window of the
    // application; Present names the window to show the picture in.
    presentParameters_.hDeviceWindow = GetDesktopWindow();
    presentParameters_.Windowed = TRUE;
    presentParameters_.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (DirectXConfig::GetControl(SettingsSection::Display, L"D3DNoTearing", 0) != 0)
        presentParameters_.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    // Read last, so it wins when both settings are on: the interval is then ONE and not DEFAULT.
    if (DirectXConfig::GetControl(SettingsSection::Display, L"D3DNoTearingAdvanced", 0) != 0)
        presentParameters_.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
}

DisplayStatus VD3D9Object::ObtainDevice(const AdapterIdentity* identity) {
    TracedCall trace("VD3D9Object::ObtainDevice", trace_category::kDevice);
    // Stays Ok when the host has nothing to lend or was not asked. The pointer is then null,
    // SetDefaultRenderStates meets it as E_POINTER, and Construct answers CreationFailed.
    DisplayStatus status = DisplayStatus::Ok;
    if (ownDevice_) {
        status = ConstructionFailure(base_->CreateDevice(adapter_, &device_, presentParameters_));
    } else if (identity && identity->IsBoardAdapter()) {
        // Only the host's display on the maker's adapters has a device to lend, with a reference for the borrower.
        HostDisplayInquire(V_FIRST_DISPLAY + adapter_, V_DISPLAY_D3D9_DEVICE, &device_);
    }
    trace.Value(device_);
    // A lent device need not have the interface that the base uses.
    if (device_ && IsExtended())
        device_->QueryInterface(IID_PPV_ARGS(deviceEx_.GetAddressOf()));
    return trace.Exit(status);
}

void VD3D9Object::ReadDeviceCaps() {
    const TracedCall trace("VD3D9Object::ReadDeviceCaps", trace_category::kDevice);
    // The question goes to the adapter and not to the device. After a failure the block is all
    // zero, so the test below fails too and the filter stays D3DTEXF_NONE.
    if (trace.Failed(base_->GetDirect3D()->GetDeviceCaps(adapter_, base_->GetDeviceType(), &caps_)))
        caps_ = {};
    if ((caps_.StretchRectFilterCaps & kPointFilterCaps) == kPointFilterCaps)
        stretchRectFilter_ = D3DTEXF_POINT;
}

DisplayStatus VD3D9Object::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                       IDirect3DSurface9** surface, HANDLE* sharedHandle) {
    TracedCall trace("VD3D9Object::CreateOffscreenPlainSurface", trace_category::kDevice);
    trace.Value(width);
    trace.Value(height);
    trace.Value(format);
    trace.Value(pool);
    // Nothing is written to `surface` on this path, so a caller must go by the status and not by
    // the pointer.
    if (!device_)
        return trace.Exit(DisplayStatus::NoDisplayObject);
    const HRESULT result = device_->CreateOffscreenPlainSurface(width, height, format, pool, surface, sharedHandle);
    return trace.Exit(CallStatus(trace, result, kCreationResults));
}

DisplayStatus VD3D9Object::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface9** surface) {
    TracedCall trace("VD3D9Object::CreateRenderTarget", trace_category::kDevice);
    trace.Value(width);
    trace.Value(height);
    trace.Value(format);
    if (!device_)
        return trace.Exit(DisplayStatus::NoDisplayObject);
    const HRESULT result =
        device_->CreateRenderTarget(width, height, format, D3DMULTISAMPLE_NONE, 0, TRUE, surface, nullptr);
    return trace.Exit(CallStatus(trace, result, kCreationResults));
}

DisplayStatus VD3D9Object::CreateTexture(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                         IDirect3DTexture9** texture) {
    TracedCall trace("VD3D9Object::CreateTexture", trace_category::kDevice);
    trace.Value(width);
    trace.Value(height);
    trace.Value(usage);
    trace.Value(format);
    trace.Value(pool);
    if (!device_)
        return trace.Exit(DisplayStatus::NoDisplayObject);
    // The level count is 1 because 0 would ask for a whole chain of mipmaps.
    const HRESULT result = device_->CreateTexture(width, height, 1, usage, format, pool, texture, nullptr);
    return trace.Exit(CallStatus(trace, result, kTextureResults));
}

DisplayStatus VD3D9Object::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
    TracedCall trace("VD3D9Object::ColorFill", trace_category::kDevice);
    trace.Value(color);
    if (!device_)
        return trace.Exit(DisplayStatus::Failed);
    return trace.Exit(CallStatus(trace, device_->ColorFill(surface, rect, color)));
}

HRESULT VD3D9Object::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                                 const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter) {
    TracedCall trace("VD3D9Object::StretchRect", trace_category::kDevice);
    const HRESULT result =
        device_ ? device_->StretchRect(source, sourceRect, destination, destinationRect, filter) : E_POINTER;
    // Called only to trace a failure. The result goes back unmapped, so that the caller can choose
    // a status for it.
    trace.Failed(result);
    return trace.Exit(result);
}

HRESULT VD3D9Object::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                                   const POINT* destinationPoint) {
    TracedCall trace("VD3D9Object::UpdateSurface", trace_category::kDevice);
    const HRESULT result =
        device_ ? device_->UpdateSurface(source, sourceRect, destination, destinationPoint) : E_POINTER;
    trace.Failed(result);
    return trace.Exit(result);
}

HRESULT VD3D9Object::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
    TracedCall trace("VD3D9Object::GetRenderTargetData", trace_category::kDevice);
    const HRESULT result = device_ ? device_->GetRenderTargetData(renderTarget, destination) : E_POINTER;
    trace.Failed(result);
    return trace.Exit(result);
}

DisplayStatus VD3D9Object::UpdateDisplayMode() {
    TracedCall trace("VD3D9Object::UpdateDisplayMode", trace_category::kDevice);
    HRESULT result;
    // The extended call fills both mode structures and needs the size that displayModeEx_ is
    // initialised with. The plain call fills displayMode_ alone, and displayModeEx_ then keeps an
    // unknown scan-line ordering.
    if (IDirect3D9Ex* direct3DEx = base_->GetDirect3DEx()) {
        result = direct3DEx->GetAdapterDisplayModeEx(adapter_, &displayModeEx_, nullptr);
        // The size, format and refresh-rate getters read displayMode_, so it has to follow the
        // extended structure.
        displayMode_ = {displayModeEx_.Width, displayModeEx_.Height, displayModeEx_.RefreshRate, displayModeEx_.Format};
    } else {
        result = base_->GetDirect3D()->GetAdapterDisplayMode(adapter_, &displayMode_);
    }
    return trace.Exit(CallStatus(trace, result));
}

DisplayStatus VD3D9Object::SetDefaultRenderStates() {
    TracedCall trace("VD3D9Object::SetDefaultRenderStates", trace_category::kDevice);
    for (const auto& [state, value] : kDefaultRenderStates) {
        DWORD current = 0;
        // Reading the state first spares a call when it already has the value. It also means that
        // the device must not be a pure one, on which GetRenderState fails.
        HRESULT result = device_ ? device_->GetRenderState(state, &current) : E_POINTER;
        if (SUCCEEDED(result) && current != value)
            result = device_->SetRenderState(state, value);
        if (trace.Failed(result))
            return trace.Exit(DisplayStatus::Failed);
    }
    return trace.Exit(DisplayStatus::Ok);
}

HRESULT VD3D9Object::Reset(D3DPRESENT_PARAMETERS& parameters) {
    TracedCall trace("VD3D9Object::Reset", trace_category::kDevice);
    HRESULT result = E_POINTER;
    // The extended interface is preferred whenever the device has it; with no device at all the
    // answer remains E_POINTER.
    if (IDirect3DDevice9Ex* deviceEx = GetDeviceEx()) {
        // A full-screen reset names the mode to switch to.
        D3DDISPLAYMODEEX* mode = nullptr;
        // ResetEx wants a null mode for a windowed device and a filled one for full screen. The
        // width and height in the mode must match the back buffer's, which holds after ResetDevice
        // has set both from the same reading.
        if (!parameters.Windowed) {
            // The changed format stays in displayModeEx_ until the display mode is next read.
            displayModeEx_.Format = parameters.BackBufferFormat;
            mode = &displayModeEx_;
        }
        result = deviceEx->ResetEx(&parameters, mode);
    } else if (device_) {
        // A plain reset fails while resources in the default pool still exist, so their owners
        // have to release them beforehand.
        result = device_->Reset(&parameters);
    }
    trace.Failed(result);
    return trace.Exit(result);
}

std::uint64_t VD3D9Object::GetDisplayRefreshRate() const {
    TracedCall trace("VD3D9Object::GetDisplayRefreshRate");
    return trace.Exit(std::uint64_t{displayMode_.RefreshRate});
}

std::uint64_t VD3D9Object::GetDisplayBitsPerPixel() const {
    TracedCall trace("VD3D9Object::GetDisplayBitsPerPixel");
    return trace.Exit(static_cast<std::uint64_t>(D3DFormatBitsPerPixel(displayMode_.Format)));
}

std::uint64_t VD3D9Object::GetDisplaySizeX() const {
    TracedCall trace("VD3D9Object::GetDisplaySizeX");
    return trace.Exit(std::uint64_t{displayMode_.Width});
}

std::uint64_t VD3D9Object::GetDisplaySizeY() const {
    TracedCall trace("VD3D9Object::GetDisplaySizeY");
    return trace.Exit(std::uint64_t{displayMode_.Height});
}

bool VD3D9Object::IsDisplayProgressive() const {
    TracedCall trace("VD3D9Object::IsDisplayProgressive");
    // Only the extended mode knows the scan-line ordering. Without it, or when the ordering is
    // unknown, the display counts as progressive.
    return trace.Exit(!IsExtended() || displayModeEx_.ScanLineOrdering != D3DSCANLINEORDERING_INTERLACED);
}

bool VD3D9Object::IsCooperative() {
    TracedCall trace("VD3D9Object::IsCooperative", trace_category::kDevice);
    const HRESULT result = device_ ? device_->TestCooperativeLevel() : D3DERR_DEVICELOST;
    return trace.Exit(result != D3DERR_DEVICELOST);
}

bool VD3D9Object::IsLost() {
    TracedCall trace("VD3D9Object::IsLost", trace_category::kDevice);
    const HRESULT result = device_ ? device_->TestCooperativeLevel() : D3DERR_DEVICELOST;
    // D3DERR_DEVICENOTRESET makes both this and IsCooperative true: the device can be regained,
    // but nothing can be drawn until it is reset.
    return trace.Exit(result == D3DERR_DEVICELOST || result == D3DERR_DEVICENOTRESET);
}

DisplayStatus VD3D9Object::Restore() {
    TracedCall trace("VD3D9Object::Restore", trace_category::kDevice);
    if (!device_)
        return trace.Exit(DisplayStatus::Lost);
    const HRESULT result = device_->TestCooperativeLevel();
    trace.Value(resetPending_);
    // A working device is also reset when a reset is pending. A device that is still lost is not,
    // since a reset would fail; it falls through to the last line and is answered as Lost.
    if (result == D3DERR_DEVICENOTRESET || (result == S_OK && resetPending_)) {
        // One request uses up the pending reset, whatever the host answers.
        resetPending_ = false;
        // The host owns the reset of the device; its answer is passed on as it is.
        const auto answer = RequestOfHost(V_DISPLAY_DEVICE_RESET);
        return trace.Exit(answer ? static_cast<DisplayStatus>(*answer) : DisplayStatus::NoDisplayObject);
    }
    return trace.Exit(SUCCEEDED(result) ? DisplayStatus::Ok : DisplayStatus::Lost);
}

DisplayStatus VD3D9Object::ReleaseDevice() {
    TracedCall trace("VD3D9Object::ReleaseDevice", trace_category::kDevice);
    // Goes first, so that the count traced below no longer includes the reference that the
    // extended interface held.
    deviceEx_.Reset();
    // An own device and a lent one alike: the host lends its device with a reference.
    const ULONG count = device_ ? device_->Release() : static_cast<ULONG>(kNoAdapter);
    trace.Value(count);
    // Makes a second call harmless and lets the wrappers refuse their work from now on.
    device_ = nullptr;
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VD3D9Object::ResetDevice() {
    TracedCall trace("VD3D9Object::ResetDevice", trace_category::kDevice);
    // A scan-line ordering chosen for full screen survives the new mode.
    const D3DSCANLINEORDERING ordering = displayModeEx_.ScanLineOrdering;
    // Reading the mode overwrites the whole extended structure, the ordering included, which is
    // why it is saved before and put back after. A failed reading does not end the reset; it goes
    // ahead with the former back-buffer size.
    const DisplayStatus modeRead = UpdateDisplayMode();
    displayModeEx_.ScanLineOrdering = ordering;
    if (!Failed(modeRead)) {
        presentParameters_.BackBufferWidth = displayMode_.Width;
        presentParameters_.BackBufferHeight = displayMode_.Height;
        // An interlaced full-screen mode takes the display's own format, for example
        // D3DFMT_X8R8G8B8 instead of D3DFMT_A8R8G8B8. Reset then copies that format into the mode
        // it switches to.
        if (!presentParameters_.Windowed && ordering == D3DSCANLINEORDERING_INTERLACED)
            presentParameters_.BackBufferFormat = displayMode_.Format;
    }
    // Reset has traced a failure already.
    const HRESULT result = Reset(presentParameters_);
    if (FAILED(result))
        return trace.Exit(MapResult(result, kResetResults));
    // The reset has put the render states back to Direct3D's defaults, so quads could be culled or
    // lit without this. Its failure is the failure of the whole call.
    return trace.Exit(SetDefaultRenderStates());
}
