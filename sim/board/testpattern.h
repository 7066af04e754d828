#pragma once

#include "sim/common/color.h"

#include <array>
#include <cstdint>

/// What every simulated input shows: colour bars over the top half, and below them a pattern in which each pixel tells
/// its place and its frame. Both fields of an interlaced frame show the same picture. A BGR32 pixel is written with
/// 0xFF in its fourth byte; a YUV pair takes the chroma of its first pixel.
namespace sim {

inline constexpr std::array<Rgb, 8> kColorBars{{
    {255, 255, 255},
    {255, 255, 0},
    {0, 255, 255},
    {0, 255, 0},
    {255, 0, 255},
    {255, 0, 0},
    {0, 0, 255},
    {0, 0, 0},
}};

/// A pixel of the lower half. Each coordinate's high bits go into the other's component, so no two blocks look alike.
constexpr Rgb PlacePixel(int x, int y, std::int64_t frame) {
    return {.red = static_cast<std::uint8_t>(frame),
            .green = static_cast<std::uint8_t>(y + (x >> 8) * 53),
            .blue = static_cast<std::uint8_t>(x + (y >> 8) * 29)};
}

/// Each digitizer counts its frames from 0. In real time they begin with its first grab.
constexpr Rgb PatternPixel(int x, int y, int width, int height, std::int64_t frame) {
    return y < height / 2 ? kColorBars[x * kColorBars.size() / width] : PlacePixel(x, y, frame);
}

/// The frame, modulo 256, that a pixel of the lower half comes from.
constexpr int FrameOfPixel(Rgb pixel) {
    return pixel.red;
}

} // namespace sim
