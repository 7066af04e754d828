#pragma once

#include "display/vyxdx/head/displaystatus.h"
#include "display/vyxdx/head/surfaceattribute.h"

#include <d3d9.h>

/// What a Direct3D 9 surface is to be made of. Grey and YUV 4:2:2 pixels that the adapter cannot hold natively are
/// carried in wider texels: four grey values, or two YUV pixels, to a texel.
struct D3D9FormatChoice {
    /// Stays unknown for an attribute that names no format, which then fails when its resource is created.
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool packedMono = false;
    bool packedYuv = false;
};

/// 0 for a format that is not known.
std::int64_t D3DFormatBitsPerPixel(D3DFORMAT format);
