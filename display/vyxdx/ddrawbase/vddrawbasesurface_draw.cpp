/*
 * Fills and copies surface rectangles through DirectDraw blits and turns colours into the pixel
 * values those blits need. Clear and Copy check their arguments first, then take an AccessGuard,
 * and both end in Blt, which moves rectangles into the root surface's coordinates and picks
 * between waiting and returning at once. A copy with a colour key first has the source surface
 * translate the key to its own pixel layout. That translation is either computed or, when a
 * registry setting asks for it, found by drawing a pixel with GDI and reading it back.
 */
#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"

#include "display/vyxdx/head/accessguard.h"
#include "display/vyxdx/head/hostcolor.h"
#include "foundation/cregistrycontrols.h"

#include <cstring>
#include <utility>

namespace {

// Chroma bytes are stored with an offset of 128, so this value means no colour difference, which
// is what a grey needs.
constexpr std::uint8_t kNeutralChroma = 0x80;
// Stands for a depth that PackedPixel does not pack, and for a first pixel that could not be
// locked for reading.
constexpr std::uint64_t kNoPixel = 0xFFFFFFFF;

// Packs luminance into bits 16 to 23, then the two chroma bytes. A value that is not RGB carries
// its grey level in the first component, so level 100 gives 0x648080. Pure red (255, 0, 0) gives y
// 76, u 84 and v 255, thus 0x4C54FF.
DWORD Yuv32Pixel(std::uint64_t color) {
    const auto [r, g, b] = HostColor::FromValue(color);
    if (!HostColor::IsRgb(color))
        return r << 16 | kNeutralChroma << 8 | kNeutralChroma;
    // The casts cut off the fraction. With components up to 255 the chroma terms reach at most
    // 255.5, so each result still fits its byte and cannot spill into its neighbour.
    const auto y = static_cast<DWORD>((0.587 * g + 0.299 * r) + 0.114 * b);
    const auto u = static_cast<DWORD>((0.5 * b - (0.3313 * g + 0.1687 * r)) + kNeutralChroma);
    const auto v = static_cast<DWORD>(((0.5 * r - 0.4187 * g) - 0.0813 * b) + kNeutralChroma);
    return y << 16 | u << 8 | v;
}

/// The fill value for a host colour; nothing for a layout that cannot be filled.
std::optional<DWORD> FillPixel(SurfaceAttribute format, std::uint64_t color) {
    const auto rgb = HostColor::FromValue(color);
    switch (LayoutOf(format)) {
    case V_MONO8:
        // A grey underlay is filled with a luminance and two chroma values. Of a colour, blue gives the luminance, and
        // a grey gives its level: a grey's third byte is not its level but 0, which would fill every grey black.
        return (format & V_UNDERLAY ? HostColor{rgb.blue, kNeutralChroma, kNeutralChroma} : rgb).ToRgb888();
    case V_BGR24:
    case V_BGR32:
        return rgb.ToRgb888();
    case V_RGB16:
        return rgb.ToRgb565();
    case V_RGB15:
        return rgb.ToRgb555();
    case V_YUV32:
        return Yuv32Pixel(color);
    default:
        return std::nullopt;
    }
}

/// At these depths a key is used as it is given.
bool TakesKeyUnchanged(std::int64_t bits) {
    return bits == 8 || bits == 24 || bits == 32;
}

// Handles only 15 and 16 bits per pixel; SetKeyingColor deals with 8, 24 and 32 before it calls
// this. Magenta becomes 0xF81F in 5-6-5 but 0x7C1F in 5-5-5.
std::uint64_t PackedPixel(COLORREF color, std::int64_t bits, SurfaceAttribute layout) {
    const auto rgb = HostColor::FromColorRef(color);
    // A 5-5-5 surface may report 16 bits; a 5-6-5 key would then match another colour than the one asked for.
    if (bits == 15 || (bits == 16 && layout == V_RGB15))
        return rgb.ToRgb555();
    return bits == 16 ? rgb.ToRgb565() : kNoPixel;
}

} // namespace

