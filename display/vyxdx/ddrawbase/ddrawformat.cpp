/*
 * Turns a requested surface attribute into the flags, caps and pixel format of a DDSURFACEDESC,
 * and reads the description of a finished surface back into an attribute. DescribeSurface refuses
 * impossible attributes first, then lets PlacementCaps, DescribePixels and DescribeRole add to one
 * description in that order, since the role depends on caps set with the pixels.
 * DecodeSurfaceFormat goes the other way and consults the request for what the caps cannot tell.
 * Both directions read kPixelFormats, so a change to a row affects creation and decoding alike.
 */
#include "display/vyxdx/ddrawbase/ddrawformat.h"

#include <algorithm>

namespace {

// The first character lands in the lowest byte, so "YV12" becomes 0x32315659. The array bound of 5
// admits only literals of four characters and their closing zero.
constexpr DWORD FourCc(const char (&text)[5]) {
    return text[0] | text[1] << 8 | text[2] << 16 | text[3] << 24;
}

// WritePixelFormat copies a row into a description and Matches compares a description with it.
// Rows with a FourCC leave their masks at zero.
struct PixelFormat {
    SurfaceAttribute layout;
    DWORD flags;
    DWORD fourCc = 0;
    DWORD bits = 0;
    DWORD red = 0;
    DWORD green = 0;
    DWORD blue = 0;
    DWORD alpha = 0;
};

constexpr DWORD kIndexed = DDPF_RGB | DDPF_PALETTEINDEXED8;
/// Marks an 8-bit surface that carries three bytes for each pixel.
constexpr DWORD kThreeBytesMarker = 0x88000000;

// Where two layouts share a pixel format, the first is the one that it is read back as.
constexpr PixelFormat kPixelFormats[] = {
    {V_MONO8, kIndexed, 0, 8},
    {V_RGB15, DDPF_RGB, 0, 16, 0x7C00, 0x3E0, 0x1F},
    {V_RGB16, DDPF_RGB, 0, 16, 0xF800, 0x7E0, 0x1F},
    {V_MONO16, DDPF_RGB, 0, 16, 0xF800, 0x7E0, 0x1F},
    {V_RGB24, DDPF_RGB, 0, 8, 0xFF0000, 0xFF00, 0xFF, kThreeBytesMarker},
    {V_BGR24, DDPF_RGB, 0, 24, 0xFF0000, 0xFF00, 0xFF},
    {V_BGR32, DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF},
    {V_BGR30, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
    {V_YUV12, DDPF_FOURCC, FourCc("YV12")},
    {V_YUV16_YUYV, DDPF_FOURCC, FourCc("YUY2")},
    {V_YUV16_UYVY, DDPF_FOURCC, FourCc("UYVY")},
    {V_YUV32, DDPF_FOURCC, FourCc("BRVY")},
};

/// Overlays cannot be grey, so a grey underlay is the luminance plane of a colour one.
constexpr PixelFormat kMonoUnderlay = {V_MONO8, DDPF_FOURCC, FourCc("YV12"), 12};

// A row refuses an attribute only when all the bits of that row are set in it.
constexpr SurfaceAttribute kRefusedCombinations[] = {
    V_IMAGE | V_VIDEO_MEMORY | V_ATTRIBUTE_BIT_36,
    V_IMAGE | V_OFFSCREEN_PLAIN,
    V_IMAGE | V_VIDEO_MEMORY | V_BOARD_VIDEO_MEMORY,
    V_NO_NATIVE_FORMAT,
    V_ATTRIBUTE_BIT_57,
};

// A planar layout passes only when it is grey, and live video only together with V_UNDERLAY. An
// attribute without V_DIRECTX fails, which is why DescribeSurface keeps the attribute 0 away from
// here.
bool IsRefused(SurfaceAttribute attribute) {
    const bool mono = LayoutOf(attribute) == V_MONO8 || LayoutOf(attribute) == V_MONO16;
    return ((attribute & V_PLANAR) && !mono) || !(attribute & V_DIRECTX) ||
           (attribute & (V_LIVE_VIDEO | V_UNDERLAY)) == V_LIVE_VIDEO ||
           std::ranges::any_of(kRefusedCombinations, [=](auto bits) { return HasAll(attribute, bits); });
}

DWORD PlacementCaps(SurfaceAttribute attribute, DirectXVersion version) {
    if (!(attribute & V_VIDEO_MEMORY))
        return DDSCAPS_SYSTEMMEMORY;
    // Below DirectDraw 7 the choice between local and non-local memory is left to DirectDraw; from
    // 7 on the caps name one of the two.
    if (version < DirectXVersion::DirectDraw7)
        return DDSCAPS_VIDEOMEMORY;
    return DDSCAPS_VIDEOMEMORY | (attribute & V_NON_LOCAL_VIDEO_MEMORY ? DDSCAPS_NONLOCALVIDMEM : DDSCAPS_LOCALVIDMEM);
}

void WritePixelFormat(DDSURFACEDESC& description, const PixelFormat& format) {
    description.dwFlags |= DDSD_PIXELFORMAT;
    auto& pixels = description.ddpfPixelFormat = SizedRecord<DDPIXELFORMAT>();
    pixels.dwFlags = format.flags;
    pixels.dwFourCC = format.fourCc;
    pixels.dwRGBBitCount = format.bits;
    pixels.dwRBitMask = format.red;
    pixels.dwGBitMask = format.green;
    pixels.dwBBitMask = format.blue;
    pixels.dwRGBAlphaBitMask = format.alpha;
}

void DescribeMonoUnderlay(DDSURFACEDESC& description, const AdapterIdentity& adapter) {
    constexpr DWORD kChromaWidth = 2;
    WritePixelFormat(description, kMonoUnderlay);
    if (adapter.IsFirstGroupChip())
        description.ddsCaps.dwCaps |= DDSCAPS_HWCODEC;
    // A width of 1 is raised to 2, the width that one chroma sample covers. Without DDSD_WIDTH the
    // field carries no size and stays untouched.
    if (adapter.IsOwnChip() && (description.dwFlags & DDSD_WIDTH))
        description.dwWidth = std::max(description.dwWidth, kChromaWidth);
}

bool DescribePixels(DDSURFACEDESC& description, SurfaceAttribute attribute, const AdapterIdentity& adapter) {
    const SurfaceAttribute layout = LayoutOf(attribute);
    // With no layout asked for, DDSD_PIXELFORMAT stays unset and DirectDraw chooses the format
    // itself.
    if (layout == 0)
        return true;
    if (layout == V_MONO8 && (attribute & V_UNDERLAY)) {
        DescribeMonoUnderlay(description, adapter);
        return true;
    }

    const bool inSystemMemory = !(attribute & V_VIDEO_MEMORY);
    const auto format = std::ranges::find(kPixelFormats, layout, &PixelFormat::layout);
    if (format == std::end(kPixelFormats) || (layout == V_YUV32 && inSystemMemory))
        return false;
    WritePixelFormat(description, *format);
    // DDSCAPS_TEXTURE also keeps DescribeRole from adding DDSCAPS_OFFSCREENPLAIN, so this has to
    // run before it.
    if (format->fourCc != 0 && inSystemMemory)
        description.ddsCaps.dwCaps |= DDSCAPS_TEXTURE;
    if (layout == V_RGB24) {
        constexpr DWORD kAlignment = 32;
        // The surface is declared with 8 bits per pixel, so its width counts bytes, rounded up to
        // a multiple of 32. A width of 100 gives 300 bytes and becomes 320; a width of 0 stays 0.
        description.dwWidth = (3 * description.dwWidth + kAlignment - 1) / kAlignment * kAlignment;
    }
    return true;
}

bool DescribeRole(DDSURFACEDESC& description, SurfaceAttribute attribute) {
    DWORD& caps = description.ddsCaps.dwCaps;
    if (WantsFlippingChain(attribute)) {
        caps |= DDSCAPS_COMPLEX | DDSCAPS_FLIP;
        description.dwFlags |= DDSD_BACKBUFFERCOUNT;
        description.dwBackBufferCount = static_cast<DWORD>(BackBufferCount(attribute));
    }
    if (IsPlainUnderlay(attribute))
        caps |= DDSCAPS_OVERLAY | (attribute & V_LIVE_VIDEO ? DDSCAPS_LIVEVIDEO : 0);
    if (attribute & V_PRIMARY_SURFACE)
        caps |= DDSCAPS_PRIMARYSURFACE;
    // Off-screen plain is the role of whatever has no other one: underlays, primary surfaces,
    // codec surfaces and textures go without it.
    if (!(attribute & (V_UNDERLAY | V_PRIMARY_SURFACE | V_CODEC_SURFACE)) && !(caps & DDSCAPS_TEXTURE))
        caps |= DDSCAPS_OFFSCREENPLAIN;

    // The display hardware reads only local video memory.
    const bool shown = caps & (DDSCAPS_OVERLAY | DDSCAPS_PRIMARYSURFACE);
    // Being shown requires V_VIDEO_MEMORY set and V_NON_LOCAL_VIDEO_MEMORY clear; a false answer
    // makes DescribeSurface report UnsupportedAttribute.
    return !shown || (attribute & (V_VIDEO_MEMORY | V_NON_LOCAL_VIDEO_MEMORY)) == V_VIDEO_MEMORY;
}

/// The codec of the first chip group takes no YUV layout but the maker's own.
bool FirstGroupCodecTakes(SurfaceAttribute layout) {
    constexpr SurfaceAttribute kLastYuvLayout = 0x2800;
    constexpr SurfaceAttribute kEndOfPlainLayouts = 0x3800;
    return layout < V_YUV9 || layout == V_YUV32 || (layout > kLastYuvLayout && layout < kEndOfPlainLayouts);
}

// A FourCC row is decided by its code alone, whatever bit count the description gives, and the
// indexed row by its depth and palette flag without the masks.
bool Matches(const PixelFormat& format, const DDPIXELFORMAT& pixels) {
    if (format.fourCc != 0)
        return (pixels.dwFlags & DDPF_FOURCC) && pixels.dwFourCC == format.fourCc;
    if (!(pixels.dwFlags & DDPF_RGB) || pixels.dwFourCC != 0 || pixels.dwRGBBitCount != format.bits)
        return false;
    if (format.flags == kIndexed)
        return pixels.dwFlags & DDPF_PALETTEINDEXED8;
    // At 32 bits the alpha mask is ignored, so a surface with alpha 0xFF000000 still reads as
    // V_BGR32, while the colour masks tell V_BGR30 apart. At other depths alpha must agree, which
    // is how the marker of V_RGB24 is recognised.
    return pixels.dwRBitMask == format.red && pixels.dwGBitMask == format.green && pixels.dwBBitMask == format.blue &&
           (format.bits == 32 || pixels.dwRGBAlphaBitMask == format.alpha);
}

/// The layout with its packing, or 0.
SurfaceAttribute DecodePixels(const DDSURFACEDESC& description) {
    // The underlay format is tried before the table because it shares its code with the V_YUV12
    // row; a YV12 surface therefore reads back as planar V_MONO8.
    const DDPIXELFORMAT& pixels = description.ddpfPixelFormat;
    if (Matches(kMonoUnderlay, pixels))
        return V_PLANAR | V_MONO8;

    const auto format = std::ranges::find_if(kPixelFormats, [&](const auto& row) { return Matches(row, pixels); });
    if (format == std::end(kPixelFormats))
        return 0;
    // Grey overlays are made as YV12, so an indexed overlay has no attribute here and the caller
    // reports it as unsupported.
    if (format->layout == V_MONO8)
        return description.ddsCaps.dwCaps & DDSCAPS_OVERLAY ? 0 : V_PLANAR | V_MONO8;
    return V_PACKED | format->layout;
}

// Non-local memory is tested first because such a surface carries DDSCAPS_VIDEOMEMORY too. For
// other video memory the caps say nothing of paging, so that bit comes from the request, where
// V_PAGED wins over V_NON_PAGED. System memory adds no placement bit.
SurfaceAttribute DecodePlacementAndRole(const DDSURFACEDESC& description, SurfaceAttribute requested) {
    const DWORD caps = description.ddsCaps.dwCaps;
    SurfaceAttribute attribute = 0;
    if (caps & DDSCAPS_NONLOCALVIDMEM)
        attribute |= V_NON_LOCAL_VIDEO_MEMORY | V_PAGED;
    else if (caps & DDSCAPS_VIDEOMEMORY)
        attribute |= V_VIDEO_MEMORY | (requested & V_PAGED ? V_PAGED : requested & V_NON_PAGED);
    // Multiplying by V_ONE_BACK_BUFFER moves the count into its bit field, and the mask keeps it
    // from spilling into neighbouring bits.
    if (caps & DDSCAPS_COMPLEX)
        attribute |= V_VIDEO_MEMORY | (description.dwBackBufferCount * V_ONE_BACK_BUFFER & V_BACK_BUFFER_MASK);
    if (caps & DDSCAPS_OVERLAY)
        attribute |= V_UNDERLAY;
    if (caps & DDSCAPS_LIVEVIDEO)
        attribute |= V_LIVE_VIDEO;
    if (caps & DDSCAPS_PRIMARYSURFACE)
        attribute |= V_PRIMARY_SURFACE;
    return attribute;
}

} // namespace

DisplayStatus DescribeSurface(DDSURFACEDESC& description, const SurfaceRequest& request, const DDrawTarget& target) {
    const SurfaceAttribute attribute = request.attribute;
    if (attribute != 0 && IsRefused(attribute))
        return DisplayStatus::UnsupportedAttribute;

    // Flags and caps are added with OR here and in the helpers, so leftovers in the description
    // would survive. A zero width or height leaves its flag unset.
    description.dwFlags |= DDSD_CAPS | (request.width != 0 ? DDSD_WIDTH : 0) | (request.height != 0 ? DDSD_HEIGHT : 0);
    description.dwWidth = static_cast<DWORD>(request.width);
    description.dwHeight = static_cast<DWORD>(request.height);
    if (attribute == 0) {
        // The attribute 0 stands for a plain off-screen surface in video memory without a pixel
        // format. Its caps follow the surface's version, those of a real attribute the object's
        // version.
        description.ddsCaps.dwCaps |= DDSCAPS_OFFSCREENPLAIN | PlacementCaps(V_VIDEO_MEMORY, target.surfaceVersion);
        return DisplayStatus::Ok;
    }

    description.ddsCaps.dwCaps |= PlacementCaps(attribute, target.objectVersion);
    if (!DescribePixels(description, attribute, target.adapter) || !DescribeRole(description, attribute))
        return DisplayStatus::UnsupportedAttribute;
    if ((attribute & V_CODEC_SURFACE) && target.adapter.IsFirstGroupChip()) {
        if (!FirstGroupCodecTakes(LayoutOf(attribute)))
            return DisplayStatus::UnsupportedAttribute;
        description.ddsCaps.dwCaps |= DDSCAPS_HWCODEC;
    }
    return DisplayStatus::Ok;
}

DisplayStatus DecodeSurfaceFormat(const DDSURFACEDESC& description, SurfaceAttribute& attribute,
                                  SurfaceAttribute requested) {
    TracedCall trace("VDDrawBaseSurface::DecodeSurfaceFormat");
    if (!(description.dwFlags & (DDSD_CAPS | DDSD_PIXELFORMAT)))
        return trace.Exit(DisplayStatus::InvalidArgument);
    const SurfaceAttribute pixels = DecodePixels(description);
    if (pixels == 0)
        return trace.Exit(DisplayStatus::UnsupportedAttribute);
    // A flipping chain was asked for in video memory, so one that landed in non-local memory is
    // rejected although its pixels could be decoded.
    if ((description.ddsCaps.dwCaps & DDSCAPS_NONLOCALVIDMEM) && WantsFlippingChain(requested))
        return trace.Exit(DisplayStatus::UnsuitableSurface);

    // The output is written only here, after the last check that can fail.
    attribute = V_DIRECTX | V_IMAGE | pixels | DecodePlacementAndRole(description, requested);
    return trace.Exit(DisplayStatus::Ok);
}
