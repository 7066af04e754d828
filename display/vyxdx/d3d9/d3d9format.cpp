#include "display/vyxdx/d3d9/vd3d9surface.h"

#include "display/vyxdx/head/displaytracer.h"
#include "host/constants_common.h"

#include <algorithm>
#include <optional>

namespace {

constexpr SurfaceAttribute kConflicting =
    V_UNDERLAY | V_NON_LOCAL_VIDEO_MEMORY | V_PRIMARY_SURFACE | V_LIVE_VIDEO | V_CODEC_SURFACE;
/// The bits that say nothing about the pixels of an array.
constexpr SurfaceAttribute kNeutral =
    V_NON_PAGED | V_PAGED | V_DEFAULT | V_DIRECTX | V_HOST_MEMORY | V_VIDEO_MEMORY | V_NO_NATIVE_FORMAT;
/// The one 8-bit array that holds a colour in each texel.
constexpr SurfaceAttribute kColorArray = V_PLANAR | V_PACKED | V_BGR32;

constexpr D3DFORMAT kNoFormat = D3DFMT_UNKNOWN;

/// The format of an image layout; the second one serves where the first is not allowed, with the packing given.
struct LayoutRow {
    SurfaceAttribute layout;
    D3DFORMAT native;
    D3DFORMAT emulated;
    bool packedMono;
    bool packedYuv;
};

constexpr LayoutRow kLayouts[] = {
    {V_BGR32, D3DFMT_A8R8G8B8, kNoFormat, false, false},
    {V_BGR30, D3DFMT_A2R10G10B10, kNoFormat, false, false},
    {V_BGR24, D3DFMT_R8G8B8, kNoFormat, false, false},
    {V_RGB15, D3DFMT_A1R5G5B5, kNoFormat, false, false},
    {V_RGB16, D3DFMT_R5G6B5, kNoFormat, false, false},
    {V_YUV16, D3DFMT_YUY2, D3DFMT_A8R8G8B8, false, true},
    {V_YUV16_YUYV, D3DFMT_YUY2, D3DFMT_A8R8G8B8, false, true},
    {V_YUV16_UYVY, D3DFMT_UYVY, D3DFMT_A8R8G8B8, false, true},
    {V_MONO8, D3DFMT_L8, D3DFMT_A8R8G8B8, true, false},
    {V_MONO16, D3DFMT_L16, D3DFMT_A16B16G16R16, true, false},
};

/// The attribute of an image in each format; the packed forms where the format carries packed pixels.
struct ImageRow {
    D3DFORMAT format;
    SurfaceAttribute plain;
    SurfaceAttribute packedMono;
    SurfaceAttribute packedYuv;
};

constexpr SurfaceAttribute kImage = V_DIRECTX | V_IMAGE;
constexpr SurfaceAttribute kUnknownImage = kImage;
constexpr SurfaceAttribute kMono8Image = kImage | V_PLANAR | V_MONO8;
constexpr SurfaceAttribute kMono16Image = kImage | V_PLANAR | V_MONO16;
constexpr SurfaceAttribute kMono32Image = kImage | V_PLANAR | V_MONO32;
constexpr SurfaceAttribute kRgb15Image = kImage | V_PACKED | V_RGB15;
constexpr SurfaceAttribute kBgr32Image = kImage | V_PACKED | V_BGR32;

constexpr ImageRow kImages[] = {
    {D3DFMT_YUY2, kImage | V_PACKED_V_YUV16_YUYV, 0, 0},
    {D3DFMT_UYVY, kImage | V_PACKED_V_YUV16_UYVY, 0, 0},
    {D3DFMT_R8G8B8, kImage | V_PACKED | V_BGR24, 0, 0},
    {D3DFMT_A8R8G8B8, kBgr32Image, kMono8Image, kImage | V_PACKED_V_YUV16},
    {D3DFMT_X8R8G8B8, kBgr32Image, kMono8Image, kImage | V_PACKED_V_YUV16},
    {D3DFMT_R5G6B5, kImage | V_PACKED | V_RGB16, 0, 0},
    {D3DFMT_X1R5G5B5, kRgb15Image, 0, 0},
    {D3DFMT_A1R5G5B5, kRgb15Image, 0, 0},
    {D3DFMT_A2R10G10B10, kImage | V_PACKED | V_BGR30, 0, 0},
    {D3DFMT_A16B16G16R16, 0, kMono16Image, 0},
    {D3DFMT_P8, kMono8Image, 0, 0},
    {D3DFMT_L8, kMono8Image, 0, 0},
    {D3DFMT_L16, kMono16Image, 0, 0},
    {D3DFMT_A32B32G32R32F, 0, kMono32Image, 0},
};

/// The layout that an array of grey values gets in each format, when packed.
struct ArrayRow {
    D3DFORMAT format;
    SurfaceAttribute packedMono;
    /// 0 when the format holds no unpacked array.
    SurfaceAttribute plain;
};

constexpr ArrayRow kArrays[] = {
    {D3DFMT_A8R8G8B8, V_MONO8, V_PACKED | V_BGR32},
    {D3DFMT_A16B16G16R16, V_MONO16, 0},
    {D3DFMT_A32B32G32R32F, V_MONO32, 0},
};

struct DepthRow {
    std::int64_t bits;
    std::initializer_list<D3DFORMAT> formats;
};

const DepthRow kDepths[] = {
    {8, {D3DFMT_R3G3B2, D3DFMT_A8, D3DFMT_P8, D3DFMT_L8, D3DFMT_A4L4}},
    {16, {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,  D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2,     D3DFMT_X4R4G4B4,
          D3DFMT_A8P8,   D3DFMT_A8L8,      D3DFMT_V8U8,     D3DFMT_L6V5U5,   D3DFMT_D16_LOCKABLE, D3DFMT_D15S1,
          D3DFMT_D16,    D3DFMT_L16,       D3DFMT_INDEX16,  D3DFMT_R16F,     D3DFMT_CxV8U8,       D3DFMT_YUY2,
          D3DFMT_UYVY,   D3DFMT_R8G8_B8G8, D3DFMT_G8R8_G8B8}},
    {24, {D3DFMT_R8G8B8, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_D24FS8}},
    {32,
     {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2B10G10R10, D3DFMT_A8B8G8R8, D3DFMT_X8B8G8R8, D3DFMT_G16R16,
      D3DFMT_A2R10G10B10, D3DFMT_X8L8V8U8, D3DFMT_Q8W8V8U8, D3DFMT_V16U16, D3DFMT_A2W10V10U10, D3DFMT_D32,
      D3DFMT_D32F_LOCKABLE, D3DFMT_INDEX32, D3DFMT_G16R16F, D3DFMT_R32F}},
    {64, {D3DFMT_A16B16G16R16, D3DFMT_Q16W16V16U16, D3DFMT_A16B16G16R16F, D3DFMT_G32R32F}},
};

constexpr bool IsFloatingPoint(std::int64_t dataType) {
    return HasAll(dataType, V_FLOAT);
}

DisplayStatus CheckAttribute(std::int64_t dataType, SurfaceAttribute attribute) {
    if (!(attribute & V_DIRECTX))
        return DisplayStatus::UnsupportedAttribute;
    if (HasAll(attribute, V_IMAGE | V_PLANAR)) {
        const SurfaceAttribute layout = LayoutOf(attribute);
        const bool grey = layout == V_MONO8 || layout == V_MONO16 ||
                          (layout == V_MONO32 && IsFloatingPoint(dataType)) || layout == V_MONO64;
        if (!grey)
            return DisplayStatus::UnsupportedAttribute;
    }
    if (attribute & kConflicting)
        return DisplayStatus::ConflictingAttributes;
    const bool refused =
        (attribute & V_ATTRIBUTE_BIT_57) || HasAll(attribute, V_IMAGE | V_VIDEO_MEMORY | V_ATTRIBUTE_BIT_36);
    return refused ? DisplayStatus::UnsupportedAttribute : DisplayStatus::Ok;
}

DisplayStatus ChooseForImage(std::int64_t dataType, SurfaceAttribute layout, bool nativeAllowed,
                             D3D9FormatChoice& choice) {
    if (layout == V_MONO32) {
        if (!IsFloatingPoint(dataType))
            return DisplayStatus::UnsupportedAttribute;
        choice.format = D3DFMT_A32B32G32R32F;
        choice.packedMono = true;
        return DisplayStatus::Ok;
    }
    const auto row = std::ranges::find(kLayouts, layout, &LayoutRow::layout);
    if (row == std::end(kLayouts))
        return DisplayStatus::UnsupportedAttribute;
    if (nativeAllowed || row->emulated == kNoFormat) {
        choice.format = row->native;
    } else {
        choice.format = row->emulated;
        choice.packedMono = row->packedMono;
        choice.packedYuv = row->packedYuv;
    }
    return DisplayStatus::Ok;
}

void ChooseForArray(std::int64_t dataType, SurfaceAttribute attribute, D3D9FormatChoice& choice) {
    switch (dataType & V_BIT_DEPTH_MASK) {
    case 8:
        choice.format = D3DFMT_A8R8G8B8;
        choice.packedMono = (attribute & ~kNeutral) != kColorArray;
        break;
    case 16:
        choice.format = D3DFMT_A16B16G16R16;
        choice.packedMono = true;
        break;
    case 32:
        choice.format = IsFloatingPoint(dataType) ? D3DFMT_A32B32G32R32F : D3DFMT_A2R10G10B10;
        choice.packedMono = IsFloatingPoint(dataType);
        break;
    default:
        break;
    }
}

SurfaceAttribute PoolBits(D3DPOOL pool) {
    switch (pool) {
    case D3DPOOL_DEFAULT:
        return V_VIDEO_MEMORY;
    case D3DPOOL_SYSTEMMEM:
        return V_HOST_MEMORY | V_PAGED;
    default:
        return 0;
    }
}

std::optional<SurfaceAttribute> ImageAttributeOf(D3DFORMAT format, bool packedMono, bool packedYuv) {
    const auto row = std::ranges::find(kImages, format, &ImageRow::format);
    if (row == std::end(kImages))
        return std::nullopt;
    SurfaceAttribute attribute = row->plain;
    if (packedMono && row->packedMono)
        attribute = row->packedMono;
    else if (packedYuv && row->packedYuv)
        attribute = row->packedYuv;
    return attribute ? std::optional(attribute) : std::nullopt;
}

std::optional<SurfaceAttribute> ArrayLayoutOf(D3DFORMAT format, bool packedMono) {
    const auto row = std::ranges::find(kArrays, format, &ArrayRow::format);
    if (row == std::end(kArrays))
        return SurfaceAttribute{0};
    const SurfaceAttribute layout = packedMono ? row->packedMono : row->plain;
    return layout ? std::optional(layout) : std::nullopt;
}

} // namespace