// For DirectDraw a missing rectangle means the whole surface, which for a sub-surface would be the
// whole root. A sub-surface therefore gets an explicit one: at position (100, 50) with size 320 by
// 200, null becomes 100, 50, 420, 250.
std::optional<RECT> VDDrawBaseSurface::RectInRoot(const DisplayRect* rect) const {
    if (!IsSubSurface())
        return ToOptionalRect(rect);
    const DisplayRect area = rect ? *rect : DisplayRect{0, 0, GetSizeX(), GetSizeY()};
    return area.MovedBy(GetPositionX(), GetPositionY()).ToRect();
}

// Takes no access lock itself, so callers hold an AccessGuard around it. A null source makes it a
// fill, with the colour in the effects.
DisplayStatus VDDrawBaseSurface::Blt(const TracedCall& trace, const DisplayRect* rect, const VDDrawBaseSurface* source,
                                     const DisplayRect* sourceRect, DWORD flags, DDBLTFX* effects, bool asynchronous) {
    flags |= DDBLT_WAIT;
    // The flag is passed on only from DirectDraw 7 upwards. With an older version an asynchronous
    // call still skips the final wait below.
    if (asynchronous && GetVersion() >= DirectXVersion::DirectDraw7)
        flags |= DDBLT_ASYNC;

    auto to = RectInRoot(rect);
    auto from = source ? source->RectInRoot(sourceRect) : std::nullopt;
    const HRESULT result = surface_->Blt(PointerOrNull(to), source ? source->GetDDrawSurface() : nullptr,
                                         PointerOrNull(from), flags, effects);
    // A failed blit has nothing to wait for, so its status is returned at once, as it is for an
    // asynchronous one. Otherwise the call comes back only after WaitForBlt on this surface.
    return FAILED(result) || asynchronous ? BltStatus(trace, result) : WaitForBlt(trace, *GetDDrawSurface());
}

// Coordinates are relative to this surface, and right and bottom are exclusive: on a width of 640,
// right may be 640 but left at most 639. A null rectangle fills the whole surface.
DisplayStatus VDDrawBaseSurface::Clear(std::uint64_t color, const DisplayRect* rect, bool asynchronous) {
    TracedCall trace("VDDrawBaseSurface::Clear");
    trace.Rectangle(rect);
    if (!surface_)
        return trace.Exit(DisplayStatus::NoObject);
    if (rect) {
        const bool beyond = rect->top >= GetSizeY() || rect->bottom > GetSizeY() || rect->left >= GetSizeX() ||
                            rect->right > GetSizeX();
        // DirectDraw judges a root's negative corner. That of a sub-surface would land on the parent's pixels.
        if (beyond || (IsSubSurface() && (rect->left < 0 || rect->top < 0)))
            return trace.Exit(DisplayStatus::BadParameter2);
    }
    const auto pixel = FillPixel(GetFormat(), color);
    if (nonStandardFormat_ || !pixel)
        return trace.Exit(DisplayStatus::NotAvailable);

    // The guard has to live until Blt has returned, so it is a named local and not a temporary.
    const AccessGuard access(*this);
    if (!access)
        return trace.Exit(DisplayStatus::LockFailed);
    auto effects = FillEffects(*pixel);
    return trace.Exit(Blt(trace, rect, nullptr, nullptr, DDBLT_COLORFILL, &effects, asynchronous));
}

