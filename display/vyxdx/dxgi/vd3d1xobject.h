#pragma once

#include "display/vyxdx/d3dbase/vd3dbaseobject.h"
#include "display/vyxdx/dxgi/dxgiresults.h"
#include "foundation/scopeguard.h"

#include <dxgi.h>

/// What the display objects of Direct3D 10 and 11 share: a device on the adapter of one output, that output's mode as
/// it was at construction, textures, copies between them, and a swap chain for each window. `Level` is `D3D10Level` or
/// `D3D11Level`.
///
/// A derived constructor creates the device and calls `Complete`; a derived destructor calls `Close`. After
/// `ReleaseDevice`, whatever needs the device answers `NoDisplayObject`.
template <typename Level>
class VD3D1xObject : public VD3DBaseObject {
public:
    using Resource = typename Level::Resource;
    using Texture = typename Level::Texture;

    typename Level::Device* GetDevice() const { return device_.Get(); }

    std::uint64_t GetDisplayRefreshRate() const override;
    std::uint64_t GetDisplayBitsPerPixel() const override;
    std::uint64_t GetDisplaySizeX() const override;
    std::uint64_t GetDisplaySizeY() const override;

    DisplayStatus CreateTexture2D(std::int64_t width, std::int64_t height, typename Level::Usage usage,
                                  DXGI_FORMAT format, UINT cpuAccess, UINT bindings, ComPtr<Texture>& texture);
    DisplayStatus CopyResource(Resource* destination, Resource* source);

    using VD3DBaseObject::Copy;
    /// Copies between the main textures; the caller holds both surfaces for the GPU. The device cannot stretch, key or
    /// convert, nor copy within one texture or touch one that is mapped: all that answers `NotAvailable`, as do packed
    /// grey and YUV pixels and a rectangle that leaves its surface.
    DisplayStatus Copy(VDirectXSurface& source, VDirectXSurface& destination, const DisplayRect* sourceRect,
                       const DisplayRect* destinationRect, const CopyOptions& options) override;

    /// The swap chain is always windowed.
    DisplayStatus CreateSwapChain(VD3DSwapChainDesc& description) override;
    DisplayStatus ReleaseSwapChain(HWND window) override;
    DisplayStatus ReleaseAllSwapChains() override;
    /// These two keep the swap chain that there is.
    DisplayStatus ResizeSwapChain(VD3DSwapChainDesc& description) override;
    DisplayStatus SetNoTearing(VD3DSwapChainDesc& description) override;
    /// Null for a window without one.
    IDXGISwapChain* GetSwapChainPtr(HWND window);

    /// Every call on the device, its context or a swap chain runs between these two.
    virtual void LockDeviceContext() {}
    virtual void UnlockDeviceContext() {}

protected:
    explicit VD3D1xObject(VDirectXObject* owner) : VD3DBaseObject(owner) {}

    /// Takes the outcome of the device's creation, reads the output, and decides whether the object is valid.
    void Complete(DisplayStatus deviceStatus, std::int64_t position);
    /// A valid object leaves its device to the host; any other releases it.
    void Close();

    /// Null without a device.
    virtual typename Level::Context* GetContext() const = 0;
    /// Holds the context lock until the end of the caller's scope.
    auto HoldContext() {
        LockDeviceContext();
        return ScopeGuard([this] { UnlockDeviceContext(); });
    }
    /// Makes a resource under the context lock: `create` asks the device for it and answers the device's result.
    /// Without a device `NoDisplayObject`.
    template <typename Create>
    DisplayStatus CreateOnDevice(TracedCall& trace, Create create) {
        const auto hold = HoldContext();
        if (!device_)
            return trace.Exit(DisplayStatus::NoDisplayObject);
        return trace.Exit(CallStatus(trace, create(*device_.Get()), kDxgiCreationResults));
    }

    /// Comes first, because it keeps the libraries loaded.
    const std::shared_ptr<const typename Level::Base> base_ = Level::Base::Instance();
    ComPtr<typename Level::Device> device_;

private:
    DisplayStatus CopyRegion(Texture& destination, const DisplayRect& to, Texture& source, const DisplayRect& from);
    DisplayStatus MakeSwapChain(const VD3DSwapChainDesc& description, ComPtr<IDXGISwapChain>& swapChain);

    DXGI_OUTPUT_DESC output_{};
    DXGI_MODE_DESC mode_{};
};
