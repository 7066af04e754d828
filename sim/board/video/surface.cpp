#include "sim/board/video/surface.h"

#include "driver/kernel/pixellayout.h"

#include <cstring>
#include <vector>

namespace sim {
namespace {

/// Where the luma byte lies in each 16-bit pixel. The other byte holds U in even pixels and V in odd ones.
std::size_t LumaByte(std::uint32_t layout) {
    return layout == kLayoutUyvy ? 1 : 0;
}

std::uint8_t* MapSurface(const MemoryAccess& memory, const Surface& surface) {
    const std::size_t lineBytes = surface.size.width * BytesPerPixel(surface.layout);
    if (surface.size.width <= 0 || surface.size.height <= 0 || lineBytes > surface.pitchBytes)
        return nullptr;
    const std::size_t bytes = (surface.size.height - 1) * surface.pitchBytes + lineBytes;
    return reinterpret_cast<std::uint8_t*>(memory.Map(surface.address, bytes));
}

void PackYuv(std::span<const Pixel> line, std::uint32_t layout, std::uint8_t* bytes) {
    const std::size_t luma = LumaByte(layout);
    for (std::size_t x = 0; x < line.size(); ++x) {
        const Yuv first = AsYuv(line[x & ~std::size_t{1}]);
        bytes[2 * x + luma] = AsYuv(line[x]).y;
        bytes[2 * x + 1 - luma] = x % 2 == 0 ? first.u : first.v;
    }
}

void UnpackYuv(const std::uint8_t* bytes, std::uint32_t layout, std::span<Pixel> line) {
    const std::size_t luma = LumaByte(layout);
    const auto chroma = [&](std::size_t x) { return x < line.size() ? bytes[2 * x + 1 - luma] : std::uint8_t{128}; };
    for (std::size_t x = 0; x < line.size(); ++x)
        line[x] = MakePixel(Yuv{bytes[2 * x + luma], chroma(x & ~std::size_t{1}), chroma(x | 1)});
}

void ConvertLine(std::span<Pixel> line, bool toYuv) {
    for (Pixel& pixel : line)
        pixel = toYuv ? MakePixel(ToYuv(AsRgb(pixel))) : MakePixel(ToRgb(AsYuv(pixel)));
}

} // namespace

bool IsYuvLayout(std::uint32_t layout) {
    return layout == kLayoutUyvy || layout == kLayoutYuyv;
}

std::size_t BytesPerPixel(std::uint32_t layout) {
    return IsYuvLayout(layout) ? 2 : 4;
}

Surface Surface::MovedBy(int x, int y) const {
    return {address + y * pitchBytes + x * BytesPerPixel(layout), pitchBytes, layout, size};
}

std::optional<Picture> ReadSurface(const MemoryAccess& memory, const Surface& surface) {
    const std::uint8_t* pixels = MapSurface(memory, surface);
    if (!pixels)
        return std::nullopt;
    return Picture{surface.size, IsYuvLayout(surface.layout), [pixels, surface](int y, std::span<Pixel> line) {
                       const std::uint8_t* bytes = pixels + y * surface.pitchBytes;
                       if (IsYuvLayout(surface.layout))
                           UnpackYuv(bytes, surface.layout, line);
                       else
                           std::memmove(line.data(), bytes, line.size_bytes());
                   }};
}

bool WriteSurface(const MemoryAccess& memory, const Surface& surface, const Picture& picture) {
    Surface written = surface;
    written.size = {std::min(surface.size.width, picture.size.width),
                    std::min(surface.size.height, picture.size.height)};
    std::uint8_t* bytes = MapSurface(memory, written);
    if (!bytes)
        return false;

    const bool yuv = IsYuvLayout(surface.layout);
    std::vector<Pixel> unpacked(yuv ? written.size.width : 0);
    for (int y = 0; y < written.size.height; ++y, bytes += surface.pitchBytes) {
        const std::span line(yuv ? unpacked.data() : reinterpret_cast<Pixel*>(bytes), written.size.width);
        picture.readLine(y, line);
        if (picture.yuv != yuv)
            ConvertLine(line, yuv);
        if (yuv)
            PackYuv(line, surface.layout, bytes);
    }
    return true;
}

} // namespace sim
