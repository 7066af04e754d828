#pragma once

#include <algorithm>
#include <cstdint>

/// The one colour conversion of the stand-ins: ITU-R BT.601, with luma from 16 to 235.
namespace sim {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Yuv {
    std::uint8_t y = 0;
    std::uint8_t u = 0;
    std::uint8_t v = 0;

    friend bool operator==(const Yuv&, const Yuv&) = default;
};

constexpr std::uint8_t ClampToByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

constexpr Yuv ToYuv(Rgb color) {
    const auto weigh = [color](int red, int green, int blue, int offset) {
        return static_cast<std::uint8_t>(((red * color.red + green * color.green + blue * color.blue + 128) >> 8) +
                                         offset);
    };
    return {weigh(66, 129, 25, 16), weigh(-38, -74, 112, 128), weigh(112, -94, -18, 128)};
}

constexpr Rgb ToRgb(Yuv color) {
    const auto weigh = [color](int u, int v) {
        return ClampToByte((298 * (color.y - 16) + u * (color.u - 128) + v * (color.v - 128) + 128) >> 8);
    };
    return {weigh(0, 409), weigh(-100, -208), weigh(516, 0)};
}

} // namespace sim
