/*
 * Translates surface attributes into DXGI formats and back, and tells how many bits a pixel of a
 * format takes. SelectDXGIFormat first screens the attribute, then finds its pixel layout in
 * kLayouts, which yields a format family and a packing. GetVyxFormat goes the other way through
 * the same families. Several layouts share one four-channel format and differ only in the packing,
 * so format and packing have to be kept together for the way back. The tables are constant and no
 * state is kept between calls.
 */
#include "display/vyxdx/dxgi/dxgiformat.h"

#include "display/vyxdx/head/displaytracer.h"
#include "host/constants_common.h"

#include <algorithm>
#include <optional>

namespace {

// Asks for a format with a fixed kind of number. Without this bit the typeless member of the
// family is chosen.
constexpr SurfaceAttribute kTyped = V_ATTRIBUTE_BIT_57;
// For an image, these are the only bits of the request that GetVyxFormat carries over into its
// answer.
constexpr SurfaceAttribute kPlacement = V_HOST_MEMORY | V_VIDEO_MEMORY;
// A single one of these bits is enough for CheckAttribute to refuse the request.
constexpr SurfaceAttribute kConflicting =
    V_UNDERLAY | V_NON_LOCAL_VIDEO_MEMORY | V_PRIMARY_SURFACE | V_LIVE_VIDEO | V_CODEC_SURFACE;
/// The bits that say nothing about the pixels.
constexpr SurfaceAttribute kNeutral = V_NON_PAGED | V_PAGED | V_DEFAULT | V_DIRECTX | kPlacement | V_NO_NATIVE_FORMAT;
/// The one 8-bit array that holds a colour in each texel.
constexpr SurfaceAttribute kColorArray = V_PLANAR | V_PACKED | V_BGR32;

// Bits 8 to 30 of a data type. A type with none of them set counts as unsigned, so a plain 8 or 16
// is unsigned.
constexpr std::int64_t kDataKindMask = 0x7FFFFF00;

/// The formats that share one layout of the texel, and differ in the kind of number in its channels.
struct FormatFamily {
    DXGI_FORMAT typeless;
    DXGI_FORMAT typed;
};

constexpr FormatFamily kRgba8 = {DXGI_FORMAT_R8G8B8A8_TYPELESS, DXGI_FORMAT_R8G8B8A8_UNORM};
constexpr FormatFamily kRgba16 = {DXGI_FORMAT_R16G16B16A16_TYPELESS, DXGI_FORMAT_R16G16B16A16_UNORM};
constexpr FormatFamily kRgba32 = {DXGI_FORMAT_R32G32B32A32_TYPELESS, DXGI_FORMAT_R32G32B32A32_FLOAT};
constexpr FormatFamily kRgb10 = {DXGI_FORMAT_R10G10B10A2_TYPELESS, DXGI_FORMAT_R10G10B10A2_UNORM};

// Returns the address of one of the four constants above, so callers compare families by comparing
// pointers. A format that is not listed, such as an sRGB or a BGRA one, has no family and yields
// null.
const FormatFamily* FamilyOf(DXGI_FORMAT format) {
    switch (format) {
    case DXGI_FORMAT_R32G32B32A32_TYPELESS:
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
    case DXGI_FORMAT_R32G32B32A32_UINT:
    case DXGI_FORMAT_R32G32B32A32_SINT:
        return &kRgba32;
    case DXGI_FORMAT_R16G16B16A16_TYPELESS:
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
    case DXGI_FORMAT_R16G16B16A16_UNORM:
    case DXGI_FORMAT_R16G16B16A16_UINT:
    case DXGI_FORMAT_R16G16B16A16_SINT:
        return &kRgba16;
    case DXGI_FORMAT_R10G10B10A2_TYPELESS:
    case DXGI_FORMAT_R10G10B10A2_UNORM:
    case DXGI_FORMAT_R10G10B10A2_UINT:
        return &kRgb10;
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UINT:
    case DXGI_FORMAT_R8G8B8A8_SINT:
        return &kRgba8;
    default:
        return nullptr;
    }
}

struct LayoutRow {
    SurfaceAttribute layout;
    const FormatFamily* family;
    TexelPacking packing;
};

// Read in both directions. Forward, a layout finds its family and packing. Backward, MonoLayoutOf
// takes the first row that fits, which is unambiguous only because each row with Mono packing has
// a family of its own. A new Mono row must keep that so.
constexpr LayoutRow kLayouts[] = {
    {V_BGR32, &kRgba8, TexelPacking::None},     {V_BGR30, &kRgb10, TexelPacking::None},
    {V_MONO1, &kRgba8, TexelPacking::Binary},   {V_MONO8, &kRgba8, TexelPacking::Mono},
    {V_MONO16, &kRgba16, TexelPacking::Mono},   {V_MONO32, &kRgba32, TexelPacking::Mono},
    {V_YUV16, &kRgba8, TexelPacking::Yuv},      {V_YUV16_YUYV, &kRgba8, TexelPacking::Yuv},
    {V_YUV16_UYVY, &kRgba8, TexelPacking::Yuv},
};

// Relies on the numeric order of the layout constants from V_MONO1 to V_MONO32. V_MONO64 passes
// here but has no row in kLayouts, so ChooseForLayout still turns it down.
constexpr bool IsMonoLayout(SurfaceAttribute layout) {
    return (layout >= V_MONO1 && layout <= V_MONO32) || layout == V_MONO64;
}

DisplayStatus CheckAttribute(DirectXVersion level, SurfaceAttribute attribute) {
    // A planar image is accepted only when its layout is grey; colour images have to be packed.
    if (!(attribute & V_DIRECTX) || (HasAll(attribute, V_IMAGE | V_PLANAR) && !IsMonoLayout(LayoutOf(attribute))))
        return DisplayStatus::UnsupportedAttribute;
    if (attribute & kConflicting)
        return DisplayStatus::ConflictingAttributes;

    // Unlike the conflicting bits, these are refused only in combination, so each HasAll needs its
    // whole set of bits.
    const bool refused = HasAll(attribute, V_IMAGE | V_VIDEO_MEMORY | V_BOARD_VIDEO_MEMORY) ||
                         HasAll(attribute, V_IMAGE | V_OFFSCREEN_PLAIN) ||
                         (level == DirectXVersion::Direct3D10 && IsBufferAttribute(attribute));
    return refused ? DisplayStatus::UnsupportedAttribute : DisplayStatus::Ok;
}

// Needs `typed` and `isUnsigned` to be filled in already. V_MONO16, for example, gives
// R16G16B16A16 with Mono packing, typeless or UNORM depending on `typed`. On failure, format and
// packing stay as they were.
DisplayStatus ChooseForLayout(SurfaceAttribute layout, DxgiFormatChoice& choice) {
    const auto row = std::ranges::find(kLayouts, layout, &LayoutRow::layout);
    // The typed ten-bit format is UNORM, so a signed request for it cannot be met.
    if (row == std::end(kLayouts) || (layout == V_BGR30 && choice.typed && !choice.isUnsigned))
        return DisplayStatus::UnsupportedAttribute;

    choice.packing = row->packing;
    choice.format = choice.typed ? row->family->typed : row->family->typeless;
    // Bits must stay bits, so they are not normalised.
    if (choice.typed && row->packing == TexelPacking::Binary)
        choice.format = choice.isUnsigned ? DXGI_FORMAT_R8G8B8A8_UINT : DXGI_FORMAT_R8G8B8A8_SINT;
    return DisplayStatus::Ok;
}

// Arrays have no layout in their attribute, so the bit depth of the data type decides: 16 gives
// V_MONO16, and a depth other than 8, 16 or 32 gives nothing. Eight bits are grey unless the
// attribute, without its neutral bits, is exactly that of a colour array.
std::optional<SurfaceAttribute> LayoutOfArray(std::int64_t dataType, SurfaceAttribute attribute) {
    switch (dataType & V_BIT_DEPTH_MASK) {
    case 8:
        return (attribute & ~kNeutral) == kColorArray ? V_BGR32 : V_MONO8;
    case 16:
        return V_MONO16;
    case 32:
        return V_MONO32;
    default:
        return std::nullopt;
    }
}

/// The grey layout that is packed into the texels of a format, if any.
std::optional<SurfaceAttribute> MonoLayoutOf(DXGI_FORMAT format, TexelPacking packing) {
    for (const LayoutRow& row : kLayouts) {
        if (packing == TexelPacking::Mono && row.packing == packing && row.family == FamilyOf(format))
            return row.layout;
    }
    return std::nullopt;
}

// The packing has to be looked at because R8G8B8A8 serves four cases: Mono becomes planar V_MONO8,
// Binary planar V_MONO1, Yuv packed V_YUV16 and None packed V_BGR32. The three YUV layouts all
// come back as V_YUV16.
std::optional<SurfaceAttribute> PixelsOfImage(DXGI_FORMAT format, TexelPacking packing) {
    if (const auto layout = MonoLayoutOf(format, packing))
        return V_PLANAR | *layout;
    if (FamilyOf(format) == &kRgb10)
        return V_PACKED | V_BGR30;
    // What remains here of the 16-bit and 32-bit families lacks Mono packing, and no image layout
    // describes that.
    if (FamilyOf(format) != &kRgba8)
        return std::nullopt;
    if (packing == TexelPacking::Binary)
        return V_PLANAR | V_MONO1;
    return V_PACKED | (packing == TexelPacking::Yuv ? V_YUV16 : V_BGR32);
}

std::optional<SurfaceAttribute> PixelsOfArray(DXGI_FORMAT format, TexelPacking packing) {
    if (const auto layout = MonoLayoutOf(format, packing))
        return layout;
    return FamilyOf(format) == &kRgba8 ? std::optional(V_PACKED | V_BGR32) : std::nullopt;
}

struct DepthRow {
    DXGI_FORMAT first;
    DXGI_FORMAT last;
    std::int64_t bits;
};

// Both ends of a row are included, and the rows rest on the numbering of DXGI_FORMAT.
// D24_UNORM_S8_UINT, for example, falls into the row with 24 bits.
constexpr DepthRow kDepths[] = {
    {DXGI_FORMAT_R32G32B32A32_TYPELESS, DXGI_FORMAT_R32G32B32A32_SINT, 128},
    {DXGI_FORMAT_R32G32B32_TYPELESS, DXGI_FORMAT_R32G32B32_SINT, 96},
    {DXGI_FORMAT_R16G16B16A16_TYPELESS, DXGI_FORMAT_R32G8X24_TYPELESS, 64},
    {DXGI_FORMAT_D32_FLOAT_S8X24_UINT, DXGI_FORMAT_R24G8_TYPELESS, 32},
    {DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_X24_TYPELESS_G8_UINT, 24},
    {DXGI_FORMAT_R8G8_TYPELESS, DXGI_FORMAT_R16_SINT, 16},
    {DXGI_FORMAT_R8_TYPELESS, DXGI_FORMAT_A8_UNORM, 8},
    {DXGI_FORMAT_R1_UNORM, DXGI_FORMAT_R1_UNORM, 1},
    {DXGI_FORMAT_R9G9B9E5_SHAREDEXP, DXGI_FORMAT_G8R8_G8B8_UNORM, 32},
    {DXGI_FORMAT_BC1_TYPELESS, DXGI_FORMAT_BC5_SNORM, 0},
    {DXGI_FORMAT_B5G6R5_UNORM, DXGI_FORMAT_B5G5R5A1_UNORM, 16},
    {DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_B8G8R8X8_UNORM, 32},
    {DXGI_FORMAT_B8G8R8A8_TYPELESS, DXGI_FORMAT_B8G8R8X8_UNORM_SRGB, 32},
};

constexpr std::int64_t kAssumedDepth = 32;

} // namespace

