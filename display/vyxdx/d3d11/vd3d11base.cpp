/*
 * Keeps the process-wide Direct3D 11 entry and creates a device together with the context that
 * takes its commands. CreateDeviceByIndex resolves a position to an adapter, or answers Failed,
 * and CreateDevice does the rest.
 */
#include "display/vyxdx/d3d11/vd3d11base.h"

#include "display/vyxdx/d3dbase/d3dentryinstance.h"
#include "display/vyxdx/dxgi/dxgiresults.h"

namespace {

constinit D3DEntryInstance<VD3D11Base> instance;

} // namespace

std::shared_ptr<const VD3D11Base> VD3D11Base::Instance() {
    return ShareOf(instance);
}

void VD3D11Base::ReleaseInstance() {
    instance.Destroy();
}

DisplayStatus VD3D11Base::CreateDeviceByIndex(std::int64_t position, ComPtr<ID3D11Device>& device,
                                              ComPtr<ID3D11DeviceContext>& context) const {
    TracedCall trace("VD3D11Base::CreateDeviceByIndex");
    const auto adapter = FindAdapter(position);
    return trace.Exit(adapter ? CreateDevice(*adapter, device, context) : DisplayStatus::Failed);
}

DisplayStatus VD3D11Base::CreateDevice(const VDXGIAdapter& adapter, ComPtr<ID3D11Device>& device,
                                       ComPtr<ID3D11DeviceContext>& context) const {
    TracedCall trace("VD3D11Base::CreateDevice");
    // The only level offered, so an adapter below 11.0 gets no device instead of one at a lower
    // level.
    const D3D_FEATURE_LEVEL wanted = D3D_FEATURE_LEVEL_11_0;
    D3D_FEATURE_LEVEL obtained{};
    // Direct3D 11 refuses an explicit adapter with a driver type other than
    // D3D_DRIVER_TYPE_UNKNOWN.
    const HRESULT result = CallDeviceCreator<decltype(D3D11CreateDevice)>(
        "D3D11CreateDevice", adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, &wanted, 1, D3D11_SDK_VERSION,
        device.ReleaseAndGetAddressOf(), &obtained, context.ReleaseAndGetAddressOf());
    const DisplayStatus status = CallStatus(trace, result, kDxgiCreationResults);
    // This one result gets its own status; the others keep what CallStatus derived from the table.
    return trace.Exit(result == DXGI_ERROR_UNSUPPORTED ? DisplayStatus::UnsupportedAdapter : status);
}
