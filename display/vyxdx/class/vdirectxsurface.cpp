/*
 * Implements surfaces of four kinds: normal, over host memory, part of a parent, or around an
 * external implementation. Constructors record what was asked for and run the matching Implement
 * method, which ReAllocImplementation can repeat from the same members. Normal and host memory
 * surfaces register with the display object, while sub-surfaces are reached through their parent.
 * Much of the rest keeps the links to parent, children, lookup table and display object from
 * outliving what they point to.
 */
#include "display/vyxdx/head/vdirectxsurface.h"

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/implementationfactory.h"
#include "display/vyxdx/head/trycreate.h"
#include "display/vyxdx/head/vdirectxlut.h"
#include "display/vyxdx/head/vdirectxobject.h"

#include <utility>

namespace {

constexpr const char* kConstructor = "VDirectXSurface::VDirectXSurface";

} // namespace

// A refused request still yields a surface object; Valid is then false and GetCreationStatus tells
// why.
VDirectXSurface::VDirectXSurface(VDirectXObject* displayObject, std::int64_t width, std::int64_t height,
                                 std::int64_t dataType, SurfaceAttribute attribute)
    : VDirectXElement(ElementType::Surface), kind_(Kind::Normal), request_{width, height, dataType, attribute},
      displayObject_(displayObject) {
    const TracedCall trace(kConstructor);
    ImplementSurface();
}

VDirectXSurface::VDirectXSurface(VDirectXObject* displayObject, std::int64_t width, std::int64_t height,
                                 SurfaceAttribute attribute, const HostPixels& pixels)
    : VDirectXElement(ElementType::Surface), kind_(Kind::OverHostMemory), request_{width, height, 0, attribute},
      pixels_(pixels), displayObject_(displayObject) {
    const TracedCall trace(kConstructor);
    ImplementMemSurface();
}

// The implementation is borrowed, so its provider must keep it alive while this surface uses it.
// Once released it cannot be brought back, as no second pointer to it is kept.
VDirectXSurface::VDirectXSurface(VDirectXSurfaceImplementation* implementation, VDirectXObject* displayObject)
    : VDirectXElement(ElementType::Surface), kind_(Kind::External), displayObject_(displayObject) {
    const TracedCall trace(kConstructor);
    ImplementExtSurface(implementation);
}

VDirectXSurface::VDirectXSurface(VDirectXSurface& parent, const SubSurfaceArea& area)
    : VDirectXElement(ElementType::Surface), kind_(Kind::SubSurface), area_(area), parent_(&parent) {
    const TracedCall trace(kConstructor);
    // Also a sub-surface that cannot be made points at its parent, and must be told when that goes.
    parent.AddChildSurface(*this);
    ImplementSubSurface();
}

// Children, parent, lookup table and display object all hold pointers to this surface, so those
// links are cut before the implementation goes.
VDirectXSurface::~VDirectXSurface() {
    const TracedCall trace("VDirectXSurface::~VDirectXSurface");
    RemoveAllChildSurface();
    if (parent_)
        parent_->RemoveChildSurface(*this);
    LeaveLookupTable();
    LeaveDisplayObject();
    VDirectXElement::DeleteImplementation();
}

std::unique_ptr<VDirectXSurface> VDirectXSurface::CreateSubSurface(std::int64_t x, std::int64_t y, std::int64_t width,
                                                                   std::int64_t height) {
    const TracedCall trace("VDirectXSurface::CreateSubSurface");
    return TryCreate<VDirectXSurface>(*this, SubSurfaceArea{x, y, width, height});
}

// The limits are inclusive and width is tested first: with a maximum of 2048 in both directions,
// 2048 by 2048 passes and 2049 by 4096 gives TooWide. The caps pointer is tested first because it
// is dereferenced for the limits.
DisplayStatus VDirectXSurface::CheckRequest() const {
    if (!DirectXConfig::IsVersionRequested())
        return DisplayStatus::NotAvailable;
    if (!displayObject_ || !displayObject_->Valid() || !displayObject_->GetCaps().GetImplementation())
        return DisplayStatus::NoDisplayObject;

    const auto& caps = *displayObject_->GetCaps().GetCapsImplementation();
    if (request_.width > caps.GetMaxSurfaceSizeX())
        return DisplayStatus::TooWide;
    if (request_.height > caps.GetMaxSurfaceSizeY())
        return DisplayStatus::TooHigh;
    return DisplayStatus::Ok;
}

void VDirectXSurface::CompleteRootSurface() {
    // A surface that fails at its first creation never enters the table, so the display object's
    // walks do not reach it.
    if (!Valid())
        return;
    displayObject_->AssociateSurface(*this);
    deviceContextSeen_ = ProbeDeviceContext();
}

