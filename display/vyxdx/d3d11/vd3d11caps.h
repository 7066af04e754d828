#pragma once

#include "display/vyxdx/d3d11/d3d11level.h"
#include "display/vyxdx/dxgi/vdxgicaps.h"

using VD3D11Caps = VDXGICaps<D3D11Level>;
