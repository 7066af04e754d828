#pragma once

#include "display/vyxdx/ddraw2/vddraw2surface.h"

/// A surface through DirectDraw 4.
class VDDraw4Surface : public VDDrawLevelSurface<DirectXVersion::DirectDraw4, VDDraw4Surface, VDDraw2Surface> {
public:
    using VDDrawLevelSurface::VDDrawLevelSurface;
};
