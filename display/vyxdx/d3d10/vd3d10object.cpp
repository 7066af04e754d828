/*
 * Creates a Direct3D 10 device for an output and lets it go again.
 */
#include "display/vyxdx/d3d10/vd3d10object.h"

VD3D10Object::VD3D10Object(VDirectXObject* owner, std::int64_t position) : VD3D1xObject(owner) {
    TracedCall trace("VD3D10Object::VD3D10Object");
    trace.Value(position);
    Complete(base_->CreateDeviceByIndex(position, device_), position);
    trace.Exit(GetStatus());
}

VD3D10Object::~VD3D10Object() {
    const TracedCall trace("VD3D10Object::~VD3D10Object");
    // Called here because virtual calls no longer reach this class's ReleaseDevice once this
    // destructor has ended.
    Close();
}

DisplayStatus VD3D10Object::ReleaseDevice() {
    TracedCall trace("VD3D10Object::ReleaseDevice", trace_category::kDevice);
    if (device_) {
        // ClearState unbinds resources first, so that the device does not keep them referenced.
        device_->ClearState();
        trace.Value(device_.Reset());
    }
    return trace.Exit(DisplayStatus::Ok);
}
