#pragma once

#include "display/vyxdx/head/accesslock.h"
#include "display/vyxdx/head/displayrect.h"
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/surfaceattribute.h"
#include "display/vyxdx/head/surfacerequest.h"
#include "display/vyxdx/head/vdirectxelement.h"
#include "display/vyxdx/head/vdirectxlockinfos.h"

class VDirectXKeying;
class VDirectXLut;
class VDirectXObjectImplementation;
class VDirectXSurface;

/// The flags of a lock or a mapping.
namespace lock_flag {
constexpr std::uint64_t kDoNotWait = 0x1;
constexpr std::uint64_t kUpdate = 0x2;
constexpr std::uint64_t kReadOnly = 0x4;
constexpr std::uint64_t kWriteOnly = 0x8;

constexpr std::uint64_t ForLevel(LockLevel level) {
    return level == LockLevel::Read ? kReadOnly : level == LockLevel::Write ? kWriteOnly : 0;
}
} // namespace lock_flag

enum class SurfaceAccess { Free = 0, Busy = 1 };

/// What all surfaces share, whichever interface draws them. A root surface and the sub-surfaces on its pixels form a
/// tree with one access lock, one device context and one lock record. A derived destructor must call `Release`.
///
/// Any thread may call. The lock record's lock, the element lock (which guards the sub-surface table and the device
/// context) and the access lock nest in the order of docs/architecture.md. Drawing takes the last two the other way
/// round, so nobody may wait for the access lock without a time-out while holding the element lock.
class VDirectXSurfaceImplementation : public VDirectXElementImplementation {
public:
    /// A root surface. The derived constructor creates the pixels and decides whether it is valid.
    VDirectXSurfaceImplementation(VDirectXSurface* owner, VDirectXObjectImplementation* displayObject);
    /// A sub-surface at (x, y) of `parent`. The status stays `NotSetUp` unless the parent is valid.
    VDirectXSurfaceImplementation(VDirectXSurface* owner, VDirectXSurfaceImplementation* parent, std::int64_t x,
                                  std::int64_t y);
    ~VDirectXSurfaceImplementation() override;

    /// Also applies to the sub-surfaces.
    void Valid(bool valid) override;
    /// `Release`, and the status `NoDisplayObject`.
    void Free() override;
    /// Releases the sub-surfaces, takes back the device context and the lock, and leaves the parent.
    virtual void Release();

    VDirectXSurface* GetOwner() const { return owner_; }
    void SetOwner(VDirectXSurface* owner) { owner_ = owner; }
    VDirectXObjectImplementation* GetDisplayObject() const { return displayObject_; }

    // Size and format.
    virtual std::int64_t GetSizeX() const = 0;
    virtual std::int64_t GetSizeY() const = 0;
    /// The bits that a pixel takes in memory, and those of them that carry its value.
    virtual std::int64_t GetSizeBit() const = 0;
    virtual std::int64_t GetBitsPerPixel() const { return GetSizeBit(); }
    virtual std::int64_t GetPitch() const = 0;
    SurfaceAttribute GetFormat() const { return format_; }
    void SetFormat(SurfaceAttribute format) { format_ = format; }
    std::int64_t GetNbBands() const;
    /// The distance in bytes from the first pixel to pixel (x, y).
    std::int64_t GetOffset(std::int64_t x, std::int64_t y) const;
    /// How many pixels share one texel of the format that carries them.
    virtual std::int64_t PixelsPerTexel() const { return 1; }
    bool ReservedFlag() const { return true; }

    // The tree.
    VDirectXSurfaceImplementation& GetRoot() const { return *root_; }
    VDirectXSurfaceImplementation* GetParent() const { return parent_; }
    bool IsSubSurface() const { return IsValid() && parent_; }
    /// The position inside the root.
    std::int64_t GetPositionX() const { return positionX_; }
    std::int64_t GetPositionY() const { return positionY_; }
    /// Moves a sub-surface inside its parent. The derived class keeps the size.
    virtual DisplayStatus ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
    /// Names the first value that puts the area outside this surface.
    DisplayStatus CheckSubSurfaceArea(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) const;
    DisplayStatus RemoveSubSurface(VDirectXSurfaceImplementation& subSurface);

