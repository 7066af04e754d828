// Keeping the copies of a surface's pixels in step: which copy holds the latest content, and copying it over.

#include "display/vyxdx/d3d9/vd3d9surface.h"

namespace {

// The host copy is locked just to read it, and without the system-wide lock that Direct3D 9 may
// otherwise hold until the unlock.
constexpr DWORD kUpdateLock = D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK;

} // namespace

// Locks the whole host copy and unlocks it at once. The mapped pointer is not used; the caller
// gets the status of the two calls, and no content flag changes.
DisplayStatus VD3D9Surface::Update() {
    TracedCall trace("VD3D9Surface::Update", trace_category::kDevice);
    const VD3D9ResourceSlot* host = HostCopy();
    if (!host)
        return trace.Exit(DisplayStatus::Failed);
    D3DLOCKED_RECT locked{};
    HRESULT result = host->surface->LockRect(&locked, nullptr, kUpdateLock);
    if (SUCCEEDED(result))
        result = host->surface->UnlockRect();
    if (trace.Failed(result))
        return trace.Exit(result == D3DERR_INVALIDCALL ? DisplayStatus::InvalidArgument : DisplayStatus::Failed);
    return trace.Exit(DisplayStatus::Ok);
}

// The slots are told apart by address, so pass the members of `slots_` themselves. A copied slot
// would not match `lockable` and would end in `StretchRect`.
HRESULT VD3D9Surface::CopySlot(const VD3D9ResourceSlot& from, const VD3D9ResourceSlot& to) {
    IDirect3DSurface9* const source = from.surface.Get();
    IDirect3DSurface9* const destination = to.surface.Get();
    // The lockable copy lies in host memory, which StretchRect does not reach.
    if (&to == &slots_->lockable)
        return Device().GetRenderTargetData(source, destination);
    if (&from == &slots_->lockable)
        return Device().UpdateSurface(source, nullptr, destination, nullptr);
    return Device().StretchRect(source, nullptr, destination, nullptr, D3DTEXF_NONE);
}

// Makes the host copy current for a lock. Example: a Write lock on a sub-surface becomes
// ReadWrite, so a stale host copy is first filled from a valid `main`, and then `main` is marked
// stale.
DisplayStatus VD3D9Surface::UpdateHostSurface(LockLevel level) {
    TracedCall trace("VD3D9Surface::UpdateHostSurface", trace_category::kDevice);
    VD3D9ResourceSlot* host = HostCopy();
    if (!host)
        return trace.Exit(MissingCopyStatus(DisplayStatus::Failed));
    level = RefreshLevel(level);
    VD3D9ResourceSlot& main = slots_->main;
    // A lock that does not read skips the copy, since the old pixels are about to be replaced. If
    // `main` is itself the host copy, there is nothing to move.
    if (Reads(level) && !host->contentValid && host != &main && main.contentValid) {
        const HRESULT result = CopySlot(main, *host);
        if (FAILED(result))
            return trace.Exit(CopyStatus(result));
    }
    // Reached after a copy and also without one. A failed copy has returned above, so it leaves
    // both flags as they were.
    host->contentValid = true;
    // The caller is about to change the host copy, so `main` must count as stale until
    // `UpdateGPUSurface` copies the pixels back.
    if (Writes(level) && host != &main)
        main.contentValid = false;
    return trace.Exit(DisplayStatus::Ok);
}

// The way back, from the host copy to `main`. With `forced`, the copy is made even for a level
// that does not read, and the host copy stays valid, so that both then hold the image.
DisplayStatus VD3D9Surface::UpdateGPUSurface(LockLevel level, bool forced) {
    TracedCall trace("VD3D9Surface::UpdateGPUSurface", trace_category::kDevice);
    VD3D9ResourceSlot* source = HostCopy();
    if (!source)
        return trace.Exit(MissingCopyStatus(DisplayStatus::Failed));
    level = RefreshLevel(level);
    VD3D9ResourceSlot& main = slots_->main;
    if ((Reads(level) || forced) && !main.contentValid && source != &main && source->contentValid) {
        const HRESULT result = CopySlot(*source, main);
        if (FAILED(result))
            return trace.Exit(CopyStatus(result));
    }
    main.contentValid = true;
    if (Writes(level) && !forced && source != &main)
        source->contentValid = false;
    return trace.Exit(DisplayStatus::Ok);
}

// Like `UpdateHostSurface`, but the flag that it keeps is mainly that of `renderTarget`, which is
// filled from `main` when it is the host copy, is stale and will be read.
DisplayStatus VD3D9Surface::UpdateRTSurface(LockLevel level) {
    TracedCall trace("VD3D9Surface::UpdateRTSurface", trace_category::kDevice);
    VD3D9ResourceSlot* target = HostCopy();
    if (!target)
        return trace.Exit(MissingCopyStatus(DisplayStatus::Failed));
    level = RefreshLevel(level);
    VD3D9ResourceSlot& main = slots_->main;
    VD3D9ResourceSlot& renderTarget = slots_->renderTarget;
    if (!Reads(level)) {
        renderTarget.contentValid = true;
    } else if (target == &renderTarget && !renderTarget.contentValid) {
        // If `main` is stale too, there is no content to fetch, and the slot is marked valid as it
        // is.
        if (main.contentValid) {
            const HRESULT result = CopySlot(main, renderTarget);
            if (FAILED(result))
                return trace.Exit(CopyStatus(result));
        }
        renderTarget.contentValid = true;
    } else if (target == &main) {
        main.contentValid = true;
    }
    if (Writes(level) && target != &main)
        main.contentValid = false;
    return trace.Exit(DisplayStatus::Ok);
}
