/*
 * Shares a surface lock between threads through two holds, one for reading and one for writing,
 * which exclude each other. Acquire picks the hold and Join waits until it can be entered; the
 * first entry locks the surface, and the last Leave unlocks it and wakes the waiting threads.
 * Requests that would make a thread wait for itself are refused. All state is guarded by
 * stateLock_.
 */
#include "display/vyxdx/head/vdirectxlockinfos.h"

#include "display/vyxdx/head/vdirectxsurfaceimplementation.h"

#include <algorithm>

namespace {

/// These kinds map nothing, so there is nothing to undo when their hold ends.
bool IsGpuAccess(LockKind kind) {
    return kind == LockKind::Gpu || kind == LockKind::RenderTarget;
}

bool IsKnown(LockKind kind) {
    return IsGpuAccess(kind) || kind == LockKind::Host || kind == LockKind::MappedRenderTarget;
}

} // namespace

bool VDirectXLockInfos::Hold::IsHeldByCaller() const {
    return std::ranges::find(holders, GetCurrentThreadId()) != holders.end();
}

DisplayStatus VDirectXLockInfos::Acquire(Request request) {
    if (request.kind == LockKind::Default)
        request.kind = LockKind::Host;
    if (!IsKnown(request.kind))
        return DisplayStatus::LockFailed;

    StateLock lock(stateLock_);
    if (request.level != LockLevel::Read)
        return AcquireWriteHold(lock, request);
    // A read under a write hold whose level also reads becomes one more entry in that hold, at the
    // level it already has.
    if (Reads(write_.level)) {
        request.level = write_.level;
        return AcquireWriteHold(lock, request);
    }
    // A caller that holds a write level without reading would wait here for its own hold to end,
    // so it is refused.
    return write_.IsHeldByCaller() ? DisplayStatus::LockFailed : AcquireReadHold(lock, request);
}

DisplayStatus VDirectXLockInfos::AcquireReadHold(StateLock& lock, const Request& request) {
    TracedCall trace("VDirectXLockInfos::AcquireReadHold", trace_category::kLockProtocol);
    // Join lets only one kind in at a time, so a second kind from the same thread would wait for
    // that thread's own release.
    if (read_.IsHeldByCaller() && read_.kind != request.kind)
        return trace.Exit(DisplayStatus::LockFailed);
    return trace.Exit(Join(lock, read_, write_, request));
}

DisplayStatus VDirectXLockInfos::AcquireWriteHold(StateLock& lock, Request request) {
    TracedCall trace("VDirectXLockInfos::AcquireWriteHold", trace_category::kLockProtocol);
    if (write_.IsHeldByCaller()) {
        // Only the first entry locks the surface, so a nested request cannot raise the level. A
        // lower one is accepted and takes the level of the hold.
        const bool raisesLevel = write_.level != LockLevel::None && write_.level < request.level;
        if (write_.kind != request.kind || raisesLevel)
            return trace.Exit(DisplayStatus::LockFailed);
        request.level = write_.level;
    }
    // Going from read to write while holding the read would wait forever, as the two holds exclude
    // each other.
    if (read_.IsHeldByCaller())
        return trace.Exit(DisplayStatus::LockFailed);
    return trace.Exit(Join(lock, write_, read_, request));
}

DisplayStatus VDirectXLockInfos::Join(StateLock& lock, Hold& hold, const Hold& rival, const Request& request) {
    const auto mayJoin = [&] { return !rival.Exists() && (!hold.Exists() || hold.kind == request.kind); };
    if (!request.wait && !mayJoin())
        return DisplayStatus::LockFailed;
    // Waiting gives stateLock_ up, which lets other threads reach EndAccess and end the hold that
    // blocks this one.
    holdEnded_.wait(lock, mayJoin);

    // Each entry is listed, so a thread that enters twice appears twice and still counts as a
    // holder after leaving once.
    hold.holders.push_back(GetCurrentThreadId());
    hold.level = std::max(hold.level, request.level);
    if (++hold.count > 1)
        return DisplayStatus::Ok;

    hold.kind = request.kind;
    const DisplayStatus status = request.surface.LockDxSurface(request.buffer, request.kind, request.level);
    if (Failed(status))
        Leave(hold, request.surface, request.buffer);
    return status;
}

DisplayStatus VDirectXLockInfos::EndAccess(VDirectXSurfaceImplementation& surface, HostId buffer) {
    const std::lock_guard lock(stateLock_);
    // At most one of the two holds exists at a time, so the caller need not say which one ends.
    Hold& hold = read_.Exists() ? read_ : write_;
    return hold.Exists() ? Leave(hold, surface, buffer) : DisplayStatus::UnlockFailed;
}

// With two entries the count goes from 2 to 1 and the surface stays locked; the next call takes it
// to 0 and unlocks. Must be called with stateLock_ held.
DisplayStatus VDirectXLockInfos::Leave(Hold& hold, VDirectXSurfaceImplementation& surface, HostId buffer) {
    if (--hold.count > 0) {
        if (const auto entry = std::ranges::find(hold.holders, GetCurrentThreadId()); entry != hold.holders.end())
            hold.holders.erase(entry);
        return DisplayStatus::Ok;
    }

    // Unlocking needs the kind and level, so it comes before they are reset. The hold ends even
    // when unlocking fails.
    const auto status =
        IsGpuAccess(hold.kind) ? DisplayStatus::Ok : surface.UnlockDxSurface(buffer, hold.kind, hold.level);
    hold.kind = LockKind::Default;
    hold.level = LockLevel::None;
    hold.holders.clear();
    holdEnded_.notify_all();
    return status;
}

std::uint64_t VDirectXLockInfos::GetLockFlags() const {
    const std::lock_guard lock(stateLock_);
    const Hold& hold = CurrentHold();
    return hold.Exists() ? static_cast<std::uint64_t>(hold.kind) | static_cast<std::uint64_t>(hold.level) : 0;
}

bool VDirectXLockInfos::IsLockedRW() const {
    const std::lock_guard lock(stateLock_);
    return CurrentHold().Exists();
}

bool VDirectXLockInfos::IsLockedRWWithGPUAccess() const {
    const std::lock_guard lock(stateLock_);
    return IsGpuAccess(CurrentHold().kind);
}
