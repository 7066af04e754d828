#pragma once

#include "display/vyxdx/head/comsupport.h"

#include <d3d9.h>

/// One of the Direct3D 9 resources that hold a surface's image: a plain surface or render target, or a texture with its
/// first level. The slot holds a reference on each.
struct VD3D9ResourceSlot {
    ComPtr<IDirect3DSurface9> surface;
    /// Null for a plain surface or a render target.
    ComPtr<IDirect3DTexture9> texture;
    /// This copy holds the current image.
    bool contentValid = false;
    /// What the resource is to be made as.
    bool useAsRenderTarget = false;
    bool useAsTexture = false;
    /// It was in video memory when the device was lost, and must be made again.
    bool lost = false;

    /// Gives up the resources; the flags stay.
    void Release() {
        surface.Reset();
        texture.Reset();
    }
};
