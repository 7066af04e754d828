/*
 * Keeps a surface's place in a tree of sub-surfaces and works out addresses from it. A sub-surface
 * shares the tree's lock record and holds its position in the root's coordinates, so its address
 * is a parent address plus an offset. Changes to validity, addresses and the unmap flag run
 * through the tree by way of subSurfaces_, whereas Release takes it apart from the leaves up.
 * Attached surfaces are separate: this object owns them in a table whose indices stay stable.
 */
#include "display/vyxdx/head/vdirectxsurfaceimplementation.h"

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vdirectxobjectimplementation.h"
#include "display/vyxdx/head/vdirectxsurface.h"
#include "host/calls.h"

#include <utility>

VDirectXSurfaceImplementation::VDirectXSurfaceImplementation(VDirectXSurface* owner,
                                                             VDirectXObjectImplementation* displayObject)
    : VDirectXElementImplementation(ElementType::Surface), owner_(owner), displayObject_(displayObject),
      lockRecord_(std::make_shared<VDirectXLockInfos>()) {
    const TracedCall trace("VDirectXSurfaceImplementation::VDirectXSurfaceImplementation");
    SetStatus(DisplayStatus::Ok);
}

VDirectXSurfaceImplementation::VDirectXSurfaceImplementation(VDirectXSurface* owner,
                                                             VDirectXSurfaceImplementation* parent, std::int64_t x,
                                                             std::int64_t y)
    : VDirectXElementImplementation(ElementType::Surface) {
    const TracedCall trace("VDirectXSurfaceImplementation::VDirectXSurfaceImplementation");
    // An absent or invalid parent ends construction before the Ok status is set, so the caller has
    // to look at the status.
    if (!parent || !parent->IsValid())
        return;

    owner_ = owner;
    root_ = parent->root_;
    parent_ = parent;
    displayObject_ = parent->displayObject_;
    format_ = parent->format_ & ~V_BACK_BUFFER_MASK;
    // Positions add up along the tree: x = 5 in a parent that lies at 20 gives 25.
    positionX_ = parent->positionX_ + x;
    positionY_ = parent->positionY_ + y;
    physicalAddress_ = parent->AddressOfPixel(parent->physicalAddress_, x, y);
    unmapOnUnlock_ = parent->unmapOnUnlock_;
    lockRecord_ = parent->lockRecord_;
    SetVersion(parent->GetVersion());
    SetStatus(DisplayStatus::Ok);

    // The surface joins the list last, with its fields filled, because walks over subSurfaces_
    // reach it from here on.
    const std::lock_guard lock(parent->ElementLock());
    parent->subSurfaces_.push_back(this);
}

VDirectXSurfaceImplementation::~VDirectXSurfaceImplementation() {
    const TracedCall trace("VDirectXSurfaceImplementation::~VDirectXSurfaceImplementation");
}

void VDirectXSurfaceImplementation::Valid(bool valid) {
    for (auto* subSurface : subSurfaces_)
        subSurface->Valid(valid);
    VDirectXElementImplementation::Valid(valid);
}

void VDirectXSurfaceImplementation::Free() {
    const TracedCall trace("VDirectXSurfaceImplementation::Free");
    Release();
    SetStatus(DisplayStatus::NoDisplayObject);
}

// The order matters: sub-surfaces go first while their parent is intact, then the device context,
// whose locks are found through the display object and root that ResetBaseMembers clears.
void VDirectXSurfaceImplementation::Release() {
    const TracedCall trace("VDirectXSurfaceImplementation::Release");
    // Each Release takes its surface off this list through RemoveSubSurface, so front() is a new
    // one each time. The counter bounds the loop at the starting size even if an entry stays.
    for (auto left = subSurfaces_.size(); left > 0 && !subSurfaces_.empty(); --left)
        subSurfaces_.front()->Release();

    TakeBackDeviceContext();
    if (WaitForAccess(0) == SurfaceAccess::Busy)
        Unlock();
    // Drops this surface's share only; the record lives on while others in the tree hold it.
    lockRecord_.reset();
    if (parent_)
        parent_->RemoveSubSurface(*this);
    ResetBaseMembers();
}

// Leaves a detached surface that is its own root, so root lookups end at itself. attachedSurfaces_
// is kept; TakeAttachedSurfaces hands those over.
void VDirectXSurfaceImplementation::ResetBaseMembers() {
    owner_ = nullptr;
    root_ = this;
    parent_ = nullptr;
    displayObject_ = nullptr;
    subSurfaces_.clear();
    format_ = 0;
    positionX_ = 0;
    positionY_ = 0;
    physicalAddress_ = 0;
    lockedRectOffset_ = 0;
    unmapOnUnlock_ = false;
    deviceContext_ = nullptr;
    deviceContextCount_ = 0;
    accessLock_.ResetCount();
}

