#include "display/vyxdx/d3d9/vd3d9object.h"

#include "display/vyxdx/d3d9/vd3d9surface.h"
#include "display/vyxdx/head/vdirectxkeying.h"
#include "display/vyxdx/head/vdirectxsurface.h"

#include <algorithm>

namespace {

constexpr ResultMapping kCopyResults[] = {
    {D3DERR_DEVICELOST, DisplayStatus::Lost},
    {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
};

/// The formats that a copy reads.
constexpr D3DFORMAT kCopySourceFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_L8, D3DFMT_L16, D3DFMT_YUY2};

bool HasPackedPixels(const VD3D9Surface& surface) {
    return surface.IsPackedMono() || surface.IsPackedYUV();
}

/// A rectangle of a surface in the coordinates of its tree's resources; null is the surface's own area.
RECT PlaceInRoot(const DisplayRect* rect, const VD3D9Surface& surface) {
    const DisplayRect own = rect ? *rect : DisplayRect{0, 0, surface.GetSizeX(), surface.GetSizeY()};
    return own.MovedBy(surface.GetPositionX(), surface.GetPositionY()).ToRect();
}

LONG Width(const RECT& rect) {
    return rect.right - rect.left;
}

LONG Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

/// The copy that the GPU works on: the render target when there is one.
IDirect3DSurface9* GpuSurfaceOf(const VD3D9Surface& surface) {
    return surface.GetRTSurface() ? surface.GetRTSurface() : surface.GetD3DSurface();
}

} // namespace

DisplayStatus VD3D9Object::Clear(VDirectXSurface& surface, std::uint64_t color, const DisplayRect* rect,
                                 bool asynchronous) {
    TracedCall trace("VD3D9Object::Clear", trace_category::kDevice);
    VD3D9Surface* implementation = VD3D9Surface::Of(surface, *this);
    if (!implementation)
        return trace.Exit(DisplayStatus::InvalidArgument);
    if (HasPackedPixels(*implementation))
        return trace.Exit(DisplayStatus::NotAvailable);
    return trace.Exit(implementation->Clear(color, rect, asynchronous));
}

DisplayStatus VD3D9Object::Copy(VDirectXSurface& sourceFront, VDirectXSurface& destinationFront,
                                const DisplayRect* sourceRect, const DisplayRect* destinationRect,
                                const CopyOptions& options) {
    TracedCall trace("VD3D9Object::Copy", trace_category::kDevice);
    trace.Rectangle(sourceRect);
    trace.Rectangle(destinationRect);
    VD3D9Surface* source = VD3D9Surface::Of(sourceFront, *this);
    VD3D9Surface* destination = VD3D9Surface::Of(destinationFront, *this);
    if (!source || !destination)
        return trace.Exit(DisplayStatus::InvalidArgument);
    if (const auto refusal = CheckCopy(*source, *destination, options); Failed(refusal))
        return trace.Exit(refusal);
    if (sourceFront.GetLut() && LayoutOf(sourceFront.GetFormat()) != LayoutOf(destinationFront.GetFormat()))
        return trace.Exit(trace.Refuse(DisplayStatus::NotAvailable));

    const D3DSURFACE_DESC& from = source->GetDescription();
    if (std::ranges::find(kCopySourceFormats, from.Format) == std::end(kCopySourceFormats))
        return trace.Exit(trace.Refuse(DisplayStatus::UnsuitableSurface));
    const RECT fromRect = PlaceInRoot(sourceRect, *source);
    const RECT toRect = PlaceInRoot(destinationRect, *destination);
    const bool sameSize = Width(fromRect) == Width(toRect) && Height(fromRect) == Height(toRect);
    const D3DPOOL toPool = destination->GetDescription().Pool;
    if (sameSize ? from.Pool == D3DPOOL_SYSTEMMEM && toPool == D3DPOOL_SYSTEMMEM
                 : from.Pool != D3DPOOL_DEFAULT || toPool != D3DPOOL_DEFAULT)
        return trace.Exit(trace.Refuse(DisplayStatus::NotAvailable));

    DisplayStatus refusal = DisplayStatus::Ok;
    const HRESULT result = Transfer(*source, *destination, fromRect, toRect, options, refusal);
    if (Failed(refusal))
        return trace.Exit(refusal);
    return trace.Exit(CallStatus(trace, result, kCopyResults));
}

DisplayStatus VD3D9Object::CheckCopy(VD3D9Surface& source, VD3D9Surface& destination, const CopyOptions& options) {
    if (!device_)
        return DisplayStatus::NoDisplayObject;
    if (source.IsLost() || destination.IsLost())
        return DisplayStatus::Lost;
    if (HasPackedPixels(source) || HasPackedPixels(destination))
        return DisplayStatus::NotAvailable;
    if (options.keying && !options.keying->Valid())
        return DisplayStatus::InvalidKeying;
    // Keyed composition draws through an effect, which this object does not offer.
    if (options.keyed)
        return DisplayStatus::NotAvailable;
    return DisplayStatus::Ok;
}

HRESULT VD3D9Object::Transfer(VD3D9Surface& source, VD3D9Surface& destination, const RECT& from, const RECT& to,
                              const CopyOptions& options, DisplayStatus& refusal) {
    const D3DSURFACE_DESC& fromDescription = source.GetDescription();
    const D3DSURFACE_DESC& toDescription = destination.GetDescription();
    if (fromDescription.Pool == D3DPOOL_DEFAULT && toDescription.Pool == D3DPOOL_DEFAULT) {
        const auto filter = options.filter == CopyOptions::kLinearFilter ? D3DTEXF_LINEAR : GetStretchRectFilter();
        return StretchRect(GpuSurfaceOf(source), &from, GpuSurfaceOf(destination), &to, filter);
    }
    if (fromDescription.Pool == D3DPOOL_DEFAULT && toDescription.Pool == D3DPOOL_SYSTEMMEM) {
        // The device reads back only whole render targets.
        const RECT whole = {0, 0, static_cast<LONG>(fromDescription.Width), static_cast<LONG>(fromDescription.Height)};
        const bool wholeSurfaces = fromDescription.Width == toDescription.Width &&
                                   fromDescription.Height == toDescription.Height && EqualRect(&from, &whole) &&
                                   EqualRect(&to, &whole);
        if (!wholeSurfaces) {
            refusal = DisplayStatus::NotAvailable;
            return S_OK;
        }
        return GetRenderTargetData(GpuSurfaceOf(source), destination.GetD3DSurface());
    }
    if (fromDescription.Pool == D3DPOOL_SYSTEMMEM && toDescription.Pool == D3DPOOL_DEFAULT) {
        if (fromDescription.Format != toDescription.Format) {
            refusal = DisplayStatus::NotAvailable;
            return S_OK;
        }
        const POINT at = {to.left, to.top};
        return UpdateSurface(source.GetD3DSurface(), &from, GpuSurfaceOf(destination), &at);
    }
    TraceDisplayError("VD3D9Object::Copy(): src or dest memory pool not supported");
    refusal = DisplayStatus::NotAvailable;
    return S_OK;
}
