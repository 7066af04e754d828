#pragma once

#include "display/vyxdx/d3d11/d3d11level.h"
#include "display/vyxdx/dxgi/vd3d1xobject.h"
#include "utillib/vyxtracer/crecursivelock.h"

/// A display object on Direct3D 11, at feature level 11.0.
///
/// The context lock guards the device and its immediate context, so any thread may work with resources. It consists of
/// the owner's object lock and, inside that, a recursive lock of its own. The swap-chain table has no lock.
class VD3D11Object final : public VD3D1xObject<D3D11Level> {
public:
    /// `position` names an output: see `VD3D1xBase`.
    VD3D11Object(VDirectXObject* owner, std::int64_t position);
    ~VD3D11Object() override;

    DisplayStatus ReleaseDevice() override;

    /// The buffer holds `count` elements of 32 bits. `initialData` may be null.
    DisplayStatus CreateBuffer(std::int64_t count, D3D11_USAGE usage, UINT cpuAccess, UINT bindings, UINT miscFlags,
                               const D3D11_SUBRESOURCE_DATA* initialData, ComPtr<ID3D11Buffer>& buffer);
    DisplayStatus MapResource(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                              D3D11_MAPPED_SUBRESOURCE& mapped);
    DisplayStatus UnmapResource(ID3D11Resource* resource, UINT subresource);

    void LockDeviceContext() override;
    void UnlockDeviceContext() override;

private:
    ID3D11DeviceContext* GetContext() const override { return context_.Get(); }

    /// Runs `work` on the immediate context under the context lock, once there is a resource and a context to work
    /// with, and traces its status as the exit.
    template <typename Work>
    DisplayStatus OnContext(TracedCall& trace, const ID3D11Resource* resource, Work work);

    ComPtr<ID3D11DeviceContext> context_;
    CRecursiveLock contextLock_;
};
