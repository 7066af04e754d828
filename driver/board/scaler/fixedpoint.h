#pragma once

#include <cstdint>

/// A fixed-point form of the scaler's registers.
struct FixedFormat {
    int integerBits = 0;
    int fractionBits = 0;
    /// True: negative values are two's complements within the bits. False: the sign is one more bit above them.
    bool isSigned = false;
};

/// Drops the bits of the value that the format has no room for.
std::uint32_t FloatToFixed(double value, FixedFormat format);
double FixedToFloat(std::uint32_t word, FixedFormat format);
