#pragma once

#include "display/vyxdx/dxgi/vdxgiadapter.h"
#include "foundation/uniquehandle.h"

/// The DXGI library and its factory: that of DXGI 1.1, where the system has it and the settings allow it. A Direct3D 10
/// or 11 base owns it. Nothing changes after construction, so any thread may call.
class VDXGIFactory {
public:
    /// Whether it worked shows in `GetStatus`.
    VDXGIFactory();
    ~VDXGIFactory();

    DisplayStatus GetStatus() const { return status_; }
    /// Null when none could be created.
    IDXGIFactory* GetFactory() const { return factory_.Get(); }

    /// Writes `adapter` only on success.
    DisplayStatus EnumAdapters(UINT index, std::unique_ptr<VDXGIAdapter>* adapter) const;

private:
    DisplayStatus CreateFactory(const TracedCall& trace);

    UniqueModule library_;
    DisplayStatus status_;
    ComPtr<IDXGIFactory> factory_;
    /// The same object as `factory_`, or null for a DXGI 1.0 factory.
    IDXGIFactory1* factory1_ = nullptr;
};