    // The back buffers, whose fronts this surface owns.
    std::size_t AddAttachedSurface(std::unique_ptr<VDirectXSurface> surface);
    /// Null for an index without one.
    VDirectXSurface* GetAttachedSurface(std::int64_t index) const;
    void DeleteAttachedSurface(std::int64_t index);
    std::int64_t GetSurfaceCount() const { return std::ssize(attachedSurfaces_) + 1; }
    /// Shows the back buffer with this index, or for V_DEFAULT the next one.
    virtual DisplayStatus Flip(std::int64_t /*index*/) { return DisplayStatus::NotAvailable; }

    // The addresses, which are 0 while the surface is not mapped.
    virtual std::uint64_t GetSurfaceAddress() const = 0;
    virtual void SetSurfaceAddress(std::uint64_t address) = 0;
    virtual std::uint64_t UpdateSurfaceAddress() { return GetSurfaceAddress(); }
    std::uint64_t GetPhysicalAddress() const { return physicalAddress_; }
    void SetPhysicalAddress(std::uint64_t address) { physicalAddress_ = address; }
    /// Gives the root a new physical address, and the whole tree with it.
    virtual void UpdateAddressesFromRoot(std::uint64_t physicalAddress);
    /// Derives the addresses of this surface from its parent's, and those of its sub-surfaces from its own.
    void UpdateChildAddresses();
    virtual bool IsHostAccessible() const { return true; }
    /// Whether an unlock forgets the addresses. The flag is the same for the whole tree.
    bool IsUnmapOnUnlock() const { return unmapOnUnlock_; }
    void SetUnmapOnUnlock(bool unmap);

    // The library's own access to the pixels.
    /// Takes or gives back the access lock. Returns false when the time-out, in milliseconds, ended the wait.
    bool SetLockCount(bool take, DWORD timeout);
    SurfaceAccess WaitForAccess(DWORD timeout);
    /// A sub-surface may turn `rect` into the root's coordinates.
    virtual DisplayStatus Lock(DisplayRect* /*rect*/, std::uint64_t /*flags*/) { return DisplayStatus::NotAvailable; }
    virtual DisplayStatus Unlock() { return DisplayStatus::NotAvailable; }
    /// Waits for pending drawing by locking and unlocking.
    virtual DisplayStatus Update();
    virtual DisplayStatus SetLockUnlockAttributes() { return DisplayStatus::NotAvailable; }

    // The host's access to the pixels, on behalf of a buffer: see `VDirectXLockInfos`.
    DisplayStatus WaitLock(HostId buffer, LockKind kind, LockLevel level);
    /// Takes the hold only when that is possible at once.
    bool BeginAccess(HostId buffer, LockKind kind, LockLevel level);
    DisplayStatus EndAccess(HostId buffer);
    std::uint64_t GetLockFlags() const;
    bool IsLockedRW() const;
    bool IsLockedRWWithGPUAccess() const;
    virtual bool IsReadWriteLock(LockKind kind) const;
    virtual DisplayStatus LockDxSurface(HostId, LockKind, LockLevel) { return DisplayStatus::NotAvailable; }
    virtual DisplayStatus UnlockDxSurface(HostId, LockKind, LockLevel) { return DisplayStatus::NotAvailable; }

    /// The tree's device context, or null. The access lock is held until every `GetDC` has had its `ReleaseDC`.
    HDC GetDC();
    DisplayStatus ReleaseDC(HDC context);

    virtual bool IsLost() { return false; }
    virtual DisplayStatus ReleaseVideoMemResources() { return DisplayStatus::NotAvailable; }
    virtual DisplayStatus Restore() { return DisplayStatus::NotAvailable; }

