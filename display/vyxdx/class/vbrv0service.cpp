/*
 * Ties a service front to an implementation that the factory makes for the version of the owning
 * display object. The front can exist without one: creation is skipped while the owner is missing
 * or not valid, and ReAllocImplementation tries again later.
 */
#include "display/vyxdx/head/vbrv0service.h"

#include "display/vyxdx/head/implementationfactory.h"
#include "display/vyxdx/head/vdirectxobject.h"

VBrv0ServiceImplementation::VBrv0ServiceImplementation(VBrv0Service& front, Brv0Interface interfaceNumber)
    : VDirectXElementImplementation(ElementType::KernelService),
      ownerImplementation_(front.GetOwner() ? front.GetOwner()->GetObjectImplementation() : nullptr),
      interfaceNumber_(interfaceNumber) {
    const TracedCall trace("VBrv0ServiceImplementation::VBrv0ServiceImplementation");
}

VBrv0Service::VBrv0Service(VDirectXObject* owner, Brv0Interface interfaceNumber)
    : VDirectXElement(ElementType::KernelService), owner_(owner), interfaceNumber_(interfaceNumber) {
    const TracedCall trace("VBrv0Service::VBrv0Service");
    CreateImplementation();
}

void VBrv0Service::CreateImplementation() {
    // GetVersion answers None for an owner without an implementation, so the factory is not asked
    // before the owner is valid.
    if (!owner_ || !owner_->Valid())
        return;
    ElementImplementation(CreateServiceImplementation(owner_->GetVersion(), *this, interfaceNumber_));
}

void VBrv0Service::ReAllocImplementation() {
    const TracedCall trace("VBrv0Service::ReAllocImplementation");
    if (!GetImplementation())
        CreateImplementation();
}
