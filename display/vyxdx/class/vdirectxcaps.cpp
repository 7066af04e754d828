/*
 * Makes the caps implementation that matches a display object and reads the adapter identity from
 * it. The owner is stored before the checks, so ReAllocImplementation can try again after a
 * creation that was refused.
 */
#include "display/vyxdx/head/vdirectxcaps.h"

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/implementationfactory.h"

DisplayStatus VDirectXCaps::CreateImplementation(VDirectXObject& owner) {
    TracedCall trace("VDirectXCaps::CreateImplementation");
    owner_ = &owner;
    DeleteImplementation();
    if (!DirectXConfig::IsVersionRequested())
        return trace.Exit(DisplayStatus::NotAvailable);

    ElementImplementation(CreateCapsImplementation(owner));
    return trace.Exit(Valid() ? DisplayStatus::Ok : DisplayStatus::CreationFailed);
}

void VDirectXCaps::ReAllocImplementation() {
    const TracedCall trace("VDirectXCaps::ReAllocImplementation");
    if (!GetImplementation() && owner_)
        CreateImplementation(*owner_);
}

// While the caps are not valid, the answer is a value-initialized identity rather than an error.
AdapterIdentity VDirectXCaps::GetAdapterIdentity() const {
    if (!Valid())
        return {};
    const auto& caps = *GetCapsImplementation();
    return {caps.GetVendorId(), caps.GetDeviceId(), caps.GetSubSysId(), caps.GetRevision()};
}
