/*
 * Declares the Direct3D 10 surface, which fills in the shared template's mapping calls.
 */
#pragma once

#include "display/vyxdx/d3d10/vd3d10object.h"
#include "display/vyxdx/dxgi/vd3d1xsurface.h"

/// A surface on Direct3D 10, whose textures map themselves.
class VD3D10Surface final : public VD3D1xSurface<D3D10Level> {
public:
    VD3D10Surface(VDirectXSurface* owner, VD3D10Object* object, const SurfaceRequest& request);
    // Unlike the constructor above, this one does not run Construct: the parent and the area are
    // what the base works from.
    VD3D10Surface(VDirectXSurface* owner, VD3D10Surface* parent, const SubSurfaceArea& area)
        : VD3D1xSurface(owner, parent, area) {}

private:
    Mapping Map(ID3D10Texture2D& texture, D3D10_MAP type) override;
    DisplayStatus Unmap(ID3D10Texture2D& texture) override;
    D3D10_USAGE UsageOf(ID3D10Texture2D& texture) const override;
};
