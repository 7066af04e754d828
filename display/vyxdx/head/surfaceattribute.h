#pragma once

#include "host/constants_buffer.h"
#include "host/constants_object.h"

#include <cstdint>

/// The host's description of a surface: its pixel layout, its placement and its role, as a sum of V_ attributes.
using SurfaceAttribute = std::int64_t;

constexpr SurfaceAttribute LayoutOf(SurfaceAttribute attribute) {
    return attribute & V_COLOR_FORMAT_MASK;
}

constexpr bool HasAll(SurfaceAttribute attribute, SurfaceAttribute bits) {
    return (attribute & bits) == bits;
}

constexpr std::int64_t BackBufferCount(SurfaceAttribute attribute) {
    return (attribute & V_BACK_BUFFER_MASK) / V_ONE_BACK_BUFFER;
}
