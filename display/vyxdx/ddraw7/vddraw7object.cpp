/*
 * Wraps the drawing calls in page locks and restores the display after a mode change. Each drawing
 * method holds its guards while the call of the lower level runs, and they unlock when it returns.
 * A restore tests the cooperative level, tries the primary surface, and rebuilds if the mode is
 * found to have changed.
 */
#include "display/vyxdx/ddraw7/vddraw7object.h"

#include "display/vyxdx/ddraw7/vddraw7surface.h"
#include "display/vyxdx/head/vdirectxobject.h"
#include "display/vyxdx/head/vdirectxsurface.h"

namespace {

using trace_category::kDevice;

/// Keeps a surface paged in until the end of the scope, if that is possible. Drawing works without it, only slower.
class PageLockGuard {
public:
    // The cast gives null for a surface of another kind, and the guard then does nothing. The
    // guard does not own the surface, which must outlive it.
    explicit PageLockGuard(const VDirectXSurface& surface)
        : surface_(dynamic_cast<VDDraw7Surface*>(surface.GetSurfaceImplementation())) {
        // The status is dropped on purpose: if the lock fails, the surface's flag is cleared again
        // and the later unlock does nothing.
        if (surface_)
            surface_->PageLock();
    }
    // A copy would unlock the pages at the end of its own scope, while the first guard still
    // relies on them.
    PageLockGuard(const PageLockGuard&) = delete;
    PageLockGuard& operator=(const PageLockGuard&) = delete;
    ~PageLockGuard() {
        if (surface_)
            surface_->PageUnlock();
    }

private:
    VDDraw7Surface* surface_;
};

} // namespace

DisplayStatus VDDraw7Object::Clear(VDirectXSurface& surface, std::uint64_t color, const DisplayRect* rect,
                                   bool asynchronous) {
    TracedCall trace("VDDraw7Object::Clear", kDevice);
    const PageLockGuard pages(surface);
    return trace.Exit(VDDraw4Object::Clear(surface, color, rect, asynchronous));
}

DisplayStatus VDDraw7Object::Copy(VDirectXSurface& source, VDirectXSurface& destination, const DisplayRect* sourceRect,
                                  const DisplayRect* destinationRect, const CopyOptions& options) {
    TracedCall trace("VDDraw7Object::Copy", kDevice);
    const PageLockGuard sourcePages(source);
    // If source and destination are the same surface, this second lock finds the flag set and does
    // nothing. This guard is destroyed first and unlocks; the other one then finds nothing to do.
    const PageLockGuard destinationPages(destination);
    return trace.Exit(CopySurface(source, destination, sourceRect, destinationRect, options));
}

DisplayStatus VDDraw7Object::Copy(VDirectXSurface& source, HWND window, const DisplayRect* sourceRect,
                                  const DisplayRect* destinationRect, const CopyOptions& options) {
    TracedCall trace("VDDraw7Object::CopyToWindow", kDevice);
    const PageLockGuard pages(source);
    return trace.Exit(VDDraw4Object::Copy(source, window, sourceRect, destinationRect, options));
}

// Just the result for a foreign exclusive mode counts as not cooperative. Other failures, such as
// a changed mode, still give true.
bool VDDraw7Object::IsCooperative() {
    TracedCall trace("VDDraw7Object::IsCooperative", kDevice);
    return trace.Exit(TestCooperativeLevel(DDERR_EXCLUSIVEMODEALREADYSET) != DDERR_EXCLUSIVEMODEALREADYSET);
}

bool VDDraw7Object::IsLost() {
    TracedCall trace("VDDraw7Object::IsLost", kDevice);
    return trace.Exit(VDDraw4Object::IsLost() || TestCooperativeLevel(DDERR_WRONGMODE) == DDERR_WRONGMODE);
}

DisplayStatus VDDraw7Object::Restore() {
    TracedCall trace("VDDraw7Object::Restore", kDevice);
    const bool topLevel = IsTopLevel();

    HRESULT test = TestCooperativeLevel(E_POINTER);
    // The primary surface's own restore settles the matter unless it reports WrongMode, so a
    // surface that was merely lost does not cause a rebuild.
    if (SUCCEEDED(test) && topLevel && GetPrimarySurface()) {
        if (const auto status = GetPrimarySurface()->Restore(); status != DisplayStatus::WrongMode)
            return trace.Exit(status);
        test = DDERR_WRONGMODE;
    } else if (SUCCEEDED(test)) {
        // The level is fine but there is no primary surface to try. Either code leads to the
        // WrongMode status below, without a rebuild.
        test = topLevel ? DDERR_INVALIDOBJECT : DDERR_NOTFOUND;
    }
    // Called to trace the failure; the branches use `test` itself.
    trace.Failed(test);
    if (test != DDERR_WRONGMODE)
        return trace.Exit(DisplayStatus::WrongMode);

    // The owner must prepare before the interfaces are rebuilt, and finishes after that has
    // succeeded. If the rebuild fails, `PostRestore` is not called and the rebuild's status is
    // returned.
    if (topLevel)
        GetOwner()->PreRestore();
    const DisplayStatus status = Rebuild(topLevel);
    return trace.Exit(topLevel && !Failed(status) ? GetOwner()->PostRestore() : status);
}