void VDirectXSurface::ImplementSurface() {
    const TracedCall trace("VDirectXSurface::ImplementSurface");
    const DisplayStatus status = CheckRequest();
    SetOwnStatus(status);
    if (Failed(status))
        return;
    // The base version takes ownership, while the surface's own ElementImplementation with two
    // arguments only borrows.
    VDirectXElement::ElementImplementation(CreateSurfaceImplementation(*this, *displayObject_, request_));
    CompleteRootSurface();
}

// Runs at construction and again whenever the parent gets a new implementation, since the old one
// was built on the parent's previous implementation.
void VDirectXSurface::ImplementSubSurface() {
    const TracedCall trace("VDirectXSurface::ImplementSubSurface");
    DeleteImplementation();
    if (!DirectXConfig::IsVersionRequested())
        return SetOwnStatus(DisplayStatus::NotAvailable);
    if (!parent_ || !parent_->Valid())
        return SetOwnStatus(DisplayStatus::InvalidParent);

    VDirectXElement::ElementImplementation(
        CreateSubSurfaceImplementation(*this, *parent_->GetSurfaceImplementation(), area_));
    if (!Valid())
        return;
    displayObject_ = parent_->displayObject_;
    // A sub-surface as large as its parent takes over the parent's probe result instead of probing
    // again. For a 640 by 480 parent, an area 320 wide does not.
    if (area_.x == 0 && area_.width == parent_->GetSizeX() && area_.height == parent_->GetSizeY())
        deviceContextSeen_ = parent_->deviceContextSeen_;

    // Sub-surfaces that exist already were released with the previous implementation.
    const std::lock_guard lock(childLock_);
    // The call recurses down the tree, taking each lock from parent to child. Free and
    // ForgetDisplayObject use the same order, and taking them the other way round could deadlock.
    for (VDirectXSurface* child : children_)
        child->ImplementSubSurface();
}

void VDirectXSurface::ImplementMemSurface() {
    const TracedCall trace("VDirectXSurface::ImplementMemSurface");
    SetOwnStatus(CreateSurface());
}

DisplayStatus VDirectXSurface::CreateSurface() {
    TracedCall trace("VDirectXSurface::CreateSurface");
    if (const auto status = CheckRequest(); Failed(status))
        return trace.Exit(status);
    VDirectXElement::ElementImplementation(CreateHostSurfaceImplementation(*this, *displayObject_, request_, pixels_));
    CompleteRootSurface();
    // Answering 0 here would tell the caller that a surface exists which the implementation failed to make.
    return trace.Exit(GetCreationStatus());
}

void VDirectXSurface::ImplementExtSurface(VDirectXSurfaceImplementation* implementation) {
    const TracedCall trace("VDirectXSurface::ImplementExtSurface");
    LeaveLookupTable();
    deviceContextSeen_ = false;
    if (!DirectXConfig::IsVersionRequested()) {
        displayObject_ = nullptr;
        return SetOwnStatus(DisplayStatus::NotAvailable);
    }
    // Reallocation passes null, which leaves the surface without an implementation.
    if (implementation)
        implementation->SetOwner(this);
    ElementImplementation(implementation, nullptr);
}

void VDirectXSurface::ElementImplementation(VDirectXSurfaceImplementation* implementation,
                                            VDirectXObject* displayObject) {
    const TracedCall trace("VDirectXSurface::ElementImplementation");
    BorrowImplementation(implementation);
    // Null means that the current display object is kept, which is how ImplementExtSurface calls
    // this.
    if (displayObject)
        displayObject_ = displayObject;
    if (Valid())
        deviceContextSeen_ = ProbeDeviceContext();
}

DisplayStatus VDirectXSurface::ReCreateSurface(VDirectXObject* displayObject, std::int64_t width, std::int64_t height,
                                               SurfaceAttribute attribute, const HostPixels& pixels) {
    // Leaving must come before the new object is stored, because LeaveDisplayObject clears
    // displayObject_. With the same object the surface keeps its place in the table.
    if (displayObject != displayObject_)
        LeaveDisplayObject();
    displayObject_ = displayObject;
    request_ = {width, height, 0, attribute};
    pixels_ = pixels;
    return ReCreateSurface();
}

DisplayStatus VDirectXSurface::ReCreateSurface() {
    TracedCall trace("VDirectXSurface::ReCreateSurface");
    DeleteImplementation();
    // Clears an old failure, which GetCreationStatus would otherwise report if the factory now
    // returns nothing.
    SetOwnStatus(DisplayStatus::Ok);
    // The surface is about to get memory of its own, so it stops being part of a parent. Its own
    // children stay attached.
    if (parent_)
        parent_->RemoveChildSurface(*this);
    area_ = {};
    deviceContextSeen_ = false;
    LeaveLookupTable();

    const DisplayStatus status = CreateSurface();
    const std::lock_guard lock(childLock_);
    // Children are visited after a failure too: they then drop what they had and record why they
    // cannot be made.
    for (VDirectXSurface* child : children_)
        child->ImplementSubSurface();
    return trace.Exit(status);
}

