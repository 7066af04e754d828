/*
 * Turns one host colour into the two keys that DirectDraw compares with: an RGB value for copies
 * and a pixel in the primary surface's own format for underlays. SetKeyingColor only unwraps the
 * display object; ApplyKeyingColor does the work under the element lock, which the key getters
 * take too, so a reader sees a complete key.
 */
#include "display/vyxdx/ddrawbase/vddrawbasekeying.h"

#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"
#include "display/vyxdx/head/hostcolor.h"
#include "display/vyxdx/head/vdirectxobject.h"

namespace {

bool IsKeyingSupported(const VDirectXObjectImplementation* object) {
    const auto* caps = object ? object->GetOwner()->GetCaps().GetCapsImplementation() : nullptr;
    return caps && caps->IsKeyingSupported();
}

/// The pixel that shows a colour on the primary surface; nothing when the surface cannot tell.
std::optional<DWORD> PrimaryPixel(VDDrawBaseSurface* primary, std::uint64_t color) {
    const auto rgb = HostColor::FromValue(color);
    // From 24 bits on, the RGB value serves as the pixel itself, and it is also the answer when
    // there is no primary surface to ask.
    if (!primary || primary->GetSizeBit() >= 24)
        return rgb.ToRgb888();
    // Only the low byte counts here: a colour of 0x105 gives index 5.
    if (primary->GetSizeBit() == 8)
        return static_cast<std::uint8_t>(color); // An index into the palette.

    std::uint64_t pixel = 0;
    // In the remaining depths the surface itself has to work out which pixel the colour becomes.
    if (Failed(primary->SetKeyingColor(rgb.ToColorRef(), pixel)))
        return std::nullopt;
    return static_cast<DWORD>(pixel);
}

} // namespace

VDDrawBaseKeying::VDDrawBaseKeying() {
    const TracedCall trace("VDDrawBaseKeying::VDDrawBaseKeying");
    MarkReady(DirectXVersion::DirectDraw);
}

DDCOLORKEY VDDrawBaseKeying::GetSourceKey() const {
    const std::lock_guard lock(ElementLock());
    return sourceKey_;
}

DDCOLORKEY VDDrawBaseKeying::GetDestinationKey() const {
    const std::lock_guard lock(ElementLock());
    return destinationKey_;
}

std::uint64_t VDDrawBaseKeying::GetKeyColor() const {
    TracedCall trace("VDDrawBaseKeying::GetKeyColor");
    // Derived from the source key, not from value_. The low end is enough because both ends of the
    // key are equal.
    return trace.Exit(HostColor::FromRgb888(GetSourceKey().dwColorSpaceLowValue).ToValue());
}

DisplayStatus VDDrawBaseKeying::SetKeyingColor(KeyingMode mode, std::uint64_t color, VDirectXObject& displayObject) {
    TracedCall trace("VDDrawBaseKeying::SetKeyingColor");
    return trace.Exit(ApplyKeyingColor(mode, color, displayObject.GetObjectImplementation()));
}

DisplayStatus VDDrawBaseKeying::ApplyKeyingColor(KeyingMode mode, std::uint64_t color,
                                                 const VDirectXObjectImplementation* object) {
    TracedCall trace("VDDrawBaseKeying::ApplyKeyingColor");
    const std::lock_guard lock(ElementLock());
    // Color on an adapter that cannot key falls through to the next test and fails there, with
    // keys and mode unchanged.
    if (mode == KeyingMode::Color && IsKeyingSupported(object)) {
        const DWORD key = HostColor::FromValue(color).ToRgb888();
        // A colour key is a range; equal ends make it match exactly one colour.
        sourceKey_ = {key, key};
        value_ = color;
        // When no pixel can be found, the destination key keeps its former value and the call
        // still succeeds.
        if (const auto pixel = PrimaryPixel(VDDrawBaseSurface::Of(object->GetPrimarySurface()), color))
            destinationKey_ = {*pixel, *pixel};
    } else if (mode != KeyingMode::Hidden && mode != KeyingMode::Off) {
        return trace.Exit(DisplayStatus::Failed);
    }
    // Hidden and Off come here directly, so the last colour and its keys survive them.
    mode_ = mode;
    return trace.Exit(DisplayStatus::Ok);
}
