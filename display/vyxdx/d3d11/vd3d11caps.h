#pragma once

#include "display/vyxdx/d3d11/d3d11level.h"
#include "display/vyxdx/dxgi/vd3d1xcaps.h"

using VD3D11Caps = VD3D1xCaps<D3D11Level>;
