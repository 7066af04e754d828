/*
 * Copies a region of one pixel view into another, with clipping, scaling and conversion of element
 * type and colour space, and fills views with a value. `Transfer` first maps each axis to the list
 * of source positions it needs, then either moves whole lines as bytes or takes each line through
 * three buffers: read by band, converted, written by band. The buffers hold bytes when both views
 * do, and doubles otherwise.
 */
#include "host/constants_buffer.h"
#include "sim/common/color.h"
#include "sim/host/pixelview.h"

#include <cstring>
#include <limits>
#include <vector>

namespace sim {
namespace {

/// The destination positions along one axis that a transfer writes, from `first` on, and the source position of each.
struct Axis {
    std::int64_t first = 0;
    std::vector<std::int64_t> sources;
};

struct Span {
    std::int64_t start;
    std::int64_t size;
    std::int64_t limit; ///< The view's size along the axis.
};

Axis MapAxis(Span from, Span to, bool scale) {
    // Unscaled, the smaller region decides: 10 source pixels into 6 writes 6, and 6 into 10 also
    // writes 6.
    if (!scale)
        from.size = to.size = std::min(from.size, to.size);
    Axis axis;
    // An empty source gives an end of 0, and positions start at 0 or later, so the loop does not
    // run. A destination size of 0 or less ends it at or before `to.start`, so the division by
    // `to.size` below is not reached either.
    const std::int64_t end = from.size > 0 ? std::min(to.start + to.size, to.limit) : 0;
    axis.sources.reserve(to.limit);
    for (std::int64_t position = std::max<std::int64_t>(to.start, 0); position < end; ++position) {
        const std::int64_t step = position - to.start;
        // The division rounds down, so samples are repeated or skipped, not blended: size 2 from
        // 10 scaled to size 4 reads 10, 10, 11, 11.
        const std::int64_t source = from.start + (scale ? step * from.size / to.size : step);
        // Sources never decrease as the position grows, so those inside the view form one unbroken
        // run. That is why `first` plus an index is enough to find each destination.
        if (source < 0 || source >= from.limit)
            continue;
        if (axis.sources.empty())
            axis.first = position;
        axis.sources.push_back(source);
    }
    return axis;
}

/// Calls `use` with a value of the view's element type.
void WithElementType(const PixelView& view, auto use) {
    // The argument carries only a type; its value is not meant to be used. Types not listed are
    // treated as unsigned bytes.
    switch (view.format.type) {
    case 8 | V_SIGNED:
        return use(std::int8_t{});
    case 16:
        return use(std::uint16_t{});
    case 16 | V_SIGNED:
        return use(std::int16_t{});
    case 32:
        return use(std::uint32_t{});
    case 32 | V_SIGNED:
        return use(std::int32_t{});
    case 32 | V_FLOAT:
        return use(float{});
    case 64:
    case 64 | V_SIGNED:
        return use(std::int64_t{});
    case 64 | V_FLOAT:
        return use(double{});
    default:
        return use(std::uint8_t{});
    }
}

template <typename To, typename From>
To Saturate(From value) {
    using Limits = std::numeric_limits<To>;
    // Out-of-range values stop at the limits and fractions are cut off: for a byte, 300 gives 255,
    // -5 gives 0 and 2.9 gives 2. `lowest` is needed because `min` of a floating type is its
    // smallest positive value.
    if constexpr (std::is_same_v<To, From>)
        return value;
    else
        return static_cast<To>(std::clamp<long double>(value, Limits::lowest(), Limits::max()));
}

/// The first sample of a band in a line of the planes, which may lie left of the view.
template <typename Element>
Element* LineStart(const PixelView& view, int band, std::int64_t y) {
    return reinterpret_cast<Element*>(view.Sample(band, -view.area.x, y));
}

template <typename Value>
void ReadLine(const PixelView& view, int band, const Axis& columns, std::int64_t y, std::vector<Value>& values) {
    const BandLayout layout = view.format.bands[band];
    WithElementType(view, [&]<typename Element>(Element) {
        const Element* line = LineStart<Element>(view, band, y);
        const std::int64_t left = view.area.x;
        Value* value = values.data();
        // The shift applies to the position in the plane, not in the view. With `shiftX` 1 and
        // `left` 3, x 0 reads sample 1 and x 1 reads sample 2; shifting x alone would pair the
        // wrong pixels.
        for (const std::int64_t x : columns.sources)
            *value++ = Saturate<Value>(line[((left + x) >> layout.shiftX) * layout.step]);
    });
}

/// A sample that several pixels share takes the value of the first of them that is written.
template <typename Value>
void WriteLine(const PixelView& view, int band, std::int64_t x, std::int64_t y, const std::vector<Value>& values) {
    const BandLayout layout = view.format.bands[band];
    WithElementType(view, [&]<typename Element>(Element) {
        Element* line = LineStart<Element>(view, band, y);
        const std::int64_t left = view.area.x + x;
        const Value* source = values.data();
        // Goes from right to left so that the leftmost pixel is written last and stays. With
        // `left` 4 and `shiftX` 1, i 1 and i 0 both write sample 2, and i 0 wins.
        for (std::int64_t i = std::ssize(values); i-- > 0;)
            line[((left + i) >> layout.shiftX) * layout.step] = Saturate<Element>(source[i]);
    });
}

template <typename Value>
using Line = std::array<std::vector<Value>, 3>;

template <typename Value>
void ConvertColors(Line<Value>& line, auto convert) {
    Value* const first = line[0].data();
    Value* const second = line[1].data();
    Value* const third = line[2].data();
    for (std::size_t i = 0, count = line[0].size(); i < count; ++i) {
        // The colour formulas take bytes, so wider samples are clamped and not rescaled: 1000
        // becomes 255.
        const auto [a, b, c] = convert(Saturate<std::uint8_t>(first[i]), Saturate<std::uint8_t>(second[i]),
                                       Saturate<std::uint8_t>(third[i]));
        first[i] = a;
        second[i] = b;
        third[i] = c;
    }
}

template <typename Value>
void Convert(Line<Value>& line, ColorSpace from, ColorSpace to) {
    using Byte = std::uint8_t;
    if (from == to)
        return;
    // Conversions between different spaces pass through RGB. Grey becomes RGB by repeating its one
    // band, so the next step can treat it like any other source.
    if (from == ColorSpace::Gray)
        line[1] = line[2] = line[0];
    else if (from == ColorSpace::Yuv)
        ConvertColors(line, [](Byte y, Byte u, Byte v) { return ToRgb({y, u, v}); });
    if (to == ColorSpace::Yuv) {
        ConvertColors(line, [](Byte red, Byte green, Byte blue) { return ToYuv({red, green, blue}); });
    } else if (to == ColorSpace::Gray) {
        // The weights add up to 256, so white stays white: 255 * 256 / 256 is 255. Pure red gives
        // 77 * 255 / 256, which is 76 in bytes.
        for (std::size_t i = 0; i < line[0].size(); ++i)
            line[0][i] = static_cast<Value>((77 * line[0][i] + 150 * line[1][i] + 29 * line[2][i]) / 256);
    }
}

template <typename Value>
void TransferLines(const PixelView& source, const PixelView& destination, const Axis& columns, const Axis& rows) {
    // All three buffers get the full length even for one band, because a conversion may fill or
    // read the other two.
    Line<Value> line;
    line.fill(std::vector<Value>(columns.sources.size()));
    // Bottom up, so that lines which share their chroma end with that of the upper one.
    for (std::int64_t row = std::ssize(rows.sources); row-- > 0;) {
        for (int band = 0; band < source.format.BandCount(); ++band)
            ReadLine(source, band, columns, rows.sources[row], line[band]);
        Convert(line, source.format.space, destination.format.space);
        for (int band = 0; band < destination.format.BandCount(); ++band)
            WriteLine(destination, band, columns.first, rows.first + row, line[band]);
    }
}

/// Whether the lines can be copied as bytes: one plane of the same layout, unscaled, with no chroma pair cut in two.
bool IsPlainCopy(const PixelView& source, const PixelView& destination, const Axis& columns, bool keepsWidth) {
    const PixelFormat& format = source.format;
    const auto sameLayout = [](const BandLayout& a, const BandLayout& b) {
        return a.offset == b.offset && a.step == b.step && a.shiftX == b.shiftX && a.plane == b.plane;
    };
    // The lowest bit is set if either starting position in the planes or the pixel count is odd:
    // 2, 4 and 7 give an odd result. Reading `sources[0]` needs a column, which `Transfer` has
    // checked.
    const std::int64_t edges =
        (source.area.x + columns.sources[0]) | (destination.area.x + columns.first) | std::ssize(columns.sources);
    // A single band that shares its pixels with others must not be copied as bytes, since the
    // neighbouring bands would go along.
    const bool ownsItsBytes = format.BandCount() == 3 || (format.bands[0].step == 1 && format.bands[0].shiftX == 0);
    return keepsWidth && ownsItsBytes && format.PlaneCount() == 1 && format.type == destination.format.type &&
           format.space == destination.format.space &&
           std::ranges::equal(format.bands, destination.format.bands, sameLayout) &&
           (format.space != ColorSpace::Yuv || edges % 2 == 0);
}

void CopyLines(const PixelView& source, const PixelView& destination, const Axis& columns, const Axis& rows) {
    const std::size_t bytes = columns.sources.size() * source.format.PixelBytes();
    // Band 0 need not come first in a pixel. With an offset of 2 one-byte elements, stepping back
    // 2 bytes reaches the pixel's start.
    const std::int64_t lead = source.format.bands[0].offset * source.format.ElementBytes();
    // Rows may still be scaled here, since each has its own source row; only the columns must
    // match one to one.
    for (std::int64_t row = 0; row < std::ssize(rows.sources); ++row)
        std::memmove(destination.Sample(0, columns.first, rows.first + row) - lead,
                     source.Sample(0, columns.sources[0], rows.sources[row]) - lead, bytes);
}

} // namespace

void Transfer(const PixelView& source, const Region& from, const PixelView& destination, const Region& to, bool scale) {
    const Axis columns =
        MapAxis({from.x, from.width, source.area.width}, {to.x, to.width, destination.area.width}, scale);
    const Axis rows =
        MapAxis({from.y, from.height, source.area.height}, {to.y, to.height, destination.area.height}, scale);
    if (columns.sources.empty() || rows.sources.empty())
        return;
    // Scaling to the same width leaves the columns as they are, so it can still be a plain copy.
    if (IsPlainCopy(source, destination, columns, !scale || from.width == to.width))
        CopyLines(source, destination, columns, rows);
    else if (source.format.type == 8 && destination.format.type == 8)
        TransferLines<std::uint8_t>(source, destination, columns, rows);
    else
        TransferLines<double>(source, destination, columns, rows);
}

// Every band gets the same number, limited to the range of the element type, with no colour
// conversion.
void Clear(const PixelView& view, double value) {
    for (int band = 0; band < view.format.BandCount(); ++band) {
        WithElementType(view, [&]<typename Element>(Element) {
            const std::vector<Element> line(view.area.width, Saturate<Element>(value));
            for (std::int64_t y = 0; y < view.area.height; ++y)
                WriteLine(view, band, 0, y, line);
        });
    }
}

} // namespace sim
