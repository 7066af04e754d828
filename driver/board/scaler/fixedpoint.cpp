/*
 * Converts between real numbers and the scaler's fixed-point words, whose width and treatment of
 * negative values a FixedFormat chooses.
 */
#include "driver/board/scaler/fixedpoint.h"

#include <cmath>

std::uint32_t FloatToFixed(double value, FixedFormat format) {
    const std::uint32_t range = 1u << (format.integerBits + format.fractionBits);
    const double scaled = std::trunc(std::ldexp(std::abs(value), format.fractionBits));
    const auto magnitude = static_cast<std::uint32_t>(std::fmod(scaled, range));
    if (value >= 0)
        return magnitude;
    // The remainder keeps a negative value that truncates to 0 at word 0. Signed with 1 integer
    // and 12 fraction bits, -0.25 gives 8192 - 1024 = 7168.
    return format.isSigned ? (range - magnitude) % range : range | magnitude;
}

double FixedToFloat(std::uint32_t word, FixedFormat format) {
    const int bits = format.integerBits + format.fractionBits;
    const bool negative = format.isSigned && word >> (bits - 1) == 1;
    const double magnitude = std::ldexp(negative ? (1u << bits) - word : word, -format.fractionBits);
    return negative ? -magnitude : magnitude;
}
