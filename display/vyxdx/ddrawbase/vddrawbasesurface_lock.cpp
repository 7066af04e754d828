/*
 * Gives the processor access to a surface's memory and keeps the stored address, pitch and
 * physical address in step with it. Lock and Unlock hand a sub-surface's call to its root, which
 * guards the memory with a lock count and passes new addresses down to its children. LockDxSurface
 * and UnlockDxSurface reach the same memory through Map and Unmap, which announce and withdraw the
 * addresses for a buffer. The remaining routines lock only briefly, to learn the pitch or address
 * or to complete a lock and unlock cycle. LockPixels and UnlockPixels make the DirectDraw calls
 * for all of these.
 */
#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"

#include "display/vyxdx/head/directxconfig.h"
#include "host/calls.h"
#include "host/constants.h"

#include <utility>

namespace {

// Half the side of the square locked in place of the whole primary surface, which makes it 10 by
// 10 pixels.
constexpr LONG kHalfLockRectangle = 5;
// Limits how long SetLockUnlockAttributes retries while the surface is still being drawn to.
constexpr double kLongestDrawingWaitSeconds = 0.25;

constexpr ResultMapping kLockResults[] = {
    {E_OUTOFMEMORY, DisplayStatus::OutOfMemory},
    {DDERR_SURFACELOST, DisplayStatus::Lost},
};

constexpr ResultMapping kUpdateResults[] = {
    {E_OUTOFMEMORY, DisplayStatus::OutOfMemory},
    {E_INVALIDARG, DisplayStatus::InvalidArgument},
    {DDERR_SURFACELOST, DisplayStatus::Lost},
};

// If both access flags are set, read-only wins. CanLockWith has to be asked first, as the flag for
// not waiting is not known to every DirectDraw version.
DWORD DDrawLockFlags(std::uint64_t flags) {
    const DWORD wait = flags & lock_flag::kDoNotWait ? DDLOCK_DONOTWAIT : DDLOCK_WAIT;
    if (flags & lock_flag::kReadOnly)
        return wait | DDLOCK_READONLY;
    return flags & lock_flag::kWriteOnly ? wait | DDLOCK_WRITEONLY : wait;
}

double HostSeconds() {
    return HostTimerRead(V_DEFAULT, V_TIMER_READ_GLOBAL, nullptr);
}

} // namespace

// What one lock attempt yielded. A lock can succeed and still give no usable memory, so callers
// look at the result first and then at HasMemory; in that second case the lock is held and must be
// undone.
struct VDDrawBaseSurface::LockedPixels {
    HRESULT result;
    std::uint64_t address = 0;
    LONG pitch = 0;

    bool HasMemory() const { return address != 0 && pitch != 0; }
};

std::uint64_t VDDrawBaseSurface::GetSurfaceAddress() const {
    return reinterpret_cast<std::uintptr_t>(description_.lpSurface);
}

// Also clears the rectangle offset, so an offset that belongs to the new address must be set after
// this call.
void VDDrawBaseSurface::SetSurfaceAddress(std::uint64_t address) {
    description_.lpSurface = reinterpret_cast<void*>(address);
    lockedRectOffset_ = 0;
}

// May be called on any surface of a tree: the address is stored at the root, and the children
// derive theirs from it.
void VDDrawBaseSurface::UpdateAddressesFromRoot(std::uint64_t physicalAddress) {
    const TracedCall trace("VDDrawBaseSurface::UpdateAddressesFromRoot");
    GetRoot().SetPhysicalAddress(physicalAddress);
    GetRoot().UpdateChildAddresses();
}

// Locking the whole primary surface makes the desktop flicker; a small rectangle in its centre gives the address as
// well.
std::optional<RECT> VDDrawBaseSurface::GetLockRectangle() const {
    if (!removeFlicker_ || !(description_.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE))
        return std::nullopt;
    // A primary surface of 1024 by 768 gives 507, 379, 517, 389.
    const auto x = static_cast<LONG>(description_.dwWidth / 2);
    const auto y = static_cast<LONG>(description_.dwHeight / 2);
    return RECT{x - kHalfLockRectangle, y - kHalfLockRectangle, x + kHalfLockRectangle, y + kHalfLockRectangle};
}

// Goes back from the corner of the locked rectangle to the start of the surface. With a pitch of
// 4096, 32 bits and a corner at (507, 379), it subtracts 379 * 4096 + 507 * 4 = 1554412 bytes. A
// null address stays null instead of wrapping round.
std::uint64_t VDDrawBaseSurface::AdjustLockAddress(const std::optional<RECT>& rect, std::uint64_t address) const {
    return rect && address != 0 ? address - (rect->top * GetPitch() + rect->left * (GetSizeBit() / CHAR_BIT)) : address;
}

