#pragma once

#include "display/vyxdx/d3d10/d3d10level.h"
#include "display/vyxdx/dxgi/vd3d1xobject.h"

/// A display object on Direct3D 10. It takes no lock: those who use it from several threads serialise their calls.
class VD3D10Object final : public VD3D1xObject<D3D10Level> {
public:
    /// `position` names an output: see `VD3D1xBase`.
    VD3D10Object(VDirectXObject* owner, std::int64_t position);
    ~VD3D10Object() override;

    DisplayStatus ReleaseDevice() override;

private:
    ID3D10Device* GetContext() const override { return device_.Get(); }
};
