/*
 * Wraps a DXGI adapter, translating the results of enumeration into display statuses but handing
 * on the raw result of `GetDesc`.
 */
#include "display/vyxdx/dxgi/vdxgiadapter.h"

DisplayStatus EnumerationStatus(const TracedCall& trace, HRESULT result) {
    if (!trace.Failed(result))
        return DisplayStatus::Ok;
    // Running past the last index is how an enumeration normally ends, so callers can tell it from
    // a real failure.
    return result == DXGI_ERROR_NOT_FOUND ? DisplayStatus::NotFound : DisplayStatus::EnumerationFailed;
}

VDXGIAdapter::VDXGIAdapter(ComPtr<IDXGIAdapter> adapter) : adapter_(std::move(adapter)) {
    const TracedCall trace("VDXGIAdapter::VDXGIAdapter");
}

VDXGIAdapter::VDXGIAdapter(ComPtr<IDXGIAdapter1> adapter) : VDXGIAdapter(ComPtr<IDXGIAdapter>(std::move(adapter))) {
    // Set after the delegated constructor, which leaves it false.
    dxgi11_ = true;
}

VDXGIAdapter::~VDXGIAdapter() {
    const TracedCall trace("VDXGIAdapter::~VDXGIAdapter");
    Release();
}

void VDXGIAdapter::Release() {
    const TracedCall trace("VDXGIAdapter::Release");
    adapter_.Reset();
    dxgi11_ = false;
}

DisplayStatus VDXGIAdapter::EnumOutputs(UINT index, ComPtr<IDXGIOutput>& output) const {
    TracedCall trace("VDXGIAdapter::EnumOutputs");
    // Drops any output already held, so a loop can reuse one pointer.
    return trace.Exit(EnumerationStatus(trace, adapter_->EnumOutputs(index, output.ReleaseAndGetAddressOf())));
}

HRESULT VDXGIAdapter::GetDesc(DXGI_ADAPTER_DESC& description) const {
    TracedCall trace("VDXGIAdapter::GetDesc");
    return trace.Exit(adapter_->GetDesc(&description));
}
