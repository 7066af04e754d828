/*
 * Clears surfaces and copies them to other surfaces or to windows, reporting refusals and Direct3D
 * failures as DisplayStatus values. Copies check the state of their surfaces first, then place
 * rectangles in root coordinates, because a sub-surface shares its tree's resources. A surface
 * copy goes to composition_ when it is keyed and otherwise to Transfer, which picks the Direct3D
 * call from the two memory pools. A window copy goes to DrawIntoWindow, which fills a back buffer
 * inside a scene and then calls Present. The buffer filled there must be the one that Present
 * shows, so both go by the window's interval.
 */
#include "display/vyxdx/d3d9/vd3d9object.h"

#include "display/vyxdx/d3d9/vd3d9surface.h"
#include "display/vyxdx/head/vdirectxkeying.h"
#include "display/vyxdx/head/vdirectxsurface.h"

#include <algorithm>
#include <optional>

namespace {

// Both Copy overloads hand this table to CallStatus, so a lost device or a rejected call reads the
// same for a surface target and a window target.
constexpr ResultMapping kCopyResults[] = {
    {D3DERR_DEVICELOST, DisplayStatus::Lost},
    {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
};

/// The formats that a copy reads.
constexpr D3DFORMAT kCopySourceFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_L8, D3DFMT_L16, D3DFMT_YUY2};

// Clear and both copies refuse such surfaces with NotAvailable before any Direct3D call is made.
bool HasPackedPixels(const VD3D9Surface& surface) {
    return surface.IsPackedMono() || surface.IsPackedYUV();
}

/// A rectangle of a surface in the coordinates of its tree's resources; null is the surface's own area.
RECT PlaceInRoot(const DisplayRect* rect, const VD3D9Surface& surface) {
    // A null rectangle on a 640x480 sub-surface at (100, 50) becomes left 100, top 50, right 740,
    // bottom 530. A root sits at its own origin, so its rectangles keep their numbers.
    const DisplayRect own = rect ? *rect : DisplayRect{0, 0, surface.GetSizeX(), surface.GetSizeY()};
    return own.MovedBy(surface.GetPositionX(), surface.GetPositionY()).ToRect();
}

LONG Width(const RECT& rect) {
    return rect.right - rect.left;
}

LONG Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

/// Whether a rectangle of the window leaves nothing of the back buffer uncovered. The right and bottom edges may fall
/// one pixel short.
bool Covers(const RECT* rect, const D3DSURFACE_DESC& backBuffer) {
    if (!rect)
        return true;
    const auto width = static_cast<LONG>(backBuffer.Width);
    const auto height = static_cast<LONG>(backBuffer.Height);
    // For an 800x600 back buffer, a rectangle from (0, 0) to (799, 599) still covers it, while a
    // right edge of 798 does not and makes DrawIntoWindow clear the buffer first.
    return rect->left <= 0 && rect->top <= 0 && rect->right >= width - 1 && rect->bottom >= height - 1;
}

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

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
        return trace.Exit(trace.Refuse(DisplayStatus::NotAvailable));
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
        return trace.Exit(trace.Refuse(refusal));
    // A source with a lookup table is copied only between formats of the same layout; a differing
    // layout is refused here, before the format and pool checks.
    if (sourceFront.GetLut() && LayoutOf(sourceFront.GetFormat()) != LayoutOf(destinationFront.GetFormat()))
        return trace.Exit(trace.Refuse(DisplayStatus::NotAvailable));

    const D3DSURFACE_DESC& from = source->GetDescription();
    if (std::ranges::find(kCopySourceFormats, from.Format) == std::end(kCopySourceFormats))
        return trace.Exit(trace.Refuse(DisplayStatus::UnsuitableSurface));
    const RECT fromRect = PlaceInRoot(sourceRect, *source);
    const RECT toRect = PlaceInRoot(destinationRect, *destination);
    // StretchRect is the one call here that scales, and it needs both surfaces in the default
    // pool. A 64x64 to 128x128 copy out of system memory is therefore refused, while the same copy
    // at equal size may go on. Equal sizes are refused here just for system memory to system
    // memory; other unsupported pairs, such as a managed source, are turned away at the end of
    // Transfer.
    const bool sameSize = Width(fromRect) == Width(toRect) && Height(fromRect) == Height(toRect);
    const D3DPOOL toPool = destination->GetDescription().Pool;
    if (sameSize ? from.Pool == D3DPOOL_SYSTEMMEM && toPool == D3DPOOL_SYSTEMMEM
                 : from.Pool != D3DPOOL_DEFAULT || toPool != D3DPOOL_DEFAULT)
        return trace.Exit(trace.Refuse(DisplayStatus::NotAvailable));
    // A keyed copy leaves here and never reaches Transfer, but it has passed all the state, format
    // and pool checks above.
    if (options.keyed) {
        return trace.Exit(
            composition_->Compose(sourceFront, *source, *destination, VD3D9Composition::KeyColorOf(options.keying)));
    }

