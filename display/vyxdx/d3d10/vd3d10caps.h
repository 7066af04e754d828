#pragma once

#include "display/vyxdx/d3d10/d3d10level.h"
#include "display/vyxdx/dxgi/vdxgicaps.h"

using VD3D10Caps = VDXGICaps<D3D10Level>;
