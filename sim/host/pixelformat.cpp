#include "sim/host/pixelformat.h"

#include "host/constants_buffer.h"

#include <algorithm>

namespace sim {
namespace {

constexpr std::array<BandLayout, 3> Packed(int first, int second, int third, int step) {
    return {{{0, first, step}, {0, second, step}, {0, third, step}}};
}

constexpr std::array<BandLayout, 3> Packed422(int y, int u, int v) {
    return {{{0, y, 2}, {0, u, 4, 1}, {0, v, 4, 1}}};
}

constexpr std::array<BandLayout, 3> Planar(int shiftX = 0, int shiftY = 0) {
    return {{{0}, {1, 0, 1, shiftX, shiftY}, {2, 0, 1, shiftX, shiftY}}};
}

/// Of two rows with the same colour format, the first is taken when the attributes give no packing.
constexpr PixelFormat kColorFormats[] = {
    {V_PLANAR | V_RGB24, ColorSpace::Rgb, Planar()},
    {V_PLANAR | V_RGB48, ColorSpace::Rgb, Planar()},
    {V_PLANAR | V_RGB96, ColorSpace::Rgb, Planar()},
    {V_PACKED | V_RGB24, ColorSpace::Rgb, Packed(0, 1, 2, 3)},
    {V_PACKED | V_RGB32, ColorSpace::Rgb, Packed(0, 1, 2, 4)},
    {V_PACKED | V_BGR24, ColorSpace::Rgb, Packed(2, 1, 0, 3)},
    {V_PLANAR | V_BGR24, ColorSpace::Rgb, Planar()},
    {V_PACKED | V_BGR32, ColorSpace::Rgb, Packed(2, 1, 0, 4)},
    {V_PACKED | V_YUV16, ColorSpace::Yuv, Packed422(0, 1, 3)},
    {V_PACKED | V_YUV16_YUYV, ColorSpace::Yuv, Packed422(0, 1, 3)},
    {V_PACKED | V_YUV16_UYVY, ColorSpace::Yuv, Packed422(1, 0, 2)},
    {V_PLANAR | V_YUV24, ColorSpace::Yuv, Planar()},
    {V_PLANAR | V_YUV16, ColorSpace::Yuv, Planar(1, 0)},
    {V_PLANAR | V_YUV12, ColorSpace::Yuv, Planar(1, 1)},
    {V_PLANAR | V_YUV9, ColorSpace::Yuv, Planar(2, 2)},
};

/// The colour formats that the host chooses for an element size.
struct Depth {
    std::int64_t bits;
    std::int64_t mono;
    std::int64_t color;
};

constexpr Depth kDepths[] = {
    {8, V_MONO8, V_RGB24}, {16, V_MONO16, V_RGB48}, {32, V_MONO32, V_RGB96}, {64, V_MONO64, 0}};

std::int64_t ShrinkRoundingUp(std::int64_t size, int shift) {
    return (size + (1 << shift) - 1) >> shift;
}

} // namespace

std::optional<PixelFormat> PixelFormat::Select(std::int64_t bands, std::int64_t type, std::int64_t attributes) {
    const auto* depth = std::ranges::find(kDepths, type & V_BIT_DEPTH_MASK, &Depth::bits);
    const std::int64_t packing = attributes & V_PACKING_MASK;
    const std::int64_t asked = attributes & V_COLOR_FORMAT_MASK;
    if (depth == std::end(kDepths))
        return std::nullopt;
    if (bands == 1)
        return PixelFormat{.attributes = V_PLANAR | (asked ? asked : depth->mono), .type = type};
    if (bands != 3)
        return std::nullopt;
    for (PixelFormat format : kColorFormats) {
        if ((format.attributes & V_COLOR_FORMAT_MASK) == (asked ? asked : depth->color) &&
            (packing == 0 || packing == (format.attributes & V_PACKING_MASK))) {
            format.type = type;
            return format;
        }
    }
    return std::nullopt;
}

int PixelFormat::PlaneCount() const {
    return bands[BandCount() - 1].plane + 1;
}

int PixelFormat::ElementBytes() const {
    return static_cast<int>(type & V_BIT_DEPTH_MASK) / 8;
}

std::int64_t PixelFormat::PlanePitch(int plane, std::int64_t pitchBytes) const {
    return ShrinkRoundingUp(pitchBytes / ElementBytes(), bands[plane].shiftX) * ElementBytes();
}

std::int64_t PixelFormat::PlaneLines(int plane, std::int64_t lines) const {
    return ShrinkRoundingUp(lines, bands[plane].shiftY);
}

} // namespace sim
