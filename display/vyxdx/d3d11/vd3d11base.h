#pragma once

#include "display/vyxdx/dxgi/vd3d1xbase.h"

#include <d3d11.h>

/// The process-wide entry to Direct3D 11. Whoever holds one of its devices keeps a share of it.
class VD3D11Base : public VD3D1xBase {
public:
    static std::shared_ptr<const VD3D11Base> Instance();
    static void ReleaseInstance();

    VD3D11Base() : VD3D1xBase(L"D3D11.dll", kTraceNames<"VD3D11Base">) {}

    /// These two answer `UnsupportedAdapter` below feature level 11.0.
    DisplayStatus CreateDeviceByIndex(std::int64_t position, ComPtr<ID3D11Device>& device,
                                      ComPtr<ID3D11DeviceContext>& context) const;
    DisplayStatus CreateDevice(const VDXGIAdapter& adapter, ComPtr<ID3D11Device>& device,
                               ComPtr<ID3D11DeviceContext>& context) const;
};
