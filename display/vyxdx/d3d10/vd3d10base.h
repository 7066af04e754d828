#pragma once

#include "display/vyxdx/dxgi/vd3d1xbase.h"

#include <d3d10.h>

/// The process-wide entry to Direct3D 10. Whoever holds one of its devices keeps a share of it.
class VD3D10Base : public VD3D1xBase {
public:
    static std::shared_ptr<const VD3D10Base> Instance();
    static void ReleaseInstance();

    VD3D10Base() : VD3D1xBase(L"d3d10.dll", kTraceNames<"VD3D10Base">) {}

    DisplayStatus CreateDeviceByIndex(std::int64_t position, ComPtr<ID3D10Device>& device) const;
    DisplayStatus CreateDevice(const VDXGIAdapter& adapter, ComPtr<ID3D10Device>& device) const;
};