// Settles whether this pair of surfaces can be copied at all, before any lock is taken. A surface
// with a non-standard format on either side demands equal layouts, as the blit is then not relied
// on to convert.
DisplayStatus VDDrawBaseSurface::CheckCopy(const VDDrawBaseSurface& source, const TracedCall& trace) const {
    if (!surface_)
        return DisplayStatus::NoObject;
    // Only the maker's own chips expand grey to colour inside video memory.
    if (HasAll(source.GetFormat(), V_VIDEO_MEMORY | V_MONO8) && HasAll(GetFormat(), V_VIDEO_MEMORY | V_BGR32) &&
        !GetDDrawObject()->GetAdapterIdentity().IsOwnChip())
        return DisplayStatus::NotAvailable;
    if ((nonStandardFormat_ || source.nonStandardFormat_) && LayoutOf(source.GetFormat()) != LayoutOf(GetFormat()))
        return trace.Refuse(DisplayStatus::NotAvailable);
    return DisplayStatus::Ok;
}

// A keying passed in the options must be valid even if the copy is not keyed. If the copy is
// keyed, that keying goes before the one associated with this surface.
DisplayStatus VDDrawBaseSurface::Copy(VDDrawBaseSurface* source, const DisplayRect* sourceRect,
                                      const DisplayRect* destinationRect, const CopyOptions& options) {
    TracedCall trace("VDDrawBaseSurface::Copy");
    trace.Rectangle(sourceRect);
    trace.Rectangle(destinationRect);
    if (!source || !source->IsValid())
        return trace.Exit(DisplayStatus::NoObject);
    const auto* given = options.keying ? dynamic_cast<VDDrawBaseKeying*>(options.keying->GetImplementation()) : nullptr;
    if (options.keying && !(given && given->IsValid()))
        return trace.Exit(DisplayStatus::InvalidKeying);
    if (const auto status = CheckCopy(*source, trace); Failed(status))
        return trace.Exit(status);
    // A keying that is off means that nothing is to be copied, which counts as success. For a
    // keying passed in, this is decided before the rectangles are checked, so a bad rectangle goes
    // unreported here.
    if (options.keyed && given && given->GetKeyingMode() == KeyingMode::Off)
        return trace.Exit(trace.Refuse(DisplayStatus::Ok));
    if (sourceRect && !sourceRect->LiesInside(source->GetSizeX(), source->GetSizeY()))
        return trace.Exit(DisplayStatus::BadParameter2);
    if (destinationRect && !destinationRect->LiesInside(GetSizeX(), GetSizeY()))
        return trace.Exit(DisplayStatus::BadParameter3);

    // Both surfaces are held until the blit is issued. The surface's own keying is read only after
    // this point.
    const AccessGuard access(*source, this);
    if (!access)
        return trace.Exit(DisplayStatus::LockFailed);

    const auto* keying = !options.keyed ? nullptr : given ? given : keyingAssociated_ ? &keying_ : nullptr;
    if (keying && keying->GetKeyingMode() == KeyingMode::Off)
        return trace.Exit(trace.Refuse(DisplayStatus::Ok));
    // Without a keying, or in a mode that is neither off nor colour, the copy is a plain one that
    // moves every pixel.
    if (!keying || keying->GetKeyingMode() != KeyingMode::Color)
        return trace.Exit(Blt(trace, destinationRect, source, sourceRect, 0, nullptr, options.asynchronous));

    auto effects = SizedRecord<DDBLTFX>();
    // The key is compared with source pixels, so the source converts it and not this surface. The
    // override flag makes DirectDraw use this key instead of one attached to the source surface.
    effects.ddckSrcColorkey = keying->GetSourceKey();
    if (const auto status = source->ConvertKey(effects.ddckSrcColorkey); Failed(status))
        return trace.Exit(status);
    return trace.Exit(
        Blt(trace, destinationRect, source, sourceRect, DDBLT_KEYSRCOVERRIDE, &effects, options.asynchronous));
}

