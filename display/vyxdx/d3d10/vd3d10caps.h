#pragma once

#include "display/vyxdx/d3d10/d3d10level.h"
#include "display/vyxdx/dxgi/vd3d1xcaps.h"

using VD3D10Caps = VD3D1xCaps<D3D10Level>;
