#pragma once

#include "display/vyxdx/ddrawbase/ddrawsupport.h"
#include "display/vyxdx/head/adapteridentity.h"
#include "display/vyxdx/head/surfacerequest.h"

// Between the host's attributes and DirectDraw's surface descriptions.

/// What the description of a surface depends on besides the request.
struct DDrawTarget {
    AdapterIdentity adapter;
    DirectXVersion objectVersion = DirectXVersion::None;
    DirectXVersion surfaceVersion = DirectXVersion::None;
};

/// Whether back buffers in video memory are asked for.
constexpr bool WantsFlippingChain(SurfaceAttribute attribute) {
    return BackBufferCount(attribute) != 0 && (attribute & (V_VIDEO_MEMORY | V_COMPRESS)) == V_VIDEO_MEMORY;
}

/// Whether the surface becomes a DirectDraw overlay.
constexpr bool IsPlainUnderlay(SurfaceAttribute attribute) {
    return (attribute & (V_UNDERLAY | V_CODEC_SURFACE)) == V_UNDERLAY;
}

/// Whether DirectDraw lacks the layout, so that another pixel format has to carry it.
constexpr bool IsNonStandardLayout(SurfaceAttribute attribute) {
    return LayoutOf(attribute) == V_MONO16 || LayoutOf(attribute) == V_RGB24;
}

/// Fills an empty description. Answers `UnsupportedAttribute` for what DirectDraw cannot make.
DisplayStatus DescribeSurface(DDSURFACEDESC& description, const SurfaceRequest& request, const DDrawTarget& target);

/// The attribute of the surface that DirectDraw made for the `requested` one. A failure leaves `attribute` as it is.
DisplayStatus DecodeSurfaceFormat(const DDSURFACEDESC& description, SurfaceAttribute& attribute,
                                  SurfaceAttribute requested);
