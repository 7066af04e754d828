/*
 * Produces the test picture line by line. A `Picture` carries its size and a function that fills
 * one line, so nothing is drawn until a line is read, and each reading computes it anew.
 * `DecodeFrame` draws and converts; the field functions wrap the reader of another picture.
 */
#include "sim/board/video/decoder.h"

#include "sim/board/testpattern.h"

#include <cstring>
#include <vector>

namespace sim {
namespace {

// Bars are placed by the full width, while the line may be shorter after a crop, hence the limit
// on each edge.
void DrawBars(int width, std::span<Pixel> line) {
    for (std::size_t bar = 0; bar < kColorBars.size(); ++bar) {
        const auto edge = [&](std::size_t index) {
            // Rounded up to agree with `PatternPixel`: at width 10 the second bar starts at 2,
            // since 1 * 8 / 10 is 0 and 2 * 8 / 10 is 1.
            return std::min((index * width + kColorBars.size() - 1) / kColorBars.size(), line.size());
        };
        std::fill(line.data() + edge(bar), line.data() + edge(bar + 1), MakePixel(kColorBars[bar]));
    }
}

/// Within a block of 256 pixels only blue changes, and counts up.
void DrawPlaces(int y, std::int64_t frame, std::span<Pixel> line) {
    constexpr std::size_t kBlock = 256;
    constexpr Pixel kBlue = 0xFF;
    for (std::size_t start = 0; start < line.size(); start += kBlock) {
        // Green depends on x / 256, so it is taken anew for each block. Blue may start above 0 and
        // wrap: at y = 256 it starts at 29 and returns to 0 at x = 227.
        const Pixel first = MakePixel(PlacePixel(static_cast<int>(start), y, frame));
        Pixel next = first;
        for (Pixel& pixel : line.subspan(start, std::min(kBlock, line.size() - start)))
            pixel = (first & ~kBlue) | (next++ & kBlue);
    }
}

/// One output component of the colour-space converter.
class MatrixRow {
public:
    // The first byte ends up as the most significant.
    explicit MatrixRow(const ColorSpaceRegisters::value_type& bytes) {
        for (const std::uint8_t byte : bytes)
            word_ = word_ << 8 | byte;
    }

    std::uint8_t operator()(Rgb color) const {
        // Coefficients count in 1/4096 and the offset in 1/16 of a level, so the offset is scaled
        // by 256 to match. An offset field of 256 adds 65536, which is 16 levels before any
        // doubling.
        const int sum = Field(0) * color.red + Field(kFieldBits) * color.green + Field(2 * kFieldBits) * color.blue +
                        Field(kOffsetBit) * (kOne / kOffsetOne);
        const int factor = (word_ >> kHalvedBit & 1) != 0 ? 2 : 1;
        return ClampToByte((sum * factor + kOne / 2) / kOne);
    }

private:
    static constexpr int kFieldBits = 13;
    static constexpr int kOffsetBit = 40;
    static constexpr int kHalvedBit = 54;
    static constexpr int kOne = 4096;
    static constexpr int kOffsetOne = 16;

    /// Two's complement, except that the pattern of the lowest value stands for +1.0.
    int Field(int bit) const {
        // 8191 reads as -1 and 4097 as -4095, but 4096 stays 4096.
        const int value = static_cast<int>(word_ >> bit & (2 * kOne - 1));
        return value > kOne ? value - 2 * kOne : value;
    }

    std::uint64_t word_ = 0;
};

void ApplyMatrix(const ColorSpaceRegisters& registers, bool yuv, std::span<Pixel> line) {
    const MatrixRow first(registers[0]);
    const MatrixRow second(registers[1]);
    const MatrixRow third(registers[2]);
    for (Pixel& pixel : line) {
        const Rgb in = AsRgb(pixel);
        pixel =
            yuv ? MakePixel(Yuv{first(in), second(in), third(in)}) : MakePixel(Rgb{first(in), second(in), third(in)});
    }
}

// Works on each component apart, so no carry crosses between them, and rounds halves up: 10 and 13
// give 12.
Pixel Mean(Pixel above, Pixel below) {
    const auto mean = [=](int index) {
        return static_cast<std::uint8_t>((Component(above, index) + Component(below, index) + 1) / 2);
    };
    return MakePixel(mean(0), mean(1), mean(2));
}

} // namespace

Picture DecodeFrame(const CHwSpecDigProperties& properties, std::int64_t frame) {
    const Size size{static_cast<int>(properties.sizeX), static_cast<int>(properties.sizeY)};
    const bool yuv = IsYuvLayout(static_cast<std::uint32_t>(properties.pixelLayout));
    // Copied, since the line function may run after `properties` has changed or gone.
    const auto matrix =
        properties.colorConversionEnabled ? std::optional(properties.colorSpaceRegisters) : std::nullopt;
    return {size, yuv, [=](int y, std::span<Pixel> line) {
                if (y < size.height / 2)
                    DrawBars(size.width, line);
                else
                    DrawPlaces(y, frame, line);

                // The registers expect the red, green and blue just drawn, so the standard
                // conversion must not run before them.
                if (matrix)
                    ApplyMatrix(*matrix, yuv, line);
                else if (yuv)
                    std::ranges::transform(line, line.begin(),
                                           [](Pixel pixel) { return MakePixel(ToYuv(AsRgb(pixel))); });
            }};
}

Picture SelectField(Picture frame, int firstLine) {
    return {{frame.size.width, frame.size.height / 2}, frame.yuv, [frame, firstLine](int y, std::span<Pixel> line) {
                frame.readLine(2 * y + firstLine, line);
            }};
}

Picture BobField(Picture frame, int firstLine) {
    return {frame.size, frame.yuv, [frame, firstLine](int y, std::span<Pixel> line) {
                if (y % 2 == firstLine)
                    return frame.readLine(y, line);
                std::vector<Pixel> below(line.size());
                // The lines on either side belong to the field that is kept. At the top or bottom
                // edge the one neighbour there is serves twice, so the mean equals it.
                frame.readLine(y > 0 ? y - 1 : y + 1, line);
                frame.readLine(y + 1 < frame.size.height ? y + 1 : y - 1, below);
                std::ranges::transform(line, below, line.begin(), Mean);
            }};
}

} // namespace sim
