#pragma once

#include "sim/board/memoryaccess.h"
#include "sim/common/color.h"

#include <functional>
#include <optional>
#include <span>

namespace sim {

/// A pixel inside the pipeline: three 8-bit components from the low byte up, either blue, green, red or Y, U, V. The
/// first form is BGR32, so that a line can be produced right in its destination.
using Pixel = std::uint32_t;

constexpr Pixel MakePixel(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    return 0xFF000000 | third << 16 | second << 8 | first;
}
constexpr std::uint8_t Component(Pixel pixel, int index) {
    return static_cast<std::uint8_t>(pixel >> 8 * index);
}
constexpr Pixel MakePixel(Rgb color) {
    return MakePixel(color.blue, color.green, color.red);
}
constexpr Pixel MakePixel(Yuv color) {
    return MakePixel(color.y, color.u, color.v);
}
constexpr Rgb AsRgb(Pixel pixel) {
    return {Component(pixel, 2), Component(pixel, 1), Component(pixel, 0)};
}
constexpr Yuv AsYuv(Pixel pixel) {
    return {Component(pixel, 0), Component(pixel, 1), Component(pixel, 2)};
}

struct Size {
    int width = 0;
    int height = 0;
};

/// A picture that is produced line by line, on demand. The stages of the pipeline wrap one in another.
struct Picture {
    Size size;
    bool yuv = false;
    /// Fills the span with the first pixels of a line.
    std::function<void(int y, std::span<Pixel> line)> readLine;
};

bool IsYuvLayout(std::uint32_t layout);
std::size_t BytesPerPixel(std::uint32_t layout);

/// A rectangle of pixels in physical memory.
struct Surface {
    std::uint64_t address = 0;
    std::size_t pitchBytes = 0;
    std::uint32_t layout = 0;
    Size size;

    /// The rectangle of the same size that starts further right and further down.
    Surface MovedBy(int x, int y) const;
};

/// Reads a surface for as long as `memory` lives. Nothing when it is not all in memory.
std::optional<Picture> ReadSurface(const MemoryAccess& memory, const Surface& surface);

/// Writes as much of the picture as the surface holds, in the surface's layout. Writes nothing and returns false when
/// that is not all in memory.
bool WriteSurface(const MemoryAccess& memory, const Surface& surface, const Picture& picture);

} // namespace sim
