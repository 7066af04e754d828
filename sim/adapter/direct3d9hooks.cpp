// Direct3D 9 as the board's adapter shows it: its identity and abilities, and the channel to the driver's private
// surface service, which is an offscreen surface of the format "BRV0".

#include "sim/adapter/direct3d9.h"

#include "sim/adapter/comhook.h"
#include "sim/adapter/faulttable.h"
#include "sim/adapter/identifier.h"
#include "sim/adapter/surfaceservice.h"
#include "sim/common/lock.h"

#include <wrl/client.h>

#include <memory>
#include <mutex>

namespace sim {
namespace {

using Microsoft::WRL::ComPtr;

/// The board's adapter can read its scan line and present at every interval.
constexpr DWORD kPresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE |
                                         D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_THREE | D3DPRESENT_INTERVAL_FOUR;
/// What a channel surface really is underneath.
constexpr D3DFORMAT kChannelStorage = D3DFMT_X8R8G8B8;

/// Guards the faults and the flag.
Lock stateLock;
FaultTable<D3D9Call, HRESULT> faults;
bool channelMemoryHidden = false;

std::optional<HRESULT> Intercept(D3D9Call call) {
    const std::lock_guard lock(stateLock);
    return faults.Hit(call);
}

/// Calls the real method, unless the call is to fail.
template <auto Method, typename... Arguments>
HRESULT PassOn(D3D9Call call, Arguments... arguments) {
    const auto fault = Intercept(call);
    return fault ? *fault : ComHook<Method>::CallReal(arguments...);
}

bool IsChannelMemoryHidden() {
    const std::lock_guard lock(stateLock);
    return channelMemoryHidden;
}

class ChannelNote : public SurfaceNote {
public:
    ServiceChannel channel;
};

/// Null for no surface, and for one that is not a channel.
ServiceChannel* ChannelOf(IDirect3DSurface9* surface) {
    IUnknown* note = nullptr;
    DWORD size = sizeof note;
    if (!surface || FAILED(surface->GetPrivateData(SurfaceNote::kId, &note, &size)) || !note)
        return nullptr;
    // The surface keeps its own reference for as long as it lives.
    note->Release();
    return &static_cast<ChannelNote*>(note)->channel;
}

void AddAbilities(D3DCAPS9& caps) {
    caps.Caps |= D3DCAPS_READ_SCANLINE;
    caps.PresentationIntervals |= kPresentationIntervals;
}

// The interface.

HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(IDirect3D9* object, UINT adapter, DWORD flags,
                                               D3DADAPTER_IDENTIFIER9* identifier) {
    const HRESULT result = ComHook<&IDirect3D9::GetAdapterIdentifier>::CallReal(object, adapter, flags, identifier);
    if (SUCCEEDED(result)) {
        const AdapterSettings settings = GetAdapterSettings();
        DescribeDriver(settings, identifier->Driver, identifier->Description, identifier->DriverVersion);
        IdentifyDevice(settings, identifier->VendorId, identifier->DeviceId, identifier->SubSysId,
                       identifier->Revision);
    }
    return result;
}

HRESULT STDMETHODCALLTYPE GetInterfaceCaps(IDirect3D9* object, UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    const HRESULT result = PassOn<&IDirect3D9::GetDeviceCaps>(D3D9Call::GetDeviceCaps, object, adapter, type, caps);
    if (SUCCEEDED(result))
        AddAbilities(*caps);
    return result;
}

void HookDevices(IDirect3DDevice9* sample);

HRESULT STDMETHODCALLTYPE CreateDevice(IDirect3D9* object, UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags,
                                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    const HRESULT result =
        ComHook<&IDirect3D9::CreateDevice>::CallReal(object, adapter, type, window, flags, parameters, device);
    if (SUCCEEDED(result))
        HookDevices(*device);
    return result;
}

HRESULT STDMETHODCALLTYPE CreateDeviceEx(IDirect3D9Ex* object, UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags,
                                         D3DPRESENT_PARAMETERS* parameters, D3DDISPLAYMODEEX* mode,
                                         IDirect3DDevice9Ex** device) {
    const HRESULT result = ComHook<&IDirect3D9Ex::CreateDeviceEx>::CallReal(object, adapter, type, window, flags,
                                                                            parameters, mode, device);
    if (SUCCEEDED(result))
        HookDevices(*device);
    return result;
}

// The device.

HRESULT STDMETHODCALLTYPE GetDeviceCaps(IDirect3DDevice9* device, D3DCAPS9* caps) {
    const HRESULT result = ComHook<&IDirect3DDevice9::GetDeviceCaps>::CallReal(device, caps);
    if (SUCCEEDED(result))
        AddAbilities(*caps);
    return result;
}

HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(IDirect3DDevice9* device, UINT width, UINT height,
                                                      D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface,
                                                      HANDLE* shared) {
    if (const auto fault = Intercept(D3D9Call::CreateOffscreenPlainSurface)) {
        *surface = nullptr;
        return *fault;
    }
    const bool channel = format == static_cast<D3DFORMAT>(kChannelFourCc);
    const HRESULT result = ComHook<&IDirect3DDevice9::CreateOffscreenPlainSurface>::CallReal(
        device, width, height, channel ? kChannelStorage : format, pool, surface, shared);
    if (SUCCEEDED(result) && channel) {
        // The surface takes its own reference to the note, which then lives as long as the surface.
        const ComPtr<ChannelNote> note = new ChannelNote;
        (*surface)->SetPrivateData(SurfaceNote::kId, static_cast<IUnknown*>(note.Get()), sizeof(IUnknown*),
                                   D3DSPD_IUNKNOWN);
    }
    return result;
}

HRESULT STDMETHODCALLTYPE ColorFill(IDirect3DDevice9* device, IDirect3DSurface9* surface, const RECT* rect,
                                    D3DCOLOR color) {
    if (const auto fault = Intercept(D3D9Call::ColorFill))
        return *fault;
    if (ServiceChannel* const channel = ChannelOf(surface))
        return channel->Serve();
    return ComHook<&IDirect3DDevice9::ColorFill>::CallReal(device, surface, rect, color);
}

// The surface.

HRESULT STDMETHODCALLTYPE LockRect(IDirect3DSurface9* surface, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    const HRESULT result = PassOn<&IDirect3DSurface9::LockRect>(D3D9Call::LockRect, surface, locked, rect, flags);
    if (ServiceChannel* const channel = ChannelOf(surface); channel && SUCCEEDED(result))
        locked->pBits = IsChannelMemoryHidden() ? nullptr : channel->Locked(locked->pBits);
    return result;
}

HRESULT STDMETHODCALLTYPE UnlockRect(IDirect3DSurface9* surface) {
    if (ServiceChannel* const channel = ChannelOf(surface))
        channel->Unlocking();
    return ComHook<&IDirect3DSurface9::UnlockRect>::CallReal(surface);
}

// The swap chain.

HRESULT STDMETHODCALLTYPE GetRasterStatus(IDirect3DSwapChain9* swapChain, D3DRASTER_STATUS* status) {
    return PassOn<&IDirect3DSwapChain9::GetRasterStatus>(D3D9Call::GetRasterStatus, swapChain, status);
}

void HookSurfaces(IDirect3DSurface9* sample) {
    ComHook<&IDirect3DSurface9::LockRect>::Install(sample, LockRect);
    ComHook<&IDirect3DSurface9::UnlockRect>::Install(sample, UnlockRect);
}

/// All devices share one table, and so do all surfaces; both are patched when the first device appears.
void HookDevices(IDirect3DDevice9* sample) {
    static std::once_flag hooked;
    std::call_once(hooked, [sample] {
        ComPtr<IDirect3DSurface9> surface;
        if (FAILED(sample->CreateOffscreenPlainSurface(1, 1, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, surface.GetAddressOf(),
                                                       nullptr))) {
            std::fputs("The simulated adapter needs Direct3D 9 surfaces.\n", stderr);
            std::abort();
        }
        HookSurfaces(surface.Get());
        // The device's own swap chain shares its table with the additional ones.
        ComPtr<IDirect3DSwapChain9> swapChain;
        if (SUCCEEDED(sample->GetSwapChain(0, swapChain.GetAddressOf())))
            ComHook<&IDirect3DSwapChain9::GetRasterStatus>::Install(swapChain.Get(), GetRasterStatus);
        ComHook<&IDirect3DDevice9::GetDeviceCaps>::Install(sample, GetDeviceCaps);
        ComHook<&IDirect3DDevice9::CreateOffscreenPlainSurface>::Install(sample, CreateOffscreenPlainSurface);
        ComHook<&IDirect3DDevice9::ColorFill>::Install(sample, ColorFill);
    });
}

} // namespace

void FailD3D9Call(D3D9Call call, HRESULT result, FaultSchedule schedule) {
    const std::lock_guard lock(stateLock);
    faults.Set(call, result, schedule);
}

void HideChannelMemory(bool hide) {
    const std::lock_guard lock(stateLock);
    channelMemoryHidden = hide;
}

void ResetDirect3D9() {
    const std::lock_guard lock(stateLock);
    faults.Clear();
    channelMemoryHidden = false;
}

void HookDirect3D9() {
    // The library is never freed: loading it anew would bring back the tables as they were.
    const FARPROC create = GetProcAddress(LoadLibraryW(L"d3d9.dll"), "Direct3DCreate9Ex");
    ComPtr<IDirect3D9Ex> sample;
    if (!create || FAILED(reinterpret_cast<decltype(&Direct3DCreate9Ex)>(reinterpret_cast<void*>(create))(
                       D3D_SDK_VERSION, sample.GetAddressOf()))) {
        std::fputs("The simulated adapter needs a working Direct3D 9.\n", stderr);
        std::abort();
    }
    // The plain and the extended interface share one table.
    ComHook<&IDirect3D9::GetAdapterIdentifier>::Install(sample.Get(), GetAdapterIdentifier);
    ComHook<&IDirect3D9::GetDeviceCaps>::Install(sample.Get(), GetInterfaceCaps);
    ComHook<&IDirect3D9::CreateDevice>::Install(sample.Get(), CreateDevice);
    ComHook<&IDirect3D9Ex::CreateDeviceEx>::Install(sample.Get(), CreateDeviceEx);
}

} // namespace sim