// With a rectangle from the caller, the address is that of the rectangle's corner. Without one it
// is the start of the surface, even if only the small central square was locked. The lock count is
// left to the caller.
VDDrawBaseSurface::LockedPixels VDDrawBaseSurface::LockPixels(const DisplayRect* rect, DWORD flags) {
    if (!surface_)
        return {DDERR_INVALIDOBJECT};

    auto area = rect ? rect->ToRect() : GetLockRectangle();
    auto locked = SizedRecord<DDSURFACEDESC>();
    locked.dwFlags = DDSD_PITCH | DDSD_LPSURFACE;
    const HRESULT result = surface_->Lock(PointerOrNull(area), &locked, flags, nullptr);
    const auto address = reinterpret_cast<std::uintptr_t>(locked.lpSurface);
    return {result, rect ? address : AdjustLockAddress(area, address), locked.lPitch};
}

HRESULT VDDrawBaseSurface::UnlockPixels() {
    return surface_ ? surface_->Unlock(nullptr) : DDERR_INVALIDOBJECT;
}

// DDLOCK_DONOTWAIT came with DirectDraw 7, so a request not to wait is turned down for older
// versions.
bool VDDrawBaseSurface::CanLockWith(std::uint64_t flags) const {
    return !(flags & lock_flag::kDoNotWait) || GetVersion() >= DirectXVersion::DirectDraw7;
}

// A surface that is already locked counts as success and is not locked a second time. For a
// sub-surface the caller's rectangle is changed in place to root coordinates.
DisplayStatus VDDrawBaseSurface::Lock(DisplayRect* rect, std::uint64_t flags) {
    TracedCall trace("VDDrawBaseSurface::Lock");
    const std::lock_guard lock(ElementLock());
    if (!CanLockWith(flags))
        return trace.Exit(DisplayStatus::NotAvailable);
    if (WaitForAccess(0) == SurfaceAccess::Busy)
        return trace.Exit(DisplayStatus::Ok);
    if (auto* root = GetValidRoot()) {
        if (rect)
            *rect = rect->MovedBy(GetPositionX(), GetPositionY());
        return trace.Exit(root->Lock(rect, flags));
    }

    // A drawing operation takes the access lock without the element lock, and may have done so just now.
    if (!SetLockCount(true, 0))
        return trace.Exit(DisplayStatus::Ok);

    const LockedPixels pixels = LockPixels(rect, DDrawLockFlags(flags));
    if (pixels.result == E_INVALIDARG)
        TraceDisplayError("Invalid param on lock should never occurred");
    if (trace.Failed(pixels.result)) {
        // The count was raised before the attempt, so a failed lock has to give it back, or the
        // surface would stay busy.
        SetLockCount(false, INFINITE);
        return trace.Exit(MapResult(pixels.result, kLockResults));
    }

    // The physical address is inquired and the children are updated only when the memory has moved
    // since the last lock.
    if (pixels.address != GetSurfaceAddress()) {
        SetSurfaceAddress(pixels.address);
        SetPhysicalAddress(HostInquireValue(pixels.address));
        // Has to follow SetSurfaceAddress, which resets it. For a lock of a rectangle, the stored
        // address is that of its corner, and this is the corner's distance into the surface.
        lockedRectOffset_ = rect ? GetOffset(rect->left, rect->top) : 0;
        UpdateChildAddresses();
    }
    return trace.Exit(DisplayStatus::Ok);
}

// Unlocking a free surface does nothing and succeeds.
DisplayStatus VDDrawBaseSurface::Unlock() {
    TracedCall trace("VDDrawBaseSurface::Unlock");
    const std::lock_guard lock(ElementLock());
    if (WaitForAccess(0) == SurfaceAccess::Free)
        return trace.Exit(DisplayStatus::Ok);
    if (auto* root = GetValidRoot())
        return trace.Exit(root->Unlock());

    // The addresses are cleared at the root and its children before the memory is released, so
    // none of them still points to it afterwards.
    if (IsUnmapOnUnlock()) {
        SetSurfaceAddress(0);
        SetPhysicalAddress(0);
        UpdateChildAddresses();
    }
    if (trace.Failed(UnlockPixels()))
        return trace.Exit(DisplayStatus::Failed);
    // Comes last, so that others gain access only after DirectDraw has let go of the memory.
    SetLockCount(false, INFINITE);
    return trace.Exit(DisplayStatus::Ok);
}

// Only a host lock maps memory; any other kind succeeds without doing anything here. The outcome
// is remembered for the matching UnlockDxSurface.
DisplayStatus VDDrawBaseSurface::LockDxSurface(HostId buffer, LockKind kind, LockLevel level) {
    TracedCall trace("VDDrawBaseSurface::LockDxSurface", trace_category::kLockProtocol);
    const DisplayStatus status = kind == LockKind::Host ? Map(buffer, lock_flag::ForLevel(level)) : DisplayStatus::Ok;
    mapFailed_ = Failed(status);
    return trace.Exit(status);
}

DisplayStatus VDDrawBaseSurface::UnlockDxSurface(HostId buffer, LockKind /*kind*/, LockLevel /*level*/) {
    TracedCall trace("VDDrawBaseSurface::UnlockDxSurface", trace_category::kLockProtocol);
    // A mapping fails while somebody else has the surface locked, and undoing it would end that lock.
    return trace.Exit(std::exchange(mapFailed_, false) ? DisplayStatus::Ok : Unmap(buffer));
}

