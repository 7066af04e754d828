#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace sim {

enum class ColorSpace { Gray, Rgb, Yuv };

/// Where one band's samples lie in their plane.
struct BandLayout {
    int plane = 0;
    int offset = 0; ///< Of the first sample of a line, in elements.
    int step = 1;   ///< From one sample to the next, in elements.
    int shiftX = 0; ///< One sample serves 2^shiftX pixels of a line.
    int shiftY = 0;
};

/// How a buffer's pixels lie in memory. The bands are red, green and blue, or Y, U and V, whatever their order there.
struct PixelFormat {
    /// Picks the format for a buffer. Where the attributes give no packing or no colour format, the host chooses.
    static std::optional<PixelFormat> Select(std::int64_t bands, std::int64_t type, std::int64_t attributes);

    int BandCount() const { return space == ColorSpace::Gray ? 1 : 3; }
    int PlaneCount() const;
    int ElementBytes() const;
    /// The bytes of a pixel in the first plane.
    int PixelBytes() const { return bands[0].step * ElementBytes(); }
    /// A plane's pitch and height, from those of the first plane.
    std::int64_t PlanePitch(int plane, std::int64_t pitchBytes) const;
    std::int64_t PlaneLines(int plane, std::int64_t lines) const;

    std::int64_t attributes = 0; ///< The packing and the colour format.
    ColorSpace space = ColorSpace::Gray;
    std::array<BandLayout, 3> bands = {};
    std::int64_t type = 8; ///< The element's bits and sign.
};

} // namespace sim
