#include "sim/adapter/adapterlist.h"

#include "sim/adapter/comhook.h"
#include "sim/common/lock.h"

#include <d3d9.h>
#include <wrl/client.h>

#include <mutex>

namespace sim {
namespace {

constexpr DWORD kOtherVendorId = 0x1234;

Lock listLock;
AdapterList currentList;

AdapterList CurrentList() {
    const std::lock_guard lock(listLock);
    return currentList;
}

/// These hooks lie on top of those that give the primary adapter its identity.
template <auto Method>
using ListHook = ComHook<Method, AdapterList>;

/// An ordinal beyond the list stays invalid.
UINT RealOrdinal(UINT adapter) {
    return adapter < CurrentList().count ? D3DADAPTER_DEFAULT : UINT_MAX;
}

template <auto Method, typename Interface, typename... Arguments>
auto STDMETHODCALLTYPE OnAdapterCall(Interface* object, UINT adapter, Arguments... arguments) {
    return ListHook<Method>::CallReal(object, RealOrdinal(adapter), arguments...);
}

template <auto... Methods>
void MapOrdinals(IDirect3D9Ex* sample) {
    (ListHook<Methods>::Install(sample, OnAdapterCall<Methods>), ...);
}

UINT STDMETHODCALLTYPE OnGetAdapterCount(IDirect3D9*) {
    return CurrentList().count;
}

HRESULT STDMETHODCALLTYPE OnGetAdapterIdentifier(IDirect3D9* object, UINT adapter, DWORD flags,
                                                 D3DADAPTER_IDENTIFIER9* identifier) {
    const AdapterList list = CurrentList();
    if (adapter == list.unidentified)
        return D3DERR_DRIVERINTERNALERROR;
    const HRESULT result =
        ListHook<&IDirect3D9::GetAdapterIdentifier>::CallReal(object, RealOrdinal(adapter), flags, identifier);
    if (SUCCEEDED(result) && adapter < list.firstOnBoard)
        identifier->VendorId = kOtherVendorId;
    return result;
}

void HookAdapterList() {
    AttachAdapter();
    // The library is never freed, since its tables now point here.
    const FARPROC create = GetProcAddress(LoadLibraryW(L"d3d9.dll"), "Direct3DCreate9Ex");
    Microsoft::WRL::ComPtr<IDirect3D9Ex> sample;
    if (FAILED(reinterpret_cast<decltype(&Direct3DCreate9Ex)>(reinterpret_cast<void*>(create))(D3D_SDK_VERSION,
                                                                                               sample.GetAddressOf())))
        return;
    ListHook<&IDirect3D9::GetAdapterCount>::Install(sample.Get(), OnGetAdapterCount);
    ListHook<&IDirect3D9::GetAdapterIdentifier>::Install(sample.Get(), OnGetAdapterIdentifier);
    MapOrdinals<&IDirect3D9::GetAdapterDisplayMode, &IDirect3D9::GetAdapterMonitor, &IDirect3D9::GetDeviceCaps,
                &IDirect3D9::CheckDeviceFormat, &IDirect3D9::CreateDevice, &IDirect3D9Ex::GetAdapterDisplayModeEx,
                &IDirect3D9Ex::CreateDeviceEx>(sample.Get());
}

} // namespace

void SetAdapterList(const AdapterList& list) {
    static std::once_flag hooked;
    std::call_once(hooked, HookAdapterList);
    const std::lock_guard lock(listLock);
    currentList = list;
}

void ResetAdapterList() {
    const std::lock_guard lock(listLock);
    currentList = {};
}

} // namespace sim
