#include "sim/adapter/dxgihooks.h"

#include "sim/adapter/comhook.h"
#include "sim/adapter/identifier.h"
#include "sim/common/lock.h"

#include <wrl/client.h>

#include <mutex>

namespace sim {
namespace {

using Microsoft::WRL::ComPtr;

/// The private data in which an adapter object carries the index that it was enumerated with.
constexpr GUID kAdapterIndexId = {0x8E3F21B6, 0x4C07, 0x4A9D, {0xB2, 0x5E, 0x71, 0x0D, 0xC8, 0x36, 0xF4, 0x9A}};

Lock settingsLock;
DxgiSettings currentSettings;

DxgiSettings Settings() {
    const std::lock_guard lock(settingsLock);
    return currentSettings;
}

UINT IndexOf(IDXGIAdapter& adapter) {
    UINT index = 0;
    UINT size = sizeof index;
    adapter.GetPrivateData(kAdapterIndexId, &size, &index);
    return index;
}

template <auto Method, typename Factory, typename Adapter>
HRESULT STDMETHODCALLTYPE EnumAdapters(Factory* factory, UINT index, Adapter** adapter) {
    *adapter = nullptr;
    if (index >= Settings().outputCounts.size())
        return DXGI_ERROR_NOT_FOUND;
    const HRESULT result = ComHook<Method>::CallReal(factory, 0, adapter);
    return FAILED(result) ? result : (*adapter)->SetPrivateData(kAdapterIndexId, sizeof index, &index);
}

HRESULT STDMETHODCALLTYPE EnumOutputs(IDXGIAdapter* adapter, UINT index, IDXGIOutput** output) {
    *output = nullptr;
    const auto counts = Settings().outputCounts;
    if (IndexOf(*adapter) >= counts.size() || index >= counts[IndexOf(*adapter)])
        return DXGI_ERROR_NOT_FOUND;
    return ComHook<&IDXGIAdapter::EnumOutputs>::CallReal(adapter, 0, output);
}

HRESULT STDMETHODCALLTYPE GetDesc(IDXGIAdapter* adapter, DXGI_ADAPTER_DESC* description) {
    if (const HRESULT result = ComHook<&IDXGIAdapter::GetDesc>::CallReal(adapter, description); FAILED(result))
        return result;

    const AdapterSettings settings = GetAdapterSettings();
    std::ranges::copy(kAdapterDescription, description->Description);
    IdentifyDevice(settings, description->VendorId, description->DeviceId, description->SubSysId,
                   description->Revision);
    description->AdapterLuid.HighPart = static_cast<LONG>(IndexOf(*adapter));
    return S_OK;
}

// Windows answers a wish that leaves everything open with the present mode. Wine refuses it.
HRESULT STDMETHODCALLTYPE FindClosestMatchingMode(IDXGIOutput* output, const DXGI_MODE_DESC* wish, DXGI_MODE_DESC* mode,
                                                  IUnknown* device) {
    if (wish->Format != DXGI_FORMAT_UNKNOWN || wish->Width != 0 || wish->Height != 0)
        return ComHook<&IDXGIOutput::FindClosestMatchingMode>::CallReal(output, wish, mode, device);
    // Only a device can say which formats are of use.
    if (!device)
        return DXGI_ERROR_INVALID_CALL;

    const DxgiSettings settings = Settings();
    if (SUCCEEDED(settings.modeResult)) {
        *mode = {static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN)),
                 static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN)),
                 settings.refreshRate,
                 settings.format,
                 DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE,
                 DXGI_MODE_SCALING_UNSPECIFIED};
    }
    return settings.modeResult;
}

template <auto Method, typename Factory>
void HookEnumeration(Factory* factory) {
    ComHook<Method>::Install(factory, EnumAdapters<Method>);
}

} // namespace

void SetDxgiSettings(const DxgiSettings& settings) {
    const std::lock_guard lock(settingsLock);
    currentSettings = settings;
}

void HookDxgi() {
    // The library is never freed: loading it anew would bring back the tables as they were.
    const FARPROC entry = GetProcAddress(LoadLibraryW(L"dxgi.dll"), "CreateDXGIFactory1");
    const auto create = reinterpret_cast<decltype(&CreateDXGIFactory1)>(reinterpret_cast<void*>(entry));

    ComPtr<IDXGIFactory1> factory;
    ComPtr<IDXGIAdapter> adapter;
    ComPtr<IDXGIOutput> output;
    if (!create || FAILED(create(IID_PPV_ARGS(factory.GetAddressOf()))) ||
        FAILED(factory->EnumAdapters(0, adapter.GetAddressOf())) ||
        FAILED(adapter->EnumOutputs(0, output.GetAddressOf()))) {
        std::fputs("The simulated adapter needs a working DXGI, and so a display.\n", stderr);
        std::abort();
    }
    HookEnumeration<&IDXGIFactory::EnumAdapters>(factory.Get());
    HookEnumeration<&IDXGIFactory1::EnumAdapters1>(factory.Get());
    ComHook<&IDXGIAdapter::EnumOutputs>::Install(adapter.Get(), EnumOutputs);
    ComHook<&IDXGIAdapter::GetDesc>::Install(adapter.Get(), GetDesc);
    ComHook<&IDXGIOutput::FindClosestMatchingMode>::Install(output.Get(), FindClosestMatchingMode);
}

} // namespace sim
