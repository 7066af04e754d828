#pragma once

#include "display/vyxdx/ddraw4/vddraw4caps.h"
#include "display/vyxdx/ddraw7/vddraw7object.h"

/// Adds the longer identifier of DirectDraw 7. The shorter one still serves all that both hold, and gives the size.
class VDDraw7Caps : public VDDraw4Caps {
public:
    explicit VDDraw7Caps(const VDDraw7Object& object);

    DisplayStatus GetIdentifier(const void** identifier) const override { return Expose(&identifier2_, identifier); }
    std::uint32_t GetWHQLLevel() const override { return identifier2_.dwWHQLLevel; }

private:
    DDDEVICEIDENTIFIER2 identifier2_{};
};
