#pragma once

#include "display/vyxdx/head/comsupport.h"

/// One of the Direct3D 10 or 11 resources that hold a surface's image.
template <typename Resource>
struct VD3DResourceSlot {
    ComPtr<Resource> resource;
    /// This copy holds the current image.
    bool contentValid = false;
    /// A resource is to be made in this slot.
    bool enabled = false;

    void Release() { resource.Reset(); }
};
