#pragma once

#include "sim/host/pixelformat.h"

namespace sim {

struct Region {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

/// A rectangle of pixels in memory that someone else owns.
struct PixelView {
    bool HasMemory() const { return planes[0] != nullptr; }
    bool Contains(const Region& region) const;
    bool HasBand(std::int64_t band) const;
    /// A region of this view, in one band or in V_ALL_BANDS.
    PixelView Part(const Region& region, std::int64_t band) const;
    /// The address of a pixel's sample; `x` and `y` count from the view's corner.
    std::uint8_t* Sample(int band, std::int64_t x, std::int64_t y) const;
    /// The address of the view's corner in a plane.
    std::uint8_t* Corner(int plane) const;

    PixelFormat format;
    std::array<std::uint8_t*, 3> planes = {};
    std::array<std::int64_t, 3> pitches = {}; ///< In bytes.
    Region area;                              ///< Within the planes.
};

/// A view of planes that follow one another without padding.
PixelView DenseView(const PixelFormat& format, void* memory, std::int64_t width, std::int64_t height);

/// Copies a region into another, converting the colours. With `scale` each destination pixel takes the source pixel
/// under its top left corner; without, the area that both regions have is copied. Whatever lies outside either view is
/// left out.
void Transfer(const PixelView& source, const Region& from, const PixelView& destination, const Region& to, bool scale);

/// Sets every sample of every band.
void Clear(const PixelView& view, double value);

} // namespace sim