VDirectXSurfaceImplementation* VDirectXSurfaceImplementation::GetPrimaryImplementation() const {
    const VDirectXSurface* primary = displayObject_ ? displayObject_->GetPrimarySurface() : nullptr;
    return primary ? primary->GetSurfaceImplementation() : nullptr;
}

// Null for a root, which tells callers to act on this surface itself, and also for a sub-surface
// whose root is not valid.
VDirectXSurfaceImplementation* VDirectXSurfaceImplementation::GetValidRoot() const {
    return root_ != this && root_->IsValid() ? root_ : nullptr;
}

// The test relies on the mono layouts lying together in value from V_MONO1 to V_MONO32; a layout
// outside that range counts as three bands.
std::int64_t VDirectXSurfaceImplementation::GetNbBands() const {
    const SurfaceAttribute layout = LayoutOf(format_);
    return layout >= V_MONO1 && layout <= V_MONO32 ? 1 : 3;
}

std::int64_t VDirectXSurfaceImplementation::GetOffset(std::int64_t x, std::int64_t y) const {
    // An 8-bit grey pixel takes one byte, also when it is packed into a wider format. Other packed pixels take their
    // share of the texel: counting whole texels would put a sub-surface as many times too far as a texel has pixels.
    const std::int64_t bytesPerPixel = LayoutOf(format_) == V_MONO8 ? 1 : GetSizeBit() / CHAR_BIT / PixelsPerTexel();
    // With a pitch of 4096, a size of 32 bits and two pixels per texel, a pixel takes 32 / 8 / 2 =
    // 2 bytes, so (10, 3) lies at 3 * 4096 + 10 * 2 = 12308.
    return y * GetPitch() + x * bytesPerPixel;
}

// The address held may point at a locked rectangle, so lockedRectOffset_ is taken off first to get
// back to the first pixel. With address 5000, locked offset 1000 and pixel offset 200 the result
// is 4200. An address of 0 means none and stays 0.
std::uint64_t VDirectXSurfaceImplementation::AddressOfPixel(std::uint64_t surfaceAddress, std::int64_t x,
                                                            std::int64_t y) const {
    return surfaceAddress != 0 ? surfaceAddress - lockedRectOffset_ + GetOffset(x, y) : 0;
}

std::uint64_t VDirectXSurfaceImplementation::AddressInRoot(std::uint64_t rootAddress) const {
    if (!IsSubSurface() || rootAddress == 0)
        return rootAddress;
    // A mapping starts at the root's first pixel, whatever rectangle the root itself locked last.
    return rootAddress + root_->GetOffset(positionX_ - root_->positionX_, positionY_ - root_->positionY_);
}

void VDirectXSurfaceImplementation::SetMappedAddresses(std::uint64_t rootAddress, bool inquirePhysical) {
    // The surface address has to be set first, since the physical one is inquired from it.
    SetSurfaceAddress(AddressInRoot(rootAddress));
    if (inquirePhysical)
        SetPhysicalAddress(HostInquireValue(GetSurfaceAddress()));
}

DisplayStatus VDirectXSurfaceImplementation::ChildMove(std::int64_t x, std::int64_t y, std::int64_t width,
                                                       std::int64_t height) {
    TracedCall trace("VDirectXSurfaceImplementation::ChildMove");
    return trace.Exit(MoveChild(x, y, {x, y, width, height}));
}

// The rectangle that is checked can differ from the position that is set; ChildMove passes the
// same values for both. A failed check returns before anything changes.
DisplayStatus VDirectXSurfaceImplementation::MoveChild(std::int64_t x, std::int64_t y, const SubSurfaceArea& checked) {
    if (!IsSubSurface())
        return DisplayStatus::NoObject;
    if (const auto status = parent_->CheckSubSurfaceArea(checked.x, checked.y, checked.width, checked.height);
        Failed(status))
        return status;

    positionX_ = parent_->positionX_ + x;
    positionY_ = parent_->positionY_ + y;
    UpdateChildAddresses();
    return DisplayStatus::Ok;
}

// The status names the argument at fault. In a surface 640 wide, x = 600 accepts widths 0 to 40
// and refuses 41 with BadParameter3. Subtracting x from the size, instead of adding the width to
// x, keeps a huge width from overflowing.
DisplayStatus VDirectXSurfaceImplementation::CheckSubSurfaceArea(std::int64_t x, std::int64_t y, std::int64_t width,
                                                                 std::int64_t height) const {
    if (x < 0 || x >= GetSizeX())
        return DisplayStatus::BadParameter1;
    if (y < 0 || y >= GetSizeY())
        return DisplayStatus::BadParameter2;
    if (width < 0 || width > GetSizeX() - x)
        return DisplayStatus::BadParameter3;
    if (height < 0 || height > GetSizeY() - y)
        return DisplayStatus::BadParameter4;
    return DisplayStatus::Ok;
}