void VDirectXSurface::ReAllocImplementation() {
    const TracedCall trace("VDirectXSurface::ReAllocImplementation");
    if (GetImplementation())
        return;
    switch (kind_) {
    case Kind::Normal:
        return ImplementSurface();
    case Kind::SubSurface:
        return ImplementSubSurface();
    case Kind::OverHostMemory:
        return ImplementMemSurface();
    case Kind::External:
        return ImplementExtSurface(nullptr);
    }
}

// An invalid surface must not report success. If the factory returned nothing although the request
// passed, the own status is still Ok and the answer becomes NotAvailable.
DisplayStatus VDirectXSurface::GetCreationStatus() const {
    if (Valid())
        return DisplayStatus::Ok;
    const DisplayStatus status = GetStatus();
    return Failed(status) ? status : DisplayStatus::NotAvailable;
}

// Children are freed before the memory they are part of. The result tells whether the surface was
// in a table, so a sub-surface, which is not registered, gets NotInTable.
DisplayStatus VDirectXSurface::Free() {
    TracedCall trace("VDirectXSurface::Free");
    {
        const std::lock_guard lock(childLock_);
        for (VDirectXSurface* child : children_)
            child->Free();
    }
    if (auto* implementation = GetImplementation())
        implementation->Free();
    return trace.Exit(LeaveDisplayObject());
}

// displayObject_ is the object used for creation, associatedWith_ the one whose table lists this
// surface. A sub-surface has the first without the second, so both need handling here.
DisplayStatus VDirectXSurface::LeaveDisplayObject() {
    displayObject_ = nullptr;
    return associatedWith_ ? associatedWith_->UnassociateSurface(*this) : DisplayStatus::NotInTable;
}

// The context is wanted only as proof that the surface can supply one, so it is given back at
// once.
bool VDirectXSurface::ProbeDeviceContext() {
    TracedCall trace("VDirectXSurface::ProbeDeviceContext");
    const HDC context = GetDC();
    if (context)
        ReleaseDC(context);
    return trace.Exit(context != nullptr);
}

// The old palette is detached from the implementation before the new one is set. Without an
// implementation only the links change; null just detaches, which is what a dying lookup table
// asks for.
DisplayStatus VDirectXSurface::AssociateLut(VDirectXLut* lookupTable) {
    TracedCall trace("VDirectXSurface::AssociateLut");
    auto* implementation = GetSurfaceImplementation();
    if (lookupTable_ && implementation)
        implementation->AssociatePalette(nullptr);
    LeaveLookupTable();

    if (lookupTable) {
        lookupTable_ = lookupTable;
        lookupTable->AssociateSurface(*this);
        if (implementation)
            implementation->AssociatePalette(lookupTable);
    }
    return trace.Exit(DisplayStatus::Ok);
}

void VDirectXSurface::LeaveLookupTable() {
    if (auto* lookupTable = std::exchange(lookupTable_, nullptr))
        lookupTable->UnassociateSurface(*this);
}

void VDirectXSurface::AddChildSurface(VDirectXSurface& child) {
    const std::lock_guard lock(childLock_);
    children_.push_back(&child);
}

DisplayStatus VDirectXSurface::RemoveChildSurface(VDirectXSurface& child) {
    TracedCall trace("VDirectXSurface::RemoveChildSurface");
    const std::lock_guard lock(childLock_);
    // Cleared even when the child is not listed, so that its destructor does not come back to this
    // parent.
    child.parent_ = nullptr;
    return trace.Exit(std::erase(children_, &child) != 0 ? DisplayStatus::Ok : DisplayStatus::NotInTable);
}

// The children live on without a parent. Each is told before it is taken off the list, so none
// keeps a pointer to the surface being destroyed.
void VDirectXSurface::RemoveAllChildSurface() {
    const std::lock_guard lock(childLock_);
    for (; !children_.empty(); children_.pop_back())
        children_.back()->ParentIsGone();
}

void VDirectXSurface::ParentIsGone() {
    parent_ = nullptr;
    ForgetDisplayObject();
}

// Without its root, nothing would tell a sub-surface that the display object is gone.
void VDirectXSurface::ForgetDisplayObject() {
    // Reaches the whole subtree, as each sub-surface has its own copy of the display object
    // pointer.
    const std::lock_guard lock(childLock_);
    displayObject_ = nullptr;
    for (VDirectXSurface* child : children_)
        child->ForgetDisplayObject();
}
