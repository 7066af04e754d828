#include "driver/board/scaler/colorspace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::array<std::int64_t, 6> kConversionKinds{kConversionToSums, 9, 14, 18, 19, 20};

constexpr std::size_t kRows = 3;
constexpr std::size_t kRowLength = 4;
constexpr std::size_t kOffsetColumn = 3;

constexpr double kGainUnits = 4096;
constexpr double kOffsetUnits = 16;
constexpr double kLargestField = 4096;
constexpr std::uint64_t kFieldMask = 0x1FFF;
constexpr std::array<int, kRowLength> kFieldShifts{0, 13, 26, 40};
constexpr std::uint64_t kHalvedBit = std::uint64_t{1} << 54;

double LargestRowScale(const ColorMatrix& matrix, std::int64_t kind) {
    double scale = 1.0;
    for (std::size_t row = 0; row < kRows; ++row) {
        const ColorRowKind rowKind =
            row == 0 || kind == kConversionToSums ? ColorRowKind::Sum : ColorRowKind::Difference;
        const std::span<const double, 3> gains(&matrix[row * kRowLength], 3);
        scale = std::max(scale, QuantizeCscCoefficient(gains, rowKind).value_or(1.0));
    }
    return scale;
}

std::optional<ColorSpaceRegisters> PackRegisters(const ColorMatrix& matrix, double gainScale, bool halved) {
    ColorSpaceRegisters registers;
    for (std::size_t row = 0; row < kRows; ++row) {
        std::uint64_t word = halved ? kHalvedBit : 0;
        for (std::size_t column = 0; column < kRowLength; ++column) {
            const double value = matrix[row * kRowLength + column] / (halved ? 2 : 1);
            const double field =
                std::round(column == kOffsetColumn ? value * kOffsetUnits : value / gainScale * kGainUnits);
            if (std::isnan(field) || std::abs(field) > kLargestField)
                return std::nullopt;
            word |= (static_cast<std::int64_t>(field) & kFieldMask) << kFieldShifts[column];
        }
        for (auto byte = registers[row].rbegin(); byte != registers[row].rend(); ++byte, word >>= 8)
            *byte = static_cast<std::uint8_t>(word);
    }
    return registers;
}

} // namespace

bool IsColorConversionKind(std::int64_t kind) {
    return std::ranges::count(kConversionKinds, kind) != 0;
}

std::optional<double> QuantizeCscCoefficient(std::span<const double, 3> gains, ColorRowKind kind) {
    if (kind == ColorRowKind::Sum) {
        const double sum = gains[0] + gains[1] + gains[2];
        return sum > 1.0 ? std::optional(sum) : std::nullopt;
    }
    double negative = 0;
    double positive = 0;
    for (const double gain : gains)
        (gain < 0 ? negative : positive) += gain;
    return negative < -0.5 || positive > 0.5 ? std::optional(positive - negative) : std::nullopt;
}

bool ColorSpaceMatrixToRegisters(CHwSpecDigProperties& properties, const ColorMatrix& matrix, std::int64_t kind) {
    const double gainScale = LargestRowScale(matrix, kind);
    for (const bool halved : {false, true}) {
        if (const auto registers = PackRegisters(matrix, gainScale, halved)) {
            properties.colorSpaceRegisters = *registers;
            properties.colorConversionEnabled = true;
            return true;
        }
    }
    return false;
}
