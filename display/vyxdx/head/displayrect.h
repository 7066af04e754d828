#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

/// A rectangle in pixels; `right` and `bottom` lie outside it.
struct DisplayRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    static constexpr DisplayRect At(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
        return {x, y, x + width, y + height};
    }

    constexpr std::int64_t Width() const { return right - left; }
    constexpr std::int64_t Height() const { return bottom - top; }
    constexpr DisplayRect MovedBy(std::int64_t x, std::int64_t y) const {
        return {left + x, top + y, right + x, bottom + y};
    }

    /// Whether the rectangle holds at least one pixel, and only pixels of a surface of this size.
    constexpr bool LiesInside(std::int64_t width, std::int64_t height) const {
        return left >= 0 && left < right && right <= width && top >= 0 && top < bottom && bottom <= height;
    }

    constexpr RECT ToRect() const {
        return {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
    }

    bool operator==(const DisplayRect&) const = default;
};

inline std::optional<RECT> ToOptionalRect(const DisplayRect* rect) {
    return rect ? std::optional(rect->ToRect()) : std::nullopt;
}

/// An optional argument in the form that DirectX takes it.
template <typename Value>
Value* PointerOrNull(std::optional<Value>& value) {
    return value ? &*value : nullptr;
}