    // Transfer reports in two ways: a refusal of its own comes back through this variable together
    // with S_OK, so it must be looked at before the HRESULT is translated.
    DisplayStatus refusal = DisplayStatus::Ok;
    const HRESULT result = Transfer(*source, *destination, fromRect, toRect, options, refusal);
    if (Failed(refusal))
        return trace.Exit(trace.Refuse(refusal));
    return trace.Exit(CallStatus(trace, result, kCopyResults));
}

DisplayStatus VD3D9Object::Copy(VDirectXSurface& sourceFront, HWND window, const DisplayRect* sourceRect,
                                const DisplayRect* destinationRect, const CopyOptions& options) {
    TracedCall trace("VD3D9Object::Copy", trace_category::kDevice);
    trace.Value(window);
    trace.Rectangle(sourceRect);
    trace.Rectangle(destinationRect);
    VD3D9Surface* source = VD3D9Surface::Of(sourceFront, *this);
    if (!source)
        return trace.Exit(DisplayStatus::InvalidArgument);
    if (!device_)
        return trace.Exit(DisplayStatus::NoDisplayObject);
    if (source->IsLost())
        return trace.Exit(DisplayStatus::Lost);
    if (HasPackedPixels(*source))
        return trace.Exit(trace.Refuse(DisplayStatus::NotAvailable));

    // A sub-surface shows its own area, not the tree around it; a root shows all of itself.
    std::optional<RECT> from;
    if (sourceRect) {
        // This has to be tested before the rectangle is moved: on a sub-surface at x = 100, a left
        // edge of -5 would become 95, a valid position that belongs to a neighbour in the tree.
        if (sourceRect->left < 0 || sourceRect->top < 0)
            return trace.Exit(DisplayStatus::BadParameter2);
        from = PlaceInRoot(sourceRect, *source);
    } else if (source->IsSubSurface()) {
        from = PlaceInRoot(nullptr, *source);
    }
    std::optional<RECT> to = ToOptionalRect(destinationRect);
    // The pool is read from the very surface that will be drawn, because DrawIntoBackBuffer
    // chooses its Direct3D call by it.
    IDirect3DSurface9* const gpuSurface = GpuSurfaceOf(*source);
    D3DSURFACE_DESC described{};
    if (gpuSurface)
        gpuSurface->GetDesc(&described);
    // The device may have been lost since the first look.
    if (source->IsLost())
        return trace.Exit(DisplayStatus::Lost);
    const HRESULT result =
        DrawIntoWindow(gpuSurface, described.Pool, window, PointerOrNull(from), PointerOrNull(to), options);
    return trace.Exit(CallStatus(trace, result, kCopyResults));
}

// Draws the source into a back buffer and shows it. In the immediate windowed case the picture
// goes to the origin of the device's back buffer and Present moves it to its place in the window;
// otherwise it is drawn at its final place and the whole buffer is presented.
HRESULT VD3D9Object::DrawIntoWindow(IDirect3DSurface9* source, D3DPOOL pool, HWND window, const RECT* sourceRect,
                                    const RECT* destinationRect, const CopyOptions& options) {
    IDirect3DSwapChain9* swapChain = GetSwapChainPtr(window);
    // A window without a swap chain also reports the immediate interval, so on a windowed device
    // it takes this path too.
    const bool immediateWindowed =
        GetSwapChainRealVSyncInterval(window) == D3DPRESENT_INTERVAL_IMMEDIATE && presentParameters_.Windowed;
    // The device's own back buffer is shown at the window's origin.
    std::optional<RECT> atOrigin;
    // A destination from (100, 50) to (420, 290) gives (0, 0) to (320, 240) here. Scaling is then
    // done once, by StretchRect, and Present moves the result without resizing it.
    if (destinationRect)
        atOrigin = RECT{0, 0, Width(*destinationRect), Height(*destinationRect)};
    // Without a source rectangle the immediate case fills the whole back buffer, and Present,
    // given no source either, fits that buffer to the destination.
    const RECT* target = immediateWindowed ? (sourceRect ? PointerOrNull(atOrigin) : nullptr) : destinationRect;

    // On failure no scene is open, so returning here without EndScene is right; from this point
    // on, every path must reach EndScene.
    HRESULT result = device_->BeginScene();
    if (FAILED(result))
        return result;
    ComPtr<IDirect3DSurface9> backBuffer;
    if (!swapChain || immediateWindowed) {
        result = device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.GetAddressOf());
    } else {
        result = swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, backBuffer.GetAddressOf());
        D3DSURFACE_DESC described{};
        if (SUCCEEDED(result))
            result = backBuffer->GetDesc(&described);
        // What the copy leaves of the back buffer is not to show the frame before.
        if (SUCCEEDED(result) && !Covers(destinationRect, described)) {
            // The device's Clear works on the current render target, so the back buffer has to be
            // bound before it.
            result = device_->SetRenderTarget(0, backBuffer.Get());
            if (SUCCEEDED(result))
                result = device_->Clear(0, nullptr, D3DCLEAR_TARGET, kWhite, 0.0F, 0);
        }
    }
    if (SUCCEEDED(result))
        result = DrawIntoBackBuffer(source, pool, *backBuffer.Get(), sourceRect, target, options);
    // The reference is dropped and the scene closed before Present: Direct3D 9 does not reset a
    // device while a back buffer is still referenced, and it expects presentation outside a scene.
    backBuffer.Reset();
    device_->EndScene();
    if (FAILED(result))
        return result;
    if (!immediateWindowed)
        return Present(nullptr, nullptr, window, nullptr);
    return Present(sourceRect ? PointerOrNull(atOrigin) : nullptr, destinationRect, window, nullptr);
}