    virtual DisplayStatus AssociateKeying(const VDirectXKeying* keying) = 0;
    virtual DisplayStatus AssociatePalette(const VDirectXLut* lookupTable) = 0;

    // Underlays.
    /// Shows the underlay's `source` at `destination` of the primary surface, or hides it.
    virtual DisplayStatus Blit(const DisplayRect* /*source*/, const DisplayRect* /*destination*/, bool /*show*/) {
        return DisplayStatus::NotAvailable;
    }
    virtual DisplayStatus SetUnderlayPosition(std::int64_t, std::int64_t) { return DisplayStatus::NotAvailable; }
    virtual DisplayStatus UpdateUnderlayCurrentPosition() { return DisplayStatus::NotAvailable; }

protected:
    virtual HDC GetDxDC() { return nullptr; }
    virtual DisplayStatus ReleaseDxDC(HDC /*context*/) { return DisplayStatus::NotAvailable; }

    void SetDisplayObject(VDirectXObjectImplementation* displayObject) { displayObject_ = displayObject; }
    /// The implementation of the display object's primary surface, or null.
    VDirectXSurfaceImplementation* GetPrimaryImplementation() const;
    /// The root, when it is another surface and valid; else null.
    VDirectXSurfaceImplementation* GetValidRoot() const;
    /// The address of pixel (x, y), given this surface's virtual or physical address; 0 for 0.
    std::uint64_t AddressOfPixel(std::uint64_t surfaceAddress, std::int64_t x, std::int64_t y) const;
    /// The address of this surface's first pixel, given the address at which its root's first pixel is mapped.
    std::uint64_t AddressInRoot(std::uint64_t rootAddress) const;
    /// Takes the address at which the tree's memory is mapped for a host buffer, and asks the host for the physical
    /// address when the memory has one. A sub-surface starts at its own pixel.
    void SetMappedAddresses(std::uint64_t rootAddress, bool inquirePhysical);
    /// Tells a host buffer where the surface is mapped.
    void AnnounceAddresses(HostId buffer) const;
    /// Makes the host buffer forget the addresses. The surface then takes those that its parent gives it again.
    void WithdrawAddresses(HostId buffer);
    /// Moves a sub-surface to (x, y) of its parent once `checked`, in the units of the parent's size, lies inside it.
    DisplayStatus MoveChild(std::int64_t x, std::int64_t y, const SubSurfaceArea& checked);
    /// Hands over the fronts of the back buffers, which the caller deletes once it holds no element lock: a front
    /// leaves its display object, whose lock comes first.
    DisplayTable<std::unique_ptr<VDirectXSurface>> TakeAttachedSurfaces();

    /// After the lock of a rectangle, the addresses are those of its first pixel: so many bytes into the surface.
    std::int64_t lockedRectOffset_ = 0;

private:
    AccessLock& TreeAccessLock();
    void PropagateUnmapOnUnlock();
    HDC CreateDeviceContext();
    void GiveDeviceContextLocks();
    void TakeBackDeviceContext();
    void ResetBaseMembers();

    VDirectXSurface* owner_ = nullptr;
    VDirectXSurfaceImplementation* root_ = this;
    VDirectXSurfaceImplementation* parent_ = nullptr;
    VDirectXObjectImplementation* displayObject_ = nullptr;
    /// Each removes itself when it is released.
    DisplayTable<VDirectXSurfaceImplementation*> subSurfaces_;
    DisplayTable<std::unique_ptr<VDirectXSurface>> attachedSurfaces_;

    SurfaceAttribute format_ = 0;
    std::int64_t positionX_ = 0;
    std::int64_t positionY_ = 0;
    std::uint64_t physicalAddress_ = 0;
    bool unmapOnUnlock_ = false;

    AccessLock accessLock_;
    HDC deviceContext_ = nullptr;
    std::int64_t deviceContextCount_ = 0;
    std::shared_ptr<VDirectXLockInfos> lockRecord_;
};
