#pragma once

#include "display/vyxdx/ddrawbase/ddrawsupport.h"
#include "display/vyxdx/head/vdirectxkeying.h"

class VDirectXObjectImplementation;

/// A keying with the two colour keys that DirectDraw needs for it.
class VDDrawBaseKeying : public VDirectXKeyingImplementation {
public:
    VDDrawBaseKeying();

    std::uint64_t GetKeyColor() const override;
    DisplayStatus SetKeyingColor(KeyingMode mode, std::uint64_t color, VDirectXObject& displayObject) override;
    DisplayStatus ApplyKeyingColor(KeyingMode mode, std::uint64_t color, const VDirectXObjectImplementation* object);

    /// For copies, as 0x00RRGGBB.
    DDCOLORKEY GetSourceKey() const;
    /// For underlays, as a pixel of the primary surface.
    DDCOLORKEY GetDestinationKey() const;

private:
    DDCOLORKEY sourceKey_{};
    DDCOLORKEY destinationKey_{};
};
