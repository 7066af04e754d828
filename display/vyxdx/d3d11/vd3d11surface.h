#pragma once

#include "display/vyxdx/d3d11/vd3d11object.h"
#include "display/vyxdx/dxgi/vd3d1xsurface.h"

/// A surface on Direct3D 11, which is mapped through the display object's context: the element lock comes before the
/// context lock.
///
/// It may also be a buffer surface, whose two copies are raw buffers of 16 bytes for each unit of the width. Such a
/// surface has no size and no depth, and its pitch is its length.
class VD3D11Surface final : public VD3D1xSurface<D3D11Level> {
public:
    VD3D11Surface(VDirectXSurface* owner, VD3D11Object* object, const SurfaceRequest& request);
    VD3D11Surface(VDirectXSurface* owner, VD3D11Surface* parent, const SubSurfaceArea& area)
        : VD3D1xSurface(owner, parent, area) {}

private:
    VD3D11Object& Device() const { return static_cast<VD3D11Object&>(*GetDisplayObject()); }

    DisplayStatus CreateResources(const SurfaceRequest& request, DXGI_FORMAT format) override;
    Mapping Map(ID3D11Resource& resource, D3D11_MAP type) override;
    DisplayStatus Unmap(ID3D11Resource& resource) override;
    D3D11_USAGE UsageOf(ID3D11Resource& resource) const override;
};