HRESULT VD3D9Object::DrawIntoBackBuffer(IDirect3DSurface9* source, D3DPOOL pool, IDirect3DSurface9& backBuffer,
                                        const RECT* sourceRect, const RECT* target, const CopyOptions& options) {
    // UpdateSurface copies from system memory to the default pool without scaling; with no point
    // given it writes from the top left corner of the back buffer.
    if (pool != D3DPOOL_DEFAULT)
        return UpdateSurface(source, sourceRect, &backBuffer, nullptr);
    const auto filter = options.filter == CopyOptions::kLinearFilter ? D3DTEXF_LINEAR : GetStretchRectFilter();
    return StretchRect(source, sourceRect, &backBuffer, target, filter);
}

// The device is checked first, then loss, then pixel packing, then keying, and the first failure
// decides the status. Keying that is present must be valid even if the copy is not keyed.
DisplayStatus VD3D9Object::CheckCopy(VD3D9Surface& source, VD3D9Surface& destination, const CopyOptions& options) {
    if (!device_)
        return DisplayStatus::NoDisplayObject;
    if (source.IsLost() || destination.IsLost())
        return DisplayStatus::Lost;
    if (HasPackedPixels(source) || HasPackedPixels(destination))
        return DisplayStatus::NotAvailable;
    if (options.keying && !options.keying->Valid())
        return DisplayStatus::InvalidKeying;
    return DisplayStatus::Ok;
}

// Relies on Copy having let differing sizes through for two default-pool surfaces alone; the other
// branches do not scale.
HRESULT VD3D9Object::Transfer(VD3D9Surface& source, VD3D9Surface& destination, const RECT& from, const RECT& to,
                              const CopyOptions& options, DisplayStatus& refusal) {
    const D3DSURFACE_DESC& fromDescription = source.GetDescription();
    const D3DSURFACE_DESC& toDescription = destination.GetDescription();
    if (fromDescription.Pool == D3DPOOL_DEFAULT && toDescription.Pool == D3DPOOL_DEFAULT) {
        const auto filter = options.filter == CopyOptions::kLinearFilter ? D3DTEXF_LINEAR : GetStretchRectFilter();
        return StretchRect(GpuSurfaceOf(source), &from, GpuSurfaceOf(destination), &to, filter);
    }
    if (fromDescription.Pool == D3DPOOL_DEFAULT && toDescription.Pool == D3DPOOL_SYSTEMMEM) {
        // The device reads back only whole render targets, which a sub-surface shares with its whole tree.
        const D3DSURFACE_DESC& fromResource = source.GetResourceDescription();
        const D3DSURFACE_DESC& toResource = destination.GetResourceDescription();
        const RECT whole = {0, 0, static_cast<LONG>(fromResource.Width), static_cast<LONG>(fromResource.Height)};
        // A 256x256 sub-surface of a 1024x1024 tree fails this test, since its rectangle is not
        // the whole resource. Both resources must also have equal sizes, as GetRenderTargetData
        // neither crops nor scales.
        const bool wholeSurfaces = fromResource.Width == toResource.Width && fromResource.Height == toResource.Height &&
                                   EqualRect(&from, &whole) && EqualRect(&to, &whole);
        if (!wholeSurfaces) {
            refusal = DisplayStatus::NotAvailable;
            return S_OK;
        }
        return GetRenderTargetData(GpuSurfaceOf(source), destination.GetD3DSurface());
    }
    if (fromDescription.Pool == D3DPOOL_SYSTEMMEM && toDescription.Pool == D3DPOOL_DEFAULT) {
        // UpdateSurface does not convert between formats, so differing ones are refused before the
        // call.
        if (fromDescription.Format != toDescription.Format) {
            refusal = DisplayStatus::NotAvailable;
            return S_OK;
        }
        // The left and top edges are enough, because the sizes are known to be equal here.
        const POINT at = {to.left, to.top};
        return UpdateSurface(source.GetD3DSurface(), &from, GpuSurfaceOf(destination), &at);
    }
    TraceDisplayError("VD3D9Object::Copy(): src or dest memory pool not supported");
    refusal = DisplayStatus::NotAvailable;
    return S_OK;
}