// Rewrites both ends of a key range from 24-bit colours to this surface's pixel values. The key is
// overwritten even if a conversion fails, so the status must be checked before the key is used.
DisplayStatus VDDrawBaseSurface::ConvertKey(DDCOLORKEY& key) {
    if (TakesKeyUnchanged(GetSizeBit()))
        return DisplayStatus::Ok;

    std::uint64_t low = 0;
    DisplayStatus status = SetKeyingColor(HostColor::FromRgb888(key.dwColorSpaceLowValue).ToColorRef(), low);
    // Most useful when both ends are equal: the low result then serves for both, which also spares
    // a second round of drawing if the colour is probed.
    std::uint64_t high = low;
    if (!Failed(status) && key.dwColorSpaceHighValue != key.dwColorSpaceLowValue)
        status = SetKeyingColor(HostColor::FromRgb888(key.dwColorSpaceHighValue).ToColorRef(), high);
    key = {static_cast<DWORD>(low), static_cast<DWORD>(high)};
    return status;
}

// On failure the pixel argument is left as it was. The element lock is held throughout, including
// during the probe.
DisplayStatus VDDrawBaseSurface::SetKeyingColor(COLORREF color, std::uint64_t& pixel) {
    TracedCall trace("VDDrawBaseSurface::SetKeyingColor");
    const std::lock_guard lock(ElementLock());
    if (!GetDisplayObject() || !GetDisplayObject()->IsValid())
        return trace.Exit(DisplayStatus::NoDisplayObject);

    if (TakesKeyUnchanged(GetSizeBit()))
        pixel = color;
    else if (CRegistryControls::Instance().GetValue(SettingsSection::DirectX, L"KeyingColorMatch", 0) == 0)
        pixel = PackedPixel(color, GetSizeBit(), LayoutOf(GetFormat()));
    else
        return trace.Exit(ProbeKeyingColor(color, pixel));
    return trace.Exit(DisplayStatus::Ok);
}

// Lets GDI draw the colour into the first pixel, and looks at what it became.
DisplayStatus VDDrawBaseSurface::ProbeKeyingColor(COLORREF color, std::uint64_t& pixel) {
    const auto exchangeFirstPixel = [this](COLORREF& value) {
        const HDC context = GetDC();
        if (!context)
            return false;
        const COLORREF previous = GetPixel(context, 0, 0);
        const bool drawn = SetPixel(context, 0, 0, std::exchange(value, previous)) != CLR_INVALID;
        // The context has to be released before ReadFirstPixel runs, because DirectDraw refuses to
        // lock a surface whose device context is still out.
        ReleaseDC(context);
        return drawn;
    };

    // With the element lock held, `GetDC` must not be left to wait for the access lock.
    const AccessGuard access(*this);
    if (!access || color == CLR_INVALID || !exchangeFirstPixel(color))
        return DisplayStatus::Failed;
    const std::uint64_t drawn = ReadFirstPixel();
    if (!exchangeFirstPixel(color))
        return DisplayStatus::Failed;
    pixel = drawn;
    return DisplayStatus::Ok;
}

std::uint64_t VDDrawBaseSurface::ReadFirstPixel() {
    auto locked = SizedRecord<DDSURFACEDESC>();
    HRESULT result;
    do {
        // Without a wait flag the lock may report that drawing is still going on, so it is tried
        // again until the answer changes.
        result = surface_->Lock(nullptr, &locked, 0, nullptr);
    } while (result == DDERR_WASSTILLDRAWING);
    if (FAILED(result))
        return kNoPixel;

    std::uint32_t value = 0;
    // The memory is valid only until the unlock, so the value is copied out first. Four bytes are
    // read whatever the depth.
    std::memcpy(&value, locked.lpSurface, sizeof value);
    surface_->Unlock(nullptr);
    const DWORD bits = locked.ddpfPixelFormat.dwRGBBitCount;
    // Removes the bits of the neighbouring pixels: at 16 bits, 0x1234F81F becomes 0xF81F. A shift
    // by 32 would be undefined, so a 32-bit value skips the mask.
    return bits < 32 ? value & ((1u << bits) - 1) : value;
}
