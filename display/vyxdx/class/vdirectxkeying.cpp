/*
 * Hands a colour key for a display object to the keying implementation. The constructor makes that
 * implementation through ReAllocImplementation, which makes another only when none is present.
 */
#include "display/vyxdx/head/vdirectxkeying.h"

#include "display/vyxdx/head/implementationfactory.h"

VDirectXKeying::VDirectXKeying(VDirectXObject& displayObject)
    : VDirectXElement(ElementType::Keying), displayObject_(displayObject) {
    VDirectXKeying::ReAllocImplementation();
}

void VDirectXKeying::ReAllocImplementation() {
    const TracedCall trace("VDirectXKeying::ReAllocImplementation");
    if (!GetImplementation())
        ElementImplementation(CreateKeyingImplementation());
}

DisplayStatus VDirectXKeying::SetKeyingColor(KeyingMode mode, std::uint64_t color) {
    TracedCall trace("VDirectXKeying::SetKeyingColor");
    // Valid also covers a missing implementation, so the pointer used below is not null.
    if (!Valid())
        return trace.Exit(DisplayStatus::InvalidKeying);
    return trace.Exit(GetKeyingImplementation()->SetKeyingColor(mode, color, displayObject_));
}
