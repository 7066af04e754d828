#pragma once

#include <bit>
#include <cstdint>
#include <limits>

/// A control value: an integer or a double, as the application passed it.
struct TypedValue {
    enum class Kind : std::uint32_t { Integer = 1, Double = 2 };

    std::int64_t payload = 0; ///< The integer, or the bits of the double.
    Kind kind = Kind::Integer;

    static constexpr TypedValue FromInt64(std::int64_t value) { return {value, Kind::Integer}; }
    static constexpr TypedValue FromDouble(double value) { return {std::bit_cast<std::int64_t>(value), Kind::Double}; }

    constexpr bool IsInteger() const { return kind == Kind::Integer; }

    constexpr double ToDouble() const {
        return IsInteger() ? static_cast<double>(payload) : std::bit_cast<double>(payload);
    }

    /// Truncates a double toward zero. One that does not fit gives the lowest integer, as the processor does.
    constexpr std::int64_t ToInt64() const {
        if (IsInteger()) {
            return payload;
        }
        const double value = ToDouble();
        const bool fits = value >= -0x1p63 && value < 0x1p63;
        return fits ? static_cast<std::int64_t>(value) : std::numeric_limits<std::int64_t>::min();
    }
};
static_assert(sizeof(TypedValue) == 16);
