#include "sim/host/pixelview.h"

#include "host/constants_buffer.h"

namespace sim {

bool PixelView::Contains(const Region& region) const {
    return region.x >= 0 && region.y >= 0 && region.width > 0 && region.height > 0 &&
           region.width <= area.width - region.x && region.height <= area.height - region.y;
}

bool PixelView::HasBand(std::int64_t band) const {
    return band == V_ALL_BANDS || (band >= 0 && band < format.BandCount());
}

PixelView PixelView::Part(const Region& region, std::int64_t band) const {
    PixelView part = *this;
    part.area = {area.x + region.x, area.y + region.y, region.width, region.height};
    if (band != V_ALL_BANDS && format.BandCount() > 1) {
        const BandLayout layout = format.bands[band];
        part.format = *PixelFormat::Select(1, format.type, 0);
        part.format.bands[0] = {0, layout.offset, layout.step, layout.shiftX, layout.shiftY};
        part.planes = {planes[layout.plane]};
        part.pitches = {pitches[layout.plane]};
    }
    return part;
}

std::uint8_t* PixelView::Sample(int band, std::int64_t x, std::int64_t y) const {
    const BandLayout& layout = format.bands[band];
    const std::int64_t element = layout.offset + ((area.x + x) >> layout.shiftX) * layout.step;
    return planes[layout.plane] + ((area.y + y) >> layout.shiftY) * pitches[layout.plane] +
           element * format.ElementBytes();
}

std::uint8_t* PixelView::Corner(int plane) const {
    if (!HasMemory())
        return nullptr;
    const bool isPacked = format.PlaneCount() < format.BandCount();
    return Sample(plane, 0, 0) - (isPacked ? format.bands[0].offset * format.ElementBytes() : 0);
}

PixelView DenseView(const PixelFormat& format, void* memory, std::int64_t width, std::int64_t height) {
    PixelView view{.format = format, .area = {0, 0, width, height}};
    auto* next = static_cast<std::uint8_t*>(memory);
    for (int plane = 0; plane < format.PlaneCount(); ++plane) {
        view.planes[plane] = next;
        view.pitches[plane] = format.PlanePitch(plane, width * format.PixelBytes());
        next += view.pitches[plane] * format.PlaneLines(plane, height);
    }
    return view;
}

} // namespace sim