DisplayStatus VD3D9Surface::SelectD3DFormat(std::int64_t dataType, SurfaceAttribute attribute, bool nativeAllowed,
                                            D3D9FormatChoice& choice) {
    TracedCall trace("VD3D9Surface::SelectD3DFormat");
    trace.Value(attribute);
    DisplayStatus status = CheckAttribute(dataType, attribute);
    if (Failed(status))
        return trace.Exit(status);

    if (attribute & V_IMAGE)
        status = ChooseForImage(dataType, LayoutOf(attribute), nativeAllowed, choice);
    else if (attribute & V_PLANAR)
        ChooseForArray(dataType, attribute, choice);
    trace.Value(choice.format);
    return trace.Exit(status);
}

DisplayStatus VD3D9Surface::GetFormat(const D3DSURFACE_DESC& description, bool packedMono, bool packedYuv,
                                      SurfaceAttribute asked, SurfaceAttribute& attribute) {
    TracedCall trace("VD3D9Surface::GetFormat");
    DisplayStatus status = DisplayStatus::Ok;
    attribute = 0;
    if (asked & V_IMAGE) {
        const auto image = ImageAttributeOf(description.Format, packedMono, packedYuv);
        status = image ? DisplayStatus::Ok : DisplayStatus::UnsupportedAttribute;
        attribute = image.value_or(kUnknownImage) | PoolBits(description.Pool);
    } else if (asked & V_PLANAR) {
        const auto layout = ArrayLayoutOf(description.Format, packedMono);
        status = layout ? DisplayStatus::Ok : DisplayStatus::UnsupportedAttribute;
        attribute = layout ? asked | *layout : 0;
    }
    trace.Value(attribute);
    return trace.Exit(status);
}

std::int64_t D3DFormatBitsPerPixel(D3DFORMAT format) {
    for (const DepthRow& row : kDepths) {
        if (std::ranges::find(row.formats, format) != row.formats.end())
            return row.bits;
    }
    return 0;
}
