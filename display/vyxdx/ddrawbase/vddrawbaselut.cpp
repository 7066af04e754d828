/*
 * Creates a DirectDraw palette from the given entries and records in the element's status whether
 * that worked.
 */
#include "display/vyxdx/ddrawbase/vddrawbaselut.h"

VDDrawBaseLut::VDDrawBaseLut(const VDDrawBaseObject& object, LutEntries entries)
    : VDirectXElementImplementation(ElementType::LookupTable), directDraw_(object.GetDirectDraw()) {
    const TracedCall trace("VDDrawBaseLut::VDDrawBaseLut");
    // An 8-bit palette has 256 entries, and DDPCAPS_ALLOW256 lets all of them be defined.
    constexpr DWORD kFlags = DDPCAPS_8BIT | DDPCAPS_ALLOW256;
    if (trace.Failed(directDraw_->CreatePalette(kFlags, entries.data(), palette_.GetAddressOf(), nullptr)))
        SetStatus(DisplayStatus::CreationFailed);
    else
        MarkReady(DirectXVersion::DirectDraw);
}
