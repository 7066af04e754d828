#pragma once

#include "display/vyxdx/head/directxversion.h"
#include "display/vyxdx/head/displaystatus.h"
#include "display/vyxdx/head/surfaceattribute.h"

#include <dxgiformat.h>

/// How pixels of a format that DXGI lacks lie in four-channel texels.
enum class TexelPacking {
    None,
    /// Four grey values to a texel.
    Mono,
    /// Two 4:2:2 pixels to a 32-bit texel.
    Yuv,
    /// 32 one-bit pixels to a 32-bit texel.
    Binary,
};

/// What a surface's texture is to be made of.
struct DxgiFormatChoice {
    /// Stays unknown for a request that names no format, which then fails when its texture is created.
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    TexelPacking packing = TexelPacking::None;
    /// Only a typed format says what kind of number a channel holds.
    bool typed = false;
    bool isUnsigned = false;
    bool floatingPoint = false;
};

/// Whether the attribute asks for an image in a pair of buffers in place of textures, which only Direct3D 11 offers.
constexpr bool IsBufferAttribute(SurfaceAttribute attribute) {
    return HasAll(attribute, V_IMAGE | V_VIDEO_MEMORY | V_ATTRIBUTE_BIT_36);
}

DisplayStatus SelectDXGIFormat(DirectXVersion level, std::int64_t dataType, SurfaceAttribute attribute,
                               DxgiFormatChoice& choice);
/// The attribute of a texture that was made for the attribute `asked`. `attribute` is also written on failure.
DisplayStatus GetVyxFormat(DXGI_FORMAT format, TexelPacking packing, SurfaceAttribute asked,
                           SurfaceAttribute& attribute);

/// Whether the device can copy the texels of one surface format into the other.
bool AreCopyCompatible(DXGI_FORMAT first, DXGI_FORMAT second);

/// Of a depth-stencil format only the depth counts, and a block-compressed one has 0. An unknown format is traced and
/// taken as 32 bits.
std::int64_t DxgiFormatBitsPerPixel(DXGI_FORMAT format);
/// The same, but the extended-range and the latest block-compressed formats are unknown.
std::int64_t DxgiFormatBitsPerPixelD3D11(DXGI_FORMAT format);