DisplayStatus VDirectXSurfaceImplementation::RemoveSubSurface(VDirectXSurfaceImplementation& subSurface) {
    TracedCall trace("VDirectXSurfaceImplementation::RemoveSubSurface");
    const std::lock_guard lock(ElementLock());
    return trace.Exit(std::erase(subSurfaces_, &subSurface) != 0 ? DisplayStatus::Ok : DisplayStatus::NotInTable);
}

// The index returned stays good, because DeleteAttachedSurface empties a slot without closing the
// gap.
std::size_t VDirectXSurfaceImplementation::AddAttachedSurface(std::unique_ptr<VDirectXSurface> surface) {
    TracedCall trace("VDirectXSurfaceImplementation::AddAttachedSurface");
    attachedSurfaces_.push_back(std::move(surface));
    return trace.Exit(attachedSurfaces_.size() - 1);
}

VDirectXSurface* VDirectXSurfaceImplementation::GetAttachedSurface(std::int64_t index) const {
    return index >= 0 && index < std::ssize(attachedSurfaces_) ? attachedSurfaces_[index].get() : nullptr;
}

void VDirectXSurfaceImplementation::DeleteAttachedSurface(std::int64_t index) {
    const TracedCall trace("VDirectXSurfaceImplementation::DeleteAttachedSurface");
    if (GetAttachedSurface(index))
        attachedSurfaces_[index].reset();
}

DisplayTable<std::unique_ptr<VDirectXSurface>> VDirectXSurfaceImplementation::TakeAttachedSurfaces() {
    return std::exchange(attachedSurfaces_, {});
}

void VDirectXSurfaceImplementation::UpdateAddressesFromRoot(std::uint64_t /*physicalAddress*/) {
    TraceDisplayError("Function not implemented");
}

// Works from the top down, as each surface reads addresses that its parent has just set. A parent
// address of 0 comes through as 0.
void VDirectXSurfaceImplementation::UpdateChildAddresses() {
    const TracedCall trace("VDirectXSurfaceImplementation::UpdateChildAddresses");
    if (IsSubSurface()) {
        const std::int64_t x = positionX_ - parent_->positionX_;
        const std::int64_t y = positionY_ - parent_->positionY_;
        SetPhysicalAddress(parent_->AddressOfPixel(parent_->GetPhysicalAddress(), x, y));
        SetSurfaceAddress(parent_->AddressOfPixel(parent_->GetSurfaceAddress(), x, y));
    }
    for (auto* subSurface : subSurfaces_)
        subSurface->UpdateChildAddresses();
}

// Addresses of 0 are not sent; clearing the buffer's values is left to WithdrawAddresses.
void VDirectXSurfaceImplementation::AnnounceAddresses(HostId buffer) const {
    if (const std::uint64_t address = GetSurfaceAddress())
        HostBufferControl(buffer, V_SURFACE_ADDRESS, static_cast<std::int64_t>(address));
    if (physicalAddress_ != 0)
        HostBufferControl(buffer, V_SURFACE_PHYSICAL_ADDRESS, static_cast<std::int64_t>(physicalAddress_));
}

void VDirectXSurfaceImplementation::WithdrawAddresses(HostId buffer) {
    SetSurfaceAddress(0);
    HostBufferControl(buffer, V_SURFACE_ADDRESS, 0);
    SetPhysicalAddress(0);
    HostBufferControl(buffer, V_SURFACE_PHYSICAL_ADDRESS, 0);
    // A sub-surface would otherwise keep no address until its root's address changed, and the surfaces below would
    // keep those of a mapping that has ended.
    UpdateChildAddresses();
}

// The flag belongs to the whole tree: a sub-surface hands the request to its root, which then
// copies it downwards.
void VDirectXSurfaceImplementation::SetUnmapOnUnlock(bool unmap) {
    const TracedCall trace("VDirectXSurfaceImplementation::SetUnmapOnUnlock");
    if (IsSubSurface())
        return root_->SetUnmapOnUnlock(unmap);
    unmapOnUnlock_ = unmap;
    PropagateUnmapOnUnlock();
}

void VDirectXSurfaceImplementation::PropagateUnmapOnUnlock() {
    if (IsSubSurface())
        unmapOnUnlock_ = parent_->unmapOnUnlock_;
    for (auto* subSurface : subSurfaces_)
        subSurface->PropagateUnmapOnUnlock();
}
