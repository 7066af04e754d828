#pragma once

#include <windows.h>

#include <cstdint>

/// A colour as the host gives it: 0x40BBGGRR, or any other value for the grey level in its low byte.
struct HostColor {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    static constexpr std::uint32_t kMarkerMask = 0xFF000000;
    static constexpr std::uint32_t kRgbMarker = 0x40000000;

    static constexpr bool IsRgb(std::uint64_t value) { return (value & kMarkerMask) == kRgbMarker; }

    static constexpr HostColor FromValue(std::uint64_t value) {
        const auto low = static_cast<std::uint8_t>(value);
        return IsRgb(value) ? FromColorRef(static_cast<COLORREF>(value)) : HostColor{low, low, low};
    }
    static constexpr HostColor FromColorRef(COLORREF color) {
        return {GetRValue(color), GetGValue(color), GetBValue(color)};
    }
    static constexpr HostColor FromRgb888(std::uint32_t pixel) {
        return {GetBValue(pixel), GetGValue(pixel), GetRValue(pixel)};
    }

    /// A grey is given as its level.
    constexpr std::uint64_t ToValue() const { return red == green && green == blue ? red : kRgbMarker | ToColorRef(); }
    constexpr COLORREF ToColorRef() const { return RGB(red, green, blue); }
    constexpr std::uint32_t ToRgb888() const { return red << 16 | green << 8 | blue; }
    constexpr std::uint32_t ToRgb565() const { return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3; }
    constexpr std::uint32_t ToRgb555() const { return (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3; }
};