DisplayStatus SelectDXGIFormat(DirectXVersion level, std::int64_t dataType, SurfaceAttribute attribute,
                               DxgiFormatChoice& choice) {
    TracedCall trace("SelectDXGIFormat");
    trace.Value(attribute | V_IMAGE);
    DisplayStatus status = CheckAttribute(level, attribute);
    if (Failed(status))
        return trace.Exit(status);

    // Must come before ChooseForLayout, which reads these fields. They are set but not cleared
    // here, so the caller has to pass a fresh choice.
    if (attribute & kTyped) {
        choice.typed = true;
        choice.isUnsigned = !(dataType & kDataKindMask);
        choice.floatingPoint = HasAll(dataType, V_FLOAT);
    }
    if (attribute & V_IMAGE)
        status = ChooseForLayout(LayoutOf(attribute), choice);
    else if (const auto layout = LayoutOfArray(dataType, attribute); layout && attribute & V_PLANAR)
        status = ChooseForLayout(*layout, choice);
    trace.Value(choice.format);
    return trace.Exit(status);
}

DisplayStatus GetVyxFormat(DXGI_FORMAT format, TexelPacking packing, SurfaceAttribute asked,
                           SurfaceAttribute& attribute) {
    TracedCall trace("GetVyxFormat");
    // Starts as 0 and not as empty, so a request for neither an image nor a planar array succeeds
    // with attribute 0. Only a format that cannot be described makes it empty.
    std::optional<SurfaceAttribute> pixels = 0;
    attribute = 0;
    if (asked & V_IMAGE) {
        attribute = V_DIRECTX | V_IMAGE | (asked & kPlacement);
        pixels = PixelsOfImage(format, packing);
    } else if (asked & V_PLANAR) {
        attribute = asked;
        pixels = PixelsOfArray(format, packing);
    }
    attribute |= pixels.value_or(0);
    trace.Value(attribute);
    return trace.Exit(pixels ? DisplayStatus::Ok : DisplayStatus::UnsupportedAttribute);
}

bool AreCopyCompatible(DXGI_FORMAT first, DXGI_FORMAT second) {
    // Without the first test, two formats that have no family would compare equal as null
    // pointers.
    return FamilyOf(first) && FamilyOf(first) == FamilyOf(second);
}

std::int64_t DxgiFormatBitsPerPixel(DXGI_FORMAT format) {
    // Answered ahead of the table, which has no row for these formats and would trace a warning
    // and assume 32 bits.
    const bool withoutDepth = format == DXGI_FORMAT_R10G10B10_XR_BIAS_A2_UNORM ||
                              (format >= DXGI_FORMAT_BC6H_TYPELESS && format <= DXGI_FORMAT_BC7_UNORM_SRGB);
    return withoutDepth ? 0 : DxgiFormatBitsPerPixelD3D11(format);
}

std::int64_t DxgiFormatBitsPerPixelD3D11(DXGI_FORMAT format) {
    for (const DepthRow& row : kDepths) {
        if (format >= row.first && format <= row.last)
            return row.bits;
    }
    TraceDisplayWarning("cannot convert DXGI_FORMAT_UNKNOWN, using 32 bits");
    return kAssumedDepth;
}
