/*
 * Fits a picture to a size by cropping or scaling. Filtered scaling runs the horizontal pass over
 * the whole picture at once and the vertical pass whenever a line is read; without filtering,
 * pixels are just picked. Filter positions count in 1/32 of an input pixel, and 4096 is a weight
 * of one.
 */
#include "sim/board/video/scaler.h"

#include <memory>
#include <vector>

namespace sim {
namespace {

constexpr int kSubPixels = 32;
constexpr int kCentreTap = 2;
constexpr int kTapOne = 4096;

using Weights = std::array<int, kFilterTaps>;

/// The input pixels that make one output pixel, and the place between the middle two at which it lies.
struct Footprint {
    std::array<int, kFilterTaps> inputs{};
    int phase = 0;
};

// Output 1 of 4 from 6 inputs lies at 1 * 6 * 32 / 4 = 48, which is pixel 1, phase 16. Its taps
// start two pixels earlier, at -1, and the clamp repeats the border pixel there: 0, 0, 1, 2, 3, 4.
Footprint FootprintOf(int output, int outputSize, int inputSize) {
    // The product is formed in 64 bits, since position, size and subpixels together could exceed
    // an int.
    const auto position = static_cast<int>(std::int64_t{output} * inputSize * kSubPixels / outputSize);
    Footprint footprint{.phase = position % kSubPixels};
    for (int tap = 0; tap < static_cast<int>(kFilterTaps); ++tap)
        footprint.inputs[tap] = std::clamp(position / kSubPixels + tap - kCentreTap, 0, inputSize - 1);
    return footprint;
}

/// A table holds the phases up to the middle between two pixels. The others are their mirror images.
std::array<Weights, kSubPixels> ExpandTable(const FilterTable& table) {
    std::array<Weights, kSubPixels> phases{};
    for (std::size_t phase = 0; phase < phases.size(); ++phase) {
        const bool mirrored = phase >= kFilterPhases;
        for (std::size_t tap = 0; tap < kFilterTaps; ++tap) {
            // Phase 31 is 1/32 short of the next pixel, so it reads row 1 with the taps in
            // reverse.
            const auto word = static_cast<int>(table[(mirrored ? kSubPixels - phase : phase) * kFilterTaps + tap]);
            // Outer weights are sign and magnitude, so 4096 + 100 means -100. The centre weight
            // has no sign and uses that bit for values from 1.0 up. The test goes by the table's
            // column, because mirroring moves the centre weight to tap 3.
            const bool negative = tap != kCentreTap && (word & kTapOne) != 0;
            phases[phase][mirrored ? kFilterTaps - 1 - tap : tap] = negative ? -(word % kTapOne) : word % (2 * kTapOne);
        }
    }
    return phases;
}

/// Weighs the first component of six pixels by `first` and the other two by `others`.
template <typename Fetch>
Pixel Weigh(const Weights& first, const Weights& others, Fetch fetch) {
    // Starting from one half rounds the quotient to the nearest. Negative weights can push a sum
    // below 0 or above 255, hence the clamp.
    std::array<int, 3> sums{kTapOne / 2, kTapOne / 2, kTapOne / 2};
    for (std::size_t tap = 0; tap < kFilterTaps; ++tap) {
        const Pixel pixel = fetch(tap);
        sums[0] += first[tap] * Component(pixel, 0);
        sums[1] += others[tap] * Component(pixel, 1);
        sums[2] += others[tap] * Component(pixel, 2);
    }
    return MakePixel(ClampToByte(sums[0] / kTapOne), ClampToByte(sums[1] / kTapOne), ClampToByte(sums[2] / kTapOne));
}

/// All lines of the picture at the new width, back to back.
std::vector<Pixel> FilterHorizontally(const Picture& picture, int width, const ScaledTransfer& program) {
    const auto luma = ExpandTable(program.filters[ScaledTransfer::kHorizontalLuma]);
    // Red, green and blue must share one table, or edges would gain coloured fringes.
    const auto chroma = picture.yuv ? ExpandTable(program.filters[ScaledTransfer::kHorizontalChroma]) : luma;
    std::vector<Footprint> columns;
    for (int x = 0; x < width; ++x)
        columns.push_back(FootprintOf(x, width, picture.size.width));

    std::vector<Pixel> input(picture.size.width);
    std::vector<Pixel> output;
    output.reserve(columns.size() * picture.size.height);
    for (int y = 0; y < picture.size.height; ++y) {
        picture.readLine(y, input);
        for (const Footprint& column : columns)
            output.push_back(Weigh(luma[column.phase], chroma[column.phase],
                                   [&](std::size_t tap) { return input[column.inputs[tap]]; }));
    }
    return output;
}

Picture Filter(const Picture& picture, Size size, const ScaledTransfer& program) {
    // Computed now and shared by the copies of the line function, so the source picture is not
    // read again and each of its lines is read once.
    const auto lines = std::make_shared<std::vector<Pixel>>(FilterHorizontally(picture, size.width, program));
    const auto phases = ExpandTable(program.filters[ScaledTransfer::kVertical]);
    return {size, picture.yuv, [lines, phases, size, height = picture.size.height](int y, std::span<Pixel> line) {
                const Footprint row = FootprintOf(y, size.height, height);
                const Weights weights = phases[row.phase];
                const Pixel* pixels = lines->data();
                // A crop can make the line shorter than the stored rows, so the row offset uses
                // `size.width` and not the line's length.
                for (std::size_t x = 0; x < line.size(); ++x)
                    line[x] = Weigh(weights, weights,
                                    [&](std::size_t tap) { return pixels[row.inputs[tap] * size.width + x]; });
            }};
}

Picture Decimate(const Picture& picture, Size size) {
    return {size, picture.yuv, [picture, size](int y, std::span<Pixel> line) {
                std::vector<Pixel> input(picture.size.width);
                picture.readLine(y * picture.size.height / size.height, input);
                for (int x = 0; x < std::ssize(line); ++x)
                    line[x] = input[x * picture.size.width / size.width];
            }};
}

} // namespace

// Keeps the top left corner and never enlarges. The reader stays the same and just gets shorter
// lines, so it must take its geometry from its own size, not from the span.
Picture Crop(Picture picture, Size size) {
    picture.size = {std::min(picture.size.width, size.width), std::min(picture.size.height, size.height)};
    return picture;
}

Picture Scale(Picture picture, Size size, const ScaledTransfer& program) {
    // An empty size on either side gives an empty picture, which also keeps zero out of the
    // divisions below.
    if (std::min({size.width, size.height, picture.size.width, picture.size.height}) <= 0)
        return {};
    // Filters at equal size too, since the program's weights may alter the picture even then.
    if (program.filteringEnabled)
        return Filter(picture, size, program);
    if (size.width == picture.size.width && size.height == picture.size.height)
        return picture;
    return Decimate(picture, size);
}

} // namespace sim
