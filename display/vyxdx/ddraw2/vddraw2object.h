/*
 * Declares the DirectDraw 2 step in the chain of display objects, which takes its constructors
 * from the level template.
 */
#pragma once

#include "display/vyxdx/ddrawbase/vddrawlevelobject.h"

/// A display adapter through DirectDraw 2.
class VDDraw2Object : public VDDrawLevelObject<DirectXVersion::DirectDraw2, VDDrawBaseObject> {
public:
    using VDDrawLevelObject::VDDrawLevelObject;

    DisplayStatus Restore() override;
};
