/*
 * Keeps the process-wide Direct3D 10 entry and creates hardware devices through it.
 * CreateDeviceByIndex finds the adapter for a position and hands it to CreateDevice, which turns
 * the HRESULT into a status.
 */
#include "display/vyxdx/d3d10/vd3d10base.h"

#include "display/vyxdx/d3dbase/d3dentryinstance.h"
#include "display/vyxdx/dxgi/dxgiresults.h"

namespace {

// Initialised at compile time, so it does not depend on the order in which other static objects
// are constructed.
constinit D3DEntryInstance<VD3D10Base> instance;

} // namespace

std::shared_ptr<const VD3D10Base> VD3D10Base::Instance() {
    return ShareOf(instance);
}

void VD3D10Base::ReleaseInstance() {
    instance.Destroy();
}

DisplayStatus VD3D10Base::CreateDeviceByIndex(std::int64_t position, ComPtr<ID3D10Device>& device) const {
    TracedCall trace("VD3D10Base::CreateDeviceByIndex");
    const auto adapter = FindAdapter(position);
    return trace.Exit(adapter ? CreateDevice(*adapter, device) : DisplayStatus::Failed);
}

DisplayStatus VD3D10Base::CreateDevice(const VDXGIAdapter& adapter, ComPtr<ID3D10Device>& device) const {
    TracedCall trace("VD3D10Base::CreateDevice");
    // ReleaseAndGetAddressOf lets go of a device the caller still holds before the new one is
    // written.
    const HRESULT result =
        CallDeviceCreator<decltype(D3D10CreateDevice)>("D3D10CreateDevice", adapter, D3D10_DRIVER_TYPE_HARDWARE,
                                                       nullptr, 0, D3D10_SDK_VERSION, device.ReleaseAndGetAddressOf());
    return trace.Exit(CallStatus(trace, result, kDxgiCreationResults));
}
