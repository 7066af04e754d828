#pragma once

#include "display/vyxdx/ddrawbase/vddrawbaseobject.h"
#include "display/vyxdx/head/vdirectxlut.h"

/// A lookup table as a DirectDraw palette.
class VDDrawBaseLut : public VDirectXElementImplementation {
public:
    VDDrawBaseLut(const VDDrawBaseObject& object, LutEntries entries);

    IDirectDrawPalette* GetPalette() const { return palette_.Get(); }

private:
    /// A palette does not keep alive the object that made it.
    ComPtr<IDirectDraw> directDraw_;
    ComPtr<IDirectDrawPalette> palette_;
};
