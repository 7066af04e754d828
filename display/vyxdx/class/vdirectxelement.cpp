/*
 * Gives the display elements a front that outlives its implementation: the implementation can be
 * dropped and made again while callers keep the same front. The front holds one pointer for use
 * and one for ownership, and they differ when an implementation is only borrowed. Version,
 * validity and status are read through the first pointer, with fallbacks while it is null.
 */
#include "display/vyxdx/head/vdirectxelement.h"

VDirectXElementImplementation::VDirectXElementImplementation(ElementType type) : type_(type) {
    const TracedCall trace("VDirectXElementImplementation::VDirectXElementImplementation");
}

VDirectXElementImplementation::~VDirectXElementImplementation() {
    const TracedCall trace("VDirectXElementImplementation::~VDirectXElementImplementation");
}

void VDirectXElementImplementation::Valid(bool valid) {
    const TracedCall trace("VDirectXElementImplementation::Valid");
    trace.Value(valid);
    valid_ = valid;
}

void VDirectXElementImplementation::Free() {
    const TracedCall trace("VDirectXElementImplementation::Free");
}

// Valid goes last, so version and status are already set when the implementation starts to count
// as usable.
void VDirectXElementImplementation::MarkReady(DirectXVersion version) {
    SetVersion(version);
    SetStatus(DisplayStatus::Ok);
    Valid(true);
}

VDirectXElement::VDirectXElement(ElementType type) : family_(FamilyOfType(type)), type_(type) {
    const TracedCall trace("VDirectXElement::VDirectXElement");
}

VDirectXElement::~VDirectXElement() {
    const TracedCall trace("VDirectXElement::~VDirectXElement");
    VDirectXElement::DeleteImplementation();
}

// Relies on the enumerators from Caps to KernelService being contiguous; a type placed outside
// that range falls into Other.
ElementFamily VDirectXElement::FamilyOfType(ElementType type) {
    const bool known = type >= ElementType::Caps && type <= ElementType::KernelService;
    return known ? ElementFamily::Display : ElementFamily::Other;
}

DirectXVersion VDirectXElement::GetVersion() const {
    TracedCall trace("VDirectXElement::GetVersion");
    return trace.Exit(implementation_ ? implementation_->GetVersion() : DirectXVersion::None);
}

bool VDirectXElement::Valid() const {
    TracedCall trace("VDirectXElement::Valid");
    return trace.Exit(implementation_ && implementation_->IsValid() && family_ == FamilyOfType(type_));
}

void VDirectXElement::Invalidate() {
    const TracedCall trace("VDirectXElement::Invalidate");
    // The lock lives in the implementation, so there is nothing to take without one.
    if (!implementation_)
        return;
    const std::lock_guard lock(implementation_->ElementLock());
    implementation_->Valid(false);
}

DisplayStatus VDirectXElement::GetStatus() const {
    TracedCall trace("VDirectXElement::GetStatus");
    // ownStatus_ matters only while there is no implementation; it then tells why none was made.
    return trace.Exit(implementation_ ? implementation_->GetStatus() : ownStatus_);
}

DisplayStatus VDirectXElement::Free() {
    TracedCall trace("VDirectXElement::Free");
    if (implementation_ && implementation_->IsValid())
        implementation_->Free();
    return trace.Exit(DisplayStatus::Ok);
}

void VDirectXElement::DeleteImplementation() {
    const TracedCall trace("VDirectXElement::DeleteImplementation");
    // What a dying implementation calls back must not reach it through the front.
    implementation_ = nullptr;
    ownedImplementation_.reset();
}

// The order matters: BorrowImplementation first releases whatever is owned, so moving the new
// implementation in earlier would destroy it at once.
void VDirectXElement::ElementImplementation(std::unique_ptr<VDirectXElementImplementation> implementation) {
    const TracedCall trace("VDirectXElement::ElementImplementation");
    BorrowImplementation(implementation.get());
    ownedImplementation_ = std::move(implementation);
}

void VDirectXElement::BorrowImplementation(VDirectXElementImplementation* implementation) {
    // The qualified call releases just this element's implementation. The wider release of
    // VDirectXObject, which also goes through surfaces and services, does not run from here.
    VDirectXElement::DeleteImplementation();
    implementation_ = implementation;
}