// Locks the whole surface and leaves it locked until Unmap. DDLOCK_NOSYSLOCK keeps DirectDraw from
// holding its system-wide lock during that time.
DisplayStatus VDDrawBaseSurface::Map(HostId buffer, std::uint64_t flags) {
    TracedCall trace("VDDrawBaseSurface::Map");
    if (!CanLockWith(flags))
        return trace.Exit(DisplayStatus::NotAvailable);
    const LockedPixels pixels = LockPixels(nullptr, DDrawLockFlags(flags) | DDLOCK_NOSYSLOCK);
    if (trace.Failed(pixels.result))
        return trace.Exit(DisplayStatus::LockFailed);
    if (!pixels.HasMemory()) {
        // The lock itself succeeded, so it must be undone before the mapping is reported as
        // failed.
        UnlockPixels();
        return trace.Exit(DisplayStatus::CreationFailed);
    }

    // Marks pitch and address as valid members of the description, which is then filled in below.
    description_.dwFlags |= DDSD_PITCH | DDSD_LPSURFACE;
    description_.lPitch = pixels.pitch;
    // The lock is that of the root's DirectDraw surface: a sub-surface starts at its own pixel inside it.
    SetMappedAddresses(pixels.address, (GetFormat() & (V_VIDEO_MEMORY | V_NON_PAGED)) && !(GetFormat() & V_PAGED));
    trace.Value(GetPitch());
    trace.Value(description_.lpSurface);
    AnnounceAddresses(buffer);
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VDDrawBaseSurface::Unmap(HostId buffer) {
    TracedCall trace("VDDrawBaseSurface::Unmap");
    // The buffer loses its addresses while the memory is still locked, so it is never left with
    // addresses to released memory.
    WithdrawAddresses(buffer);
    return trace.Exit(trace.Failed(UnlockPixels()) ? DisplayStatus::UnlockFailed : DisplayStatus::Ok);
}

// Locks the surface and releases it at once, without touching a pixel. If the lock fails there is
// nothing to unlock, and its result is the one reported.
DisplayStatus VDDrawBaseSurface::Update() {
    TracedCall trace("VDDrawBaseSurface::Update", trace_category::kDevice);
    const HRESULT result = LockPixels(nullptr, DDLOCK_WAIT | DDLOCK_NOSYSLOCK).result;
    return trace.Exit(CallStatus(trace, FAILED(result) ? result : UnlockPixels(), kUpdateResults));
}

// A busy surface keeps its stored address, since a second lock would get in the way of the first.
// If no address can be had, the surface is marked as not valid.
std::uint64_t VDDrawBaseSurface::UpdateSurfaceAddress() {
    TracedCall trace("VDDrawBaseSurface::UpdateSurfaceAddress");
    if (WaitForAccess(0) == SurfaceAccess::Busy)
        return trace.Exit(GetSurfaceAddress());

    LockedPixels pixels = LockPixels(nullptr, 0);
    while (pixels.result == DDERR_WASSTILLDRAWING)
        pixels = LockPixels(nullptr, 0);

    const bool locked = !trace.Failed(pixels.result);
    // A failure to unlock is only traced; the address that was read is still stored.
    if (locked)
        trace.Failed(UnlockPixels());
    if (locked && pixels.HasMemory()) {
        description_.lPitch = pixels.pitch;
        SetSurfaceAddress(pixels.address);
    } else {
        SetStatus(locked ? DisplayStatus::Failed : DisplayStatus::LockFailed);
        Valid(false);
    }
    return trace.Exit(GetSurfaceAddress());
}

// Finds out the pitch by a trial lock; the address is not kept. The time limit is tested between
// attempts, so a single waiting attempt can run past it.
DisplayStatus VDDrawBaseSurface::SetLockUnlockAttributes() {
    TracedCall trace("VDDrawBaseSurface::SetLockUnlockAttributes");
    const double start = HostSeconds();
    LockedPixels pixels = LockPixels(nullptr, DDLOCK_WAIT);
    while (pixels.result == DDERR_WASSTILLDRAWING && HostSeconds() - start <= kLongestDrawingWaitSeconds)
        pixels = LockPixels(nullptr, DDLOCK_WAIT);
    if (trace.Failed(pixels.result))
        return trace.Exit(DisplayStatus::LockFailed);
    if (!pixels.HasMemory()) {
        UnlockPixels();
        return trace.Exit(DisplayStatus::CreationFailed);
    }

    // The stored pitch is changed with the lock count raised, so other users of the surface are
    // kept out meanwhile.
    SetLockCount(true, INFINITE);
    description_.dwFlags |= DDSD_PITCH;
    description_.lPitch = pixels.pitch;
    trace.Value(GetPitch());
    if (trace.Failed(UnlockPixels()))
        return trace.Exit(DisplayStatus::UnlockFailed);
    SetLockCount(false, INFINITE);
    return trace.Exit(DisplayStatus::Ok);
}
