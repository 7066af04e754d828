#include "display/vyxdx/d3d11/vd3d11object.h"

#include "display/vyxdx/dxgi/dxgiresults.h"
#include "display/vyxdx/head/vdirectxobject.h"

VD3D11Object::VD3D11Object(VDirectXObject* owner, std::int64_t position) : VD3D1xObject(owner) {
    TracedCall trace("VD3D11Object::VD3D11Object");
    trace.Value(position);
    Complete(base_->CreateDeviceByIndex(position, device_, context_), position);
    trace.Exit(GetStatus());
}

VD3D11Object::~VD3D11Object() {
    const TracedCall trace("VD3D11Object::~VD3D11Object");
    Close();
    // A context that is still here stays with its device, which was left to the host.
    context_.Detach();
}

void VD3D11Object::LockDeviceContext() {
    const TracedCall trace("VD3D11Object::LockDeviceContext", trace_category::kLockCount);
    if (GetOwner())
        GetOwner()->ObjectLock().lock();
    contextLock_.Lock();
}

void VD3D11Object::UnlockDeviceContext() {
    const TracedCall trace("VD3D11Object::UnlockDeviceContext", trace_category::kLockCount);
    contextLock_.Unlock();
    if (GetOwner())
        GetOwner()->ObjectLock().unlock();
}

DisplayStatus VD3D11Object::ReleaseDevice() {
    TracedCall trace("VD3D11Object::ReleaseDevice", trace_category::kDevice);
    const auto hold = HoldContext();
    if (context_) {
        context_->ClearState();
        context_.Reset();
    }
    // Even without a context, or it leaks; under the lock, or a thread creating a resource could call it freed.
    if (device_)
        trace.Value(device_.Reset());
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VD3D11Object::CreateBuffer(std::int64_t count, D3D11_USAGE usage, UINT cpuAccess, UINT bindings,
                                         UINT miscFlags, const D3D11_SUBRESOURCE_DATA* initialData,
                                         ComPtr<ID3D11Buffer>& buffer) {
    TracedCall trace("VD3D11Object::CreateBuffer", trace_category::kDevice);
    trace.Value(count);
    trace.Value(usage);
    const D3D11_BUFFER_DESC description = {
        .ByteWidth = static_cast<UINT>(count * sizeof(std::uint32_t)),
        .Usage = usage,
        .BindFlags = bindings,
        .CPUAccessFlags = cpuAccess,
        .MiscFlags = miscFlags,
        .StructureByteStride = 0,
    };

    return CreateOnDevice(trace, [&](ID3D11Device& device) {
        return device.CreateBuffer(&description, initialData, buffer.ReleaseAndGetAddressOf());
    });
}

template <typename Work>
DisplayStatus VD3D11Object::OnContext(TracedCall& trace, const ID3D11Resource* resource, Work work) {
    if (!resource)
        return trace.Exit(DisplayStatus::NoObject);
    const auto hold = HoldContext();
    if (!context_)
        return trace.Exit(DisplayStatus::NoDisplayObject);
    return trace.Exit(work(*context_.Get()));
}

DisplayStatus VD3D11Object::MapResource(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                                        D3D11_MAPPED_SUBRESOURCE& mapped) {
    TracedCall trace("VD3D11Object::MapResource", trace_category::kDevice);
    trace.Value(resource);
    trace.Value(type);
    return OnContext(trace, resource, [&](ID3D11DeviceContext& context) {
        const bool failed = trace.Failed(context.Map(resource, subresource, type, flags, &mapped));
        return failed ? DisplayStatus::LockFailed : DisplayStatus::Ok;
    });
}

DisplayStatus VD3D11Object::UnmapResource(ID3D11Resource* resource, UINT subresource) {
    TracedCall trace("VD3D11Object::UnmapResource", trace_category::kDevice);
    trace.Value(resource);
    return OnContext(trace, resource, [&](ID3D11DeviceContext& context) {
        context.Unmap(resource, subresource);
        return DisplayStatus::Ok;
    });
}
