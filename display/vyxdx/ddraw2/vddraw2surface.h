#pragma once

#include "display/vyxdx/ddrawbase/vddrawlevelsurface.h"

/// A surface through DirectDraw 2.
class VDDraw2Surface : public VDDrawLevelSurface<DirectXVersion::DirectDraw2, VDDraw2Surface, VDDrawBaseSurface> {
public:
    using VDDrawLevelSurface::VDDrawLevelSurface;
};
