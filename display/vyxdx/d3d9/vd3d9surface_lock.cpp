// Locking a surface for the host, and lending its pixels to a host buffer while it is locked.

#include "display/vyxdx/d3d9/vd3d9surface.h"

#include "display/vyxdx/head/directxconfig.h"

// Both render target kinds count as writing, in addition to the kinds that the base class names.
bool VD3D9Surface::IsReadWriteLock(LockKind kind) const {
    return VD3DBaseSurface::IsReadWriteLock(kind) || kind == LockKind::RenderTarget ||
           kind == LockKind::MappedRenderTarget;
}

// First brings the copy for this kind of lock up to date, then maps it. Only Host and
// MappedRenderTarget get as far as mapping; Gpu and RenderTarget end after the update, and other
// kinds do nothing and succeed.
DisplayStatus VD3D9Surface::LockDxSurface(HostId buffer, LockKind kind, LockLevel level) {
    TracedCall trace("VD3D9Surface::LockDxSurface", trace_category::kLockProtocol);
    DisplayStatus status = DisplayStatus::Ok;
    switch (kind) {
    case LockKind::Host:
        status = UpdateHostSurface(level);
        break;
    case LockKind::Gpu:
        return trace.Exit(UpdateGPUSurface(level, false));
    case LockKind::RenderTarget:
        return trace.Exit(UpdateRTSurface(level));
    case LockKind::MappedRenderTarget:
        // A texture without a render target copy has nothing to map for this kind. A plain surface
        // has no texture and goes on.
        if (GetD3DTexture() && !GetRTSurface())
            return trace.Exit(DisplayStatus::LockFailed);
        status = UpdateRTSurface(level);
        break;
    default:
        return trace.Exit(DisplayStatus::Ok);
    }
    return trace.Exit(Failed(status) ? status : MapSurfaceToBuffer(buffer, lock_flag::ForLevel(level)));
}

DisplayStatus VD3D9Surface::UnlockDxSurface(HostId buffer, LockKind kind, LockLevel level) {
    TracedCall trace("VD3D9Surface::UnlockDxSurface", trace_category::kLockProtocol);
    const DisplayStatus status = UnmapSurfaceFromBuffer(buffer);
    // What was written to the render target has to reach the main copy. This can happen only after
    // the unmapping, and is forced so that it is done at any level; its status becomes that of the
    // unlock.
    if (!Failed(status) && kind == LockKind::MappedRenderTarget)
        return trace.Exit(UpdateGPUSurface(level, true));
    return trace.Exit(status);
}

DisplayStatus VD3D9Surface::MapSurfaceToBuffer(HostId buffer, std::uint64_t flags) {
    TracedCall trace("VD3D9Surface::MapSurfaceToBuffer", trace_category::kDevice);
    std::unique_lock lock(ElementLock());
    const VD3D9ResourceSlot* host = HostCopy();
    if (!host)
        return trace.Exit(MissingCopyStatus(DisplayStatus::LockFailed));
    D3DLOCKED_RECT locked{};
    const DWORD lockFlags = flags & lock_flag::kReadOnly ? D3DLOCK_READONLY : 0;
    if (trace.Failed(host->surface->LockRect(&locked, nullptr, lockFlags)))
        return trace.Exit(DisplayStatus::LockFailed);
    trace.Value(locked.pBits);
    trace.Value(locked.Pitch);
    // A pitch of zero means that none was learned at creation, so the addresses of rows could not
    // be worked out. The lock just taken is given back first.
    if (pitch_ == 0 || !locked.pBits) {
        host->surface->UnlockRect();
        return trace.Exit(DisplayStatus::CreationFailed);
    }
    // The resources were made anew with another pitch: what the host knows of the surface no longer holds.
    if (locked.Pitch != pitch_)
        return trace.Exit(DisplayStatus::Lost);

    // The lock is that of the shared resource: a sub-surface starts at its own pixel inside it.
    SetMappedAddresses(reinterpret_cast<std::uintptr_t>(locked.pBits), description_.Pool == D3DPOOL_DEFAULT);
    // The element lock covers the locking and the recording of addresses only; the announcement to
    // the buffer runs outside it.
    lock.unlock();

    AnnounceAddresses(buffer);
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VD3D9Surface::UnmapSurfaceFromBuffer(HostId buffer) {
    TracedCall trace("VD3D9Surface::UnmapSurfaceFromBuffer", trace_category::kDevice);
    // The buffer must lose the addresses before UnlockRect, after which they are no longer valid.
    WithdrawAddresses(buffer);
    const std::lock_guard lock(ElementLock());
    // The copy is chosen afresh, not remembered from the mapping. No slot that HostCopy prefers
    // may gain or lose its surface in between, or the unlock would go to another resource.
    const VD3D9ResourceSlot* host = HostCopy();
    if (!host)
        return trace.Exit(MissingCopyStatus(DisplayStatus::UnlockFailed));
    return trace.Exit(trace.Failed(host->surface->UnlockRect()) ? DisplayStatus::UnlockFailed : DisplayStatus::Ok);
}
