/*
 * Keeps the host address, pitch and texel packing of a Direct3D surface, and converts pixel spans
 * into texels. A sub-surface copies these values from its parent once, at construction, and works
 * out its own address from them.
 */
#include "display/vyxdx/d3dbase/vd3dbasesurface.h"

#include <cmath>

namespace {

constexpr int kMonoPixelsPerTexel = 4;
constexpr int kYuvPixelsPerTexel = 2;

} // namespace

VD3DBaseSurface::VD3DBaseSurface(VDirectXSurface* owner, VDirectXObjectImplementation* displayObject)
    : VDirectXSurfaceImplementation(owner, displayObject) {
    const TracedCall trace("VD3DBaseSurface::VD3DBaseSurface");
}

VD3DBaseSurface::VD3DBaseSurface(VDirectXSurface* owner, VD3DBaseSurface* parent, std::int64_t x, std::int64_t y)
    : VDirectXSurfaceImplementation(owner, parent, x, y) {
    const TracedCall trace("VD3DBaseSurface::VD3DBaseSurface");
    // If the base class refused the sub-surface, the members keep their empty defaults and the
    // parent's are not read.
    if (Failed(GetStatus()))
        return;
    pitch_ = parent->pitch_;
    bitsPerPixel_ = parent->bitsPerPixel_;
    texelUse_ = parent->texelUse_;
    address_ = parent->AddressOfPixel(parent->address_, x, y);
}

void VD3DBaseSurface::Release() {
    VDirectXSurfaceImplementation::Release();
    address_ = 0;
    pitch_ = 0;
    bitsPerPixel_ = 0;
    texelUse_ = {};
}

void VD3DBaseSurface::PackSpan(std::int64_t& x, std::int64_t& width, int pixelsPerTexel) {
    x = static_cast<std::int64_t>(std::floor(static_cast<double>(x) / pixelsPerTexel));
    width = static_cast<std::int64_t>(std::ceil(static_cast<double>(width) / pixelsPerTexel));
}

// The factors multiply: 1 for plain pixels, 2 for packed YUV, 4 for packed mono.
std::int64_t VD3DBaseSurface::PixelsPerTexel() const {
    return (IsPackedMono() ? kMonoPixelsPerTexel : 1) * (IsPackedYUV() ? kYuvPixelsPerTexel : 1);
}

DisplayStatus VD3DBaseSurface::ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    TracedCall trace("VD3DBaseSurface::ChildMove");
    SubSurfaceArea texels = {x, y, width, height};
    if (IsPackedMono())
        PackSpan(texels.x, texels.width, kMonoPixelsPerTexel);
    if (IsPackedYUV())
        PackSpan(texels.x, texels.width, kYuvPixelsPerTexel);
    // Only the range tests count texels. A position in texels would meet the addresses, which count pixels as at
    // construction, and a host lock after the move would map the wrong byte.
    return trace.Exit(MoveChild(x, y, texels));
}
