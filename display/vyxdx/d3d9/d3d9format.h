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

/// The format for a surface of this data type and attribute. `nativeAllowed` permits the YUY2, UYVY, L8 and L16
/// formats, which only the maker's adapters hold as they are.
DisplayStatus SelectD3DFormat(std::int64_t dataType, SurfaceAttribute attribute, bool nativeAllowed,
                              D3D9FormatChoice& choice);
/// The attribute of a surface that was made for the attribute `asked`; `attribute` is also written on failure.
DisplayStatus GetD3D9VyxFormat(const D3DSURFACE_DESC& description, bool packedMono, bool packedYuv,
                               SurfaceAttribute asked, SurfaceAttribute& attribute);
/// 0 for a format that is not known.
std::int64_t D3DFormatBitsPerPixel(D3DFORMAT format);
