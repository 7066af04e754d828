#pragma once

#include "display/vyxdx/head/surfaceattribute.h"

#include <cstdint>

/// What a surface is asked to be. A size of 0 leaves the choice to DirectX.
struct SurfaceRequest {
    std::int64_t width = 0;
    std::int64_t height = 0;
    /// The host's data type: a bit depth plus V_SIGNED or V_FLOAT. Only Direct3D looks at it.
    std::int64_t dataType = 0;
    SurfaceAttribute attribute = 0;
};

/// Pixels that the caller owns and keeps alive.
struct HostPixels {
    void* address = nullptr;
    std::int64_t pitch = 0;
};

/// The place of a sub-surface inside its parent.
struct SubSurfaceArea {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};
