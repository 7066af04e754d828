/*
 * Controls who may use a surface's memory, by three means. The access lock is counted and, for a
 * valid surface, belongs to the tree's root; the shared lock record handles the accesses asked for
 * with a buffer; a GDI device context is counted per surface and holds access locks from its
 * creation until the driver takes it back. Sub-surfaces with a valid root get their context from
 * it. Once Release has dropped the lock record, the methods that use it answer with
 * NoDisplayObject, false or 0.
 */
#include "display/vyxdx/head/vdirectxsurfaceimplementation.h"

#include "display/vyxdx/head/vdirectxobject.h"
#include "display/vyxdx/head/vdirectxsurface.h"

namespace {

constexpr int kDeviceContextWaits = 4;
constexpr DWORD kDeviceContextWaitMilliseconds = 10;

// Planar surfaces and the three 16-bit YUV layouts are refused before any lock is taken.
bool CanHaveDeviceContext(SurfaceAttribute format) {
    const SurfaceAttribute layout = LayoutOf(format);
    return !(format & V_PLANAR) && layout != V_YUV16 && layout != V_YUV16_YUYV && layout != V_YUV16_UYVY;
}

} // namespace

// An invalid surface falls back on its own lock and does not reach through root_.
AccessLock& VDirectXSurfaceImplementation::TreeAccessLock() {
    return IsValid() ? root_->accessLock_ : accessLock_;
}

bool VDirectXSurfaceImplementation::SetLockCount(bool take, DWORD timeout) {
    TracedCall trace("VDirectXSurfaceImplementation::SetLockCount", trace_category::kLockCount);
    if (take)
        return trace.Exit(TreeAccessLock().Take(timeout));
    TreeAccessLock().Give();
    return trace.Exit(true);
}

SurfaceAccess VDirectXSurfaceImplementation::WaitForAccess(DWORD timeout) {
    TracedCall trace("VDirectXSurfaceImplementation::WaitForAccess", trace_category::kLockCount);
    return trace.Exit(TreeAccessLock().IsBusy(timeout) ? SurfaceAccess::Busy : SurfaceAccess::Free);
}

DisplayStatus VDirectXSurfaceImplementation::Update() {
    TracedCall trace("VDirectXSurfaceImplementation::Update", trace_category::kDevice);
    // A failed Lock is returned at once, because there is then nothing to unlock.
    const DisplayStatus status = Lock(nullptr, lock_flag::kUpdate);
    return trace.Exit(Failed(status) ? status : Unlock());
}

// Differs from BeginAccess in the last field of the request, true here and false there, and in
// returning the full status.
DisplayStatus VDirectXSurfaceImplementation::WaitLock(HostId buffer, LockKind kind, LockLevel level) {
    TracedCall trace("VDirectXSurfaceImplementation::WaitLock", trace_category::kLockProtocol);
    trace.Value(buffer);
    return trace.Exit(lockRecord_ ? lockRecord_->Acquire({*this, buffer, kind, level, true})
                                  : DisplayStatus::NoDisplayObject);
}

bool VDirectXSurfaceImplementation::BeginAccess(HostId buffer, LockKind kind, LockLevel level) {
    TracedCall trace("VDirectXSurfaceImplementation::BeginAccess", trace_category::kLockProtocol);
    trace.Value(buffer);
    // A hold whose mapping failed is given back at once; answering true would send the caller to unmapped memory.
    return trace.Exit(lockRecord_ && !Failed(lockRecord_->Acquire({*this, buffer, kind, level, false})));
}

DisplayStatus VDirectXSurfaceImplementation::EndAccess(HostId buffer) {
    TracedCall trace("VDirectXSurfaceImplementation::EndAccess", trace_category::kLockProtocol);
    trace.Value(buffer);
    return trace.Exit(lockRecord_ ? lockRecord_->EndAccess(*this, buffer) : DisplayStatus::NoDisplayObject);
}

std::uint64_t VDirectXSurfaceImplementation::GetLockFlags() const {
    TracedCall trace("VDirectXSurfaceImplementation::GetLockFlags", trace_category::kLockProtocol);
    return trace.Exit(lockRecord_ ? lockRecord_->GetLockFlags() : 0);
}

bool VDirectXSurfaceImplementation::IsLockedRW() const {
    TracedCall trace("VDirectXSurfaceImplementation::IsLockedRW", trace_category::kLockProtocol);
    return trace.Exit(lockRecord_ && lockRecord_->IsLockedRW());
}

