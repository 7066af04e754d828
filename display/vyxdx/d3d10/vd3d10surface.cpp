/*
 * Supplies the Direct3D 10 steps that the shared surface template leaves open: mapping, unmapping
 * and reading a texture's usage.
 */
#include "display/vyxdx/d3d10/vd3d10surface.h"

VD3D10Surface::VD3D10Surface(VDirectXSurface* owner, VD3D10Object* object, const SurfaceRequest& request)
    : VD3D1xSurface(owner, object) {
    const TracedCall trace("VD3D10Surface::VD3D10Surface");
    // Runs here and not in the base constructor, where virtual calls would not yet reach Map,
    // Unmap and UsageOf.
    Construct(request);
}

VD3D10Surface::Mapping VD3D10Surface::Map(ID3D10Texture2D& texture, D3D10_MAP type) {
    const TracedCall trace("VD3D10Surface::Map", trace_category::kDevice);
    // Zeroed, so a failed Map returns null data and a pitch of 0.
    D3D10_MAPPED_TEXTURE2D mapped{};
    const HRESULT result = texture.Map(0, type, 0, &mapped);
    return {trace.Failed(result) ? DisplayStatus::LockFailed : DisplayStatus::Ok, mapped.pData, mapped.RowPitch,
            result};
}

DisplayStatus VD3D10Surface::Unmap(ID3D10Texture2D& texture) {
    texture.Unmap(0);
    return DisplayStatus::Ok;
}

D3D10_USAGE VD3D10Surface::UsageOf(ID3D10Texture2D& texture) const {
    D3D10_TEXTURE2D_DESC description{};
    texture.GetDesc(&description);
    return description.Usage;
}
