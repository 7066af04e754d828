/*
 * Loads dxgi.dll at run time, creates one factory from it and hands out its adapters in wrappers.
 * The constructor settles the status and which factory pointers are set; `EnumAdapters` then
 * chooses the enumeration method by those pointers alone.
 */
#include "display/vyxdx/dxgi/vdxgifactory.h"

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/trycreate.h"

#include <optional>

namespace {

/// Nothing when the library lacks the export, or when the call fails. A creator that succeeds may still give null.
template <typename Factory>
std::optional<ComPtr<Factory>> CallCreator(const TracedCall& trace, HMODULE library, const char* name) {
    // Both creators share one signature, so the type of the older serves for either name.
    const auto create = FindExport<decltype(CreateDXGIFactory)>(library, name);
    ComPtr<Factory> factory;
    if (!create || trace.Failed(create(IID_PPV_ARGS(factory.GetAddressOf()))))
        return std::nullopt;
    return factory;
}

// The method passed in determines `Adapter`, so one body serves both DXGI levels. The caller's
// pointer is replaced last, once the wrapper exists.
template <typename Factory, typename Adapter>
HRESULT Enumerate(Factory& factory, HRESULT (STDMETHODCALLTYPE Factory::*enumerate)(UINT, Adapter**), UINT index,
                  std::unique_ptr<VDXGIAdapter>& adapter) {
    ComPtr<Adapter> found;
    if (const HRESULT result = (factory.*enumerate)(index, found.GetAddressOf()); FAILED(result))
        return result;
    auto wrapped = TryCreate<VDXGIAdapter>(std::move(found));
    if (!wrapped)
        return E_OUTOFMEMORY;
    adapter = std::move(wrapped);
    return S_OK;
}

} // namespace

VDXGIFactory::VDXGIFactory() {
    TracedCall trace("VDXGIFactory::VDXGIFactory");
    library_.reset(LoadLibraryW(L"dxgi.dll"));
    status_ = trace.Exit(library_ ? CreateFactory(trace) : DisplayStatus::LibraryNotLoaded);
}

// Members are destroyed in reverse order of declaration, so the factory is released before its
// library.
VDXGIFactory::~VDXGIFactory() {
    const TracedCall trace("VDXGIFactory::~VDXGIFactory");
}

DisplayStatus VDXGIFactory::CreateFactory(const TracedCall& trace) {
    std::optional<ComPtr<IDXGIFactory>> factory;
    if (DirectXConfig::GetControl(SettingsSection::Gpu, L"EnableGPUOnlyDevice", 1) != 0) {
        if (const auto factory1 = CallCreator<IDXGIFactory1>(trace, library_.get(), "CreateDXGIFactory1")) {
            // This pointer holds no reference of its own; the copy on the next line, moved on to
            // `factory_`, keeps the object alive.
            factory1_ = factory1->Get();
            factory = *factory1;
        }
    }
    // Only a failed DXGI 1.1 creator falls back to the older one.
    if (!factory)
        factory = CallCreator<IDXGIFactory>(trace, library_.get(), "CreateDXGIFactory");
    // A creator that succeeded with null and two that failed both end here as null, hence
    // `CreationFailed`.
    factory_ = factory.value_or(nullptr);
    return factory_ ? DisplayStatus::Ok : DisplayStatus::CreationFailed;
}

DisplayStatus VDXGIFactory::EnumAdapters(UINT index, std::unique_ptr<VDXGIAdapter>* adapter) const {
    TracedCall trace("VDXGIFactory::EnumAdapters");
    // Stands when there is no factory, so that enumeration looks like an empty list.
    HRESULT result = DXGI_ERROR_NOT_FOUND;
    if (!adapter)
        result = DXGI_ERROR_INVALID_CALL;
    else if (factory1_)
        result = Enumerate(*factory1_, &IDXGIFactory1::EnumAdapters1, index, *adapter);
    else if (factory_)
        result = Enumerate(*factory_.Get(), &IDXGIFactory::EnumAdapters, index, *adapter);
    return trace.Exit(EnumerationStatus(trace, result));
}