bool VDirectXSurfaceImplementation::IsLockedRWWithGPUAccess() const {
    TracedCall trace("VDirectXSurfaceImplementation::IsLockedRWWithGPUAccess", trace_category::kLockProtocol);
    return trace.Exit(lockRecord_ && lockRecord_->IsLockedRWWithGPUAccess());
}

bool VDirectXSurfaceImplementation::IsReadWriteLock(LockKind kind) const {
    return kind == LockKind::Host || kind == LockKind::Gpu;
}

HDC VDirectXSurfaceImplementation::GetDC() {
    TracedCall trace("VDirectXSurfaceImplementation::GetDC", trace_category::kDevice);
    if (!CanHaveDeviceContext(format_))
        return trace.Exit(HDC{});

    std::unique_lock lock(ElementLock());
    // A valid root is asked even when this surface holds a context already, so that the root's
    // count rises with each use below it and matches the calls that ReleaseDC passes up.
    auto* root = GetValidRoot();
    HDC context = root ? nullptr : deviceContext_;
    if (!context) {
        // This waits for the access lock, whose holder may need the element lock before it lets go.
        lock.unlock();
        context = root ? root->GetDC() : CreateDeviceContext();
        lock.lock();
    }
    if (context) {
        deviceContext_ = context;
        ++deviceContextCount_;
    }
    return trace.Exit(context);
}

// The display must be valid unless the surface is in host memory. Locks are taken on this tree
// first and then, for an underlay, on the primary. They stay held on success and are given back
// here if the driver yields no context.
HDC VDirectXSurfaceImplementation::CreateDeviceContext() {
    const VDirectXObject* displayFront = owner_ ? owner_->GetDisplayObject() : nullptr;
    auto* primary = GetPrimaryImplementation();
    if (!displayFront || !primary || (!(format_ & V_HOST_MEMORY) && !displayFront->Valid()))
        return nullptr;

    SetLockCount(true, INFINITE);
    if (format_ & V_UNDERLAY)
        primary->SetLockCount(true, INFINITE);
    const HDC context = GetDxDC();
    if (!context)
        GiveDeviceContextLocks();
    return context;
}

// Gives back in the reverse order of taking. The primary is looked up again, so the display object
// must still be set.
void VDirectXSurfaceImplementation::GiveDeviceContextLocks() {
    if (auto* primary = format_ & V_UNDERLAY ? GetPrimaryImplementation() : nullptr)
        primary->SetLockCount(false, INFINITE);
    SetLockCount(false, INFINITE);
}

DisplayStatus VDirectXSurfaceImplementation::ReleaseDC(HDC context) {
    TracedCall trace("VDirectXSurfaceImplementation::ReleaseDC", trace_category::kDevice);
    const std::lock_guard lock(ElementLock());
    if (!deviceContext_)
        return trace.Exit(DisplayStatus::Ok);
    // Counting a foreign context down would give the real one back to the driver while its holder still draws on it.
    if (context != deviceContext_)
        return trace.Exit(DisplayStatus::BadParameter1);

    // The count is already 0 when this repeats a release that failed.
    deviceContextCount_ = std::max<std::int64_t>(deviceContextCount_ - 1, 0);
    DisplayStatus status = DisplayStatus::Ok;
    if (auto* root = GetValidRoot()) {
        status = root->ReleaseDC(context);
    } else if (deviceContextCount_ == 0) {
        // Only the last release on a root reaches the driver: with a count of 2, the first call
        // just leaves 1. If the driver refuses, the context and its locks are kept so that the
        // call can be repeated.
        status = ReleaseDxDC(context);
        if (!Failed(status))
            GiveDeviceContextLocks();
    }
    if (!Failed(status) && deviceContextCount_ == 0)
        deviceContext_ = nullptr;
    return trace.Exit(status);
}

// Gives holders about 4 * 10 = 40 ms to release by themselves, then counts the rest down for them.
// The element lock is open during each sleep, or their ReleaseDC could not get in.
void VDirectXSurfaceImplementation::TakeBackDeviceContext() {
    std::unique_lock lock(ElementLock());
    for (int wait = 0; wait < kDeviceContextWaits && deviceContext_; ++wait) {
        lock.unlock();
        Sleep(kDeviceContextWaitMilliseconds);
        lock.lock();
    }
    // ReleaseDC takes the element lock again while it is held here, so that lock has to be
    // recursive. The count falls even when a release fails, which ends the loop.
    while (deviceContextCount_ > 0)
        ReleaseDC(deviceContext_);
}
