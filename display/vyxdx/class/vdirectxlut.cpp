/*
 * Keeps a lookup table together with the surfaces that use it, so that they can be detached before
 * the table goes. VDirectXSurface adds and removes itself as its table changes.
 */
#include "display/vyxdx/head/vdirectxlut.h"

#include "display/vyxdx/head/implementationfactory.h"
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/vdirectxsurface.h"

#include <utility>

VDirectXLut::VDirectXLut(VDirectXObject& displayObject, const LutEntries& entries)
    : VDirectXElement(ElementType::LookupTable), displayObject_(displayObject), entries_(entries) {
    VDirectXLut::ReAllocImplementation();
}

VDirectXLut::~VDirectXLut() {
    const TracedCall trace("VDirectXLut::~VDirectXLut");
    // AssociateLut calls back into UnassociateSurface. Emptying the member first keeps that call
    // from changing the list during the walk; it finds nothing, and its NotInTable is ignored.
    for (VDirectXSurface* surface : std::exchange(surfaces_, {}))
        surface->AssociateLut(nullptr);
}

void VDirectXLut::ReAllocImplementation() {
    const TracedCall trace("VDirectXLut::ReAllocImplementation");
    if (!GetImplementation())
        ElementImplementation(CreateLutImplementation(displayObject_, entries_));
}

void VDirectXLut::AssociateSurface(VDirectXSurface& surface) {
    const TracedCall trace("VDirectXLut::AssociateSurface");
    surfaces_.push_back(&surface);
}

DisplayStatus VDirectXLut::UnassociateSurface(VDirectXSurface& surface) {
    TracedCall trace("VDirectXLut::UnassociateSurface");
    return trace.Exit(RemoveUnordered(surfaces_, &surface) ? DisplayStatus::Ok : DisplayStatus::NotInTable);
}
