/*
 * Clears and copies surfaces through DirectDraw, either from surface to surface or into a window.
 * The surface versions look up the DirectDraw implementation behind a front and pass the work to
 * it. The window versions wrap the same operations in a small lambda for DrawIntoWindow, which
 * asks the host where to draw, takes access to the primary surface, clips it to the window and
 * only then runs the lambda. A failure at one of these steps ends the call before the lambda
 * draws.
 */
#include "display/vyxdx/ddrawbase/vddrawbaseobject.h"

#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"
#include "display/vyxdx/head/accessguard.h"
#include "display/vyxdx/head/vdirectxsurface.h"
#include "host/calls.h"
#include "host/constants.h"
#include "host/windowplacement.h"

namespace {

using trace_category::kDevice;

/// DirectDraw does not apply a lookup table while it converts between formats.
bool NeedsLookupTable(const VDirectXSurface& source, const VDirectXSurface& destination) {
    // A table matters only when the pixel layouts differ: a V_MONO8 source with a table is held
    // back from a V_BGR32 target, but may go to another V_MONO8 surface.
    return source.GetLut() && LayoutOf(source.GetFormat()) != LayoutOf(destination.GetFormat());
}

DisplayRect ClientRect(HWND window) {
    // The rectangle starts at zero, so a window handle that GetClientRect rejects yields an empty
    // area instead of stale stack values.
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace

DisplayStatus VDDrawBaseObject::Clear(VDirectXSurface& surface, std::uint64_t color, const DisplayRect* rect,
                                      bool asynchronous) {
    TracedCall trace("VDDrawBaseObject::Clear", kDevice);
    auto* implementation = VDDrawBaseSurface::Of(&surface);
    return trace.Exit(implementation ? implementation->Clear(color, rect, asynchronous) : DisplayStatus::NoObject);
}

DisplayStatus VDDrawBaseObject::Copy(VDirectXSurface& source, VDirectXSurface& destination,
                                     const DisplayRect* sourceRect, const DisplayRect* destinationRect,
                                     const CopyOptions& options) {
    TracedCall trace("VDDrawBaseObject::Copy", kDevice);
    if (NeedsLookupTable(source, destination))
        return trace.Exit(DisplayStatus::NotAvailable);
    return trace.Exit(CopySurface(source, destination, sourceRect, destinationRect, options));
}

DisplayStatus VDDrawBaseObject::CopySurface(VDirectXSurface& source, VDirectXSurface& destination,
                                            const DisplayRect* sourceRect, const DisplayRect* destinationRect,
                                            const CopyOptions& options) {
    auto* target = VDDrawBaseSurface::Of(&destination);
    if (!target)
        return DisplayStatus::NoObject;
    return target->Copy(VDDrawBaseSurface::Of(&source), sourceRect, destinationRect, options);
}

DisplayStatus VDDrawBaseObject::GetWindowRect(HWND window, DisplayRect& rect) const {
    TracedCall trace("VDDrawBaseObject::GetWindowRect", kDevice);
    // The host receives the wanted area and may change it. The display object starts as null and
    // has to come back as this object's owner, or the window counts as refused. The caller's
    // rectangle is written only on success.
    HostWindowPlacement placement{window, rect.left, rect.top, rect.right, rect.bottom, 0, nullptr, 0};
    HostAppInquireEx(V_DEFAULT, V_WINDOW_PLACEMENT, &placement);
    if (placement.refused || placement.displayObject != GetOwner())
        return trace.Exit(DisplayStatus::WindowRefused);
    rect = {placement.left, placement.top, placement.right, placement.bottom};
    return trace.Exit(DisplayStatus::Ok);
}

template <typename Draw>
DisplayStatus VDDrawBaseObject::DrawIntoWindow(HWND window, const DisplayRect* rect, DisplayStatus whenBusy,
                                               Draw draw) {
    auto* primary = VDDrawBaseSurface::Of(primary_.get());
    if (!primary)
        return DisplayStatus::Failed;

    DisplayRect area = rect ? *rect : ClientRect(window);
    // The host is asked before access is taken, so its handler does not run while this call holds
    // the primary surface.
    if (const auto status = GetWindowRect(window, area); Failed(status))
        return status;

    // The guard lives until the return, so it covers the clipper change and the drawing as one
    // step. Callers choose the busy answer: ClearWindow gives LockFailed, the window Copy gives
    // PrimarySurfaceBusy.
    const AccessGuard access(*primary);
    if (!access)
        return whenBusy;
    const DisplayStatus status = primary->SetClipperWindow(window);
    return Failed(status) ? status : draw(*primary, area);
}

DisplayStatus VDDrawBaseObject::ClearWindow(HWND window, std::uint64_t color, const DisplayRect* rect,
                                            bool asynchronous) {
    TracedCall trace("VDDrawBaseObject::ClearWindow", kDevice);
    const auto clear = [&](VDDrawBaseSurface& primary, const DisplayRect& area) {
        return primary.Clear(color, &area, asynchronous);
    };
    return trace.Exit(DrawIntoWindow(window, rect, DisplayStatus::LockFailed, clear));
}

DisplayStatus VDDrawBaseObject::Copy(VDirectXSurface& source, HWND window, const DisplayRect* sourceRect,
                                     const DisplayRect* destinationRect, const CopyOptions& options) {
    TracedCall trace("VDDrawBaseObject::CopyToWindow", kDevice);
    // Without a primary surface there is no layout to compare, and DrawIntoWindow then answers
    // Failed.
    if (primary_ && NeedsLookupTable(source, *primary_))
        return trace.Exit(DisplayStatus::NotAvailable);

    const auto copy = [&](VDDrawBaseSurface& primary, const DisplayRect& area) {
        return primary.Copy(VDDrawBaseSurface::Of(&source), sourceRect, &area, options);
    };
    return trace.Exit(DrawIntoWindow(window, destinationRect, DisplayStatus::PrimarySurfaceBusy, copy));
}
