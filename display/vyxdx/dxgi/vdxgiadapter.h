#pragma once

#include "display/vyxdx/head/comsupport.h"

#include <dxgi.h>

/// One adapter of a DXGI factory. It belongs to whoever enumerated it.
class VDXGIAdapter {
public:
    explicit VDXGIAdapter(ComPtr<IDXGIAdapter> adapter);
    explicit VDXGIAdapter(ComPtr<IDXGIAdapter1> adapter);
    VDXGIAdapter(const VDXGIAdapter&) = delete;
    VDXGIAdapter& operator=(const VDXGIAdapter&) = delete;
    ~VDXGIAdapter();

    IDXGIAdapter* GetAdapter() const { return adapter_.Get(); }
    /// Whether a DXGI 1.1 factory enumerated it.
    bool IsDxgi11() const { return dxgi11_; }

    DisplayStatus EnumOutputs(UINT index, ComPtr<IDXGIOutput>& output) const;
    HRESULT GetDesc(DXGI_ADAPTER_DESC& description) const;

private:
    void Release();

    ComPtr<IDXGIAdapter> adapter_;
    bool dxgi11_ = false;
};

/// The status of an enumeration of adapters or outputs: `NotFound` past the last one.
DisplayStatus EnumerationStatus(const TracedCall& trace, HRESULT result);
