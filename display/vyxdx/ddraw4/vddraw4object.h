#pragma once

#include "display/vyxdx/ddraw2/vddraw2object.h"

/// A display adapter through DirectDraw 4, which can tell that the display mode has changed.
class VDDraw4Object : public VDDrawLevelObject<DirectXVersion::DirectDraw4, VDDraw2Object> {
public:
    using VDDrawLevelObject::VDDrawLevelObject;

    bool IsLost() override;
    DisplayStatus Restore() override;
};
