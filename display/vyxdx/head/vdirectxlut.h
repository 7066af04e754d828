#pragma once

#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/vdirectxelement.h"

#include <array>

class VDirectXObject;
class VDirectXSurface;

using LutEntries = std::array<PALETTEENTRY, 256>;

/// A lookup table for 8-bit surfaces, and the surfaces that use it. It must not outlive its display object. It has no
/// lock: it belongs to the thread that owns those surfaces.
class VDirectXLut : public VDirectXElement {
public:
    VDirectXLut(VDirectXObject& displayObject, const LutEntries& entries);
    ~VDirectXLut() override;

    void ReAllocImplementation() override;

    /// For `VDirectXSurface::AssociateLut`. A removal does not keep the order of the others.
    void AssociateSurface(VDirectXSurface& surface);
    DisplayStatus UnassociateSurface(VDirectXSurface& surface);

private:
    VDirectXObject& displayObject_;
    LutEntries entries_;
    DisplayTable<VDirectXSurface*> surfaces_;
};
