#pragma once

#include "display/vyxdx/d3d9/vd3d9base.h"
#include "display/vyxdx/d3d9/vd3d9composition.h"
#include "display/vyxdx/d3dbase/vd3dbaseobject.h"

#include <optional>

struct AdapterIdentity;
class VD3D9Surface;

/// A display object on Direct3D 9: the adapter's display mode, a device, its capabilities and the parameters that the
/// device is reset with. The device is the object's own, or borrowed from the host's display on the maker's adapters;
/// an object without a device is never valid. After `ReleaseDevice`, whatever needs the device answers
/// `NoDisplayObject`, and a colour fill `Failed`.
///
/// It takes no lock: the device is made multithreaded, and those who share the object serialise the rest.
class VD3D9Object final : public VD3DBaseObject {
public:
    /// An adapter index of V_DEFAULT means the first adapter. `identity` may be null.
    VD3D9Object(VDirectXObject* owner, std::int64_t adapterIndex, const AdapterIdentity* identity, bool ownDevice);
    ~VD3D9Object() override;

    /// Null without a device.
    IDirect3DDevice9* GetDevice() const { return device_; }
    /// The device's extended interface; null when the base or the device has none.
    IDirect3DDevice9Ex* GetDeviceEx() const { return deviceEx_.Get(); }
    bool IsExtended() const { return base_->GetDirect3DEx() != nullptr; }
    const VD3D9Base& GetBase() const { return *base_; }
    UINT GetAdapter() const { return adapter_; }
    const D3DCAPS9& GetDeviceCaps() const { return caps_; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return presentParameters_; }
    /// The filter that StretchRect may always use.
    D3DTEXTUREFILTERTYPE GetStretchRectFilter() const { return stretchRectFilter_; }
    D3DFORMAT GetDisplayFormat() const { return displayMode_.Format; }

    // Thin wrappers of the device, for the surfaces and the kernel service. Each traces a failure.
    DisplayStatus CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, HANDLE* sharedHandle);
    /// A lockable render target without multisampling.
    DisplayStatus CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface9** surface);
    /// A texture of one level.
    DisplayStatus CreateTexture(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture9** texture);
    /// `rect` may be null for the whole surface. `Ok`, or `Failed` for any failure.
    DisplayStatus ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color);
    // These three answer what Direct3D answered, or E_POINTER without a device.
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter);
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const POINT* destinationPoint);
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination);
    /// Reads the adapter's current display mode.
    DisplayStatus UpdateDisplayMode();
    /// No culling, no lighting, no depth test.
    DisplayStatus SetDefaultRenderStates();
    /// Resets the device with these parameters; a full-screen reset of an extended device takes their back-buffer
    /// format as its display mode's.
    HRESULT Reset(D3DPRESENT_PARAMETERS& parameters);

    /// Packed pixels cannot be cleared.
    DisplayStatus Clear(VDirectXSurface& surface, std::uint64_t color, const DisplayRect* rect,
                        bool asynchronous) override;
    using VD3DBaseObject::Copy;
    /// Moves pixels by the one transfer that the pools of the two surfaces allow, or, keyed, draws the whole source
    /// over the whole destination; the caller holds both surfaces for the GPU. A null rectangle is the whole surface.
    DisplayStatus Copy(VDirectXSurface& source, VDirectXSurface& destination, const DisplayRect* sourceRect,
                       const DisplayRect* destinationRect, const CopyOptions& options) override;
    /// Draws into the window's swap chain, or else the device's back buffer, and presents it. The destination
    /// rectangle is in the window's coordinates.
    DisplayStatus Copy(VDirectXSurface& source, HWND window, const DisplayRect* sourceRect,
                       const DisplayRect* destinationRect, const CopyOptions& options) override;

    std::uint64_t GetDisplayPitch() const override { return displayPitch_; }
    std::uint64_t GetDisplayRefreshRate() const override;
    std::uint64_t GetDisplayBitsPerPixel() const override;
    std::uint64_t GetDisplaySizeX() const override;
    std::uint64_t GetDisplaySizeY() const override;
    bool IsDisplayProgressive() const override;
    std::uint64_t ReservedQuery() const override { return 1; }

    /// A device that waits for its reset is still cooperative.
    bool IsCooperative() override;
    /// Also true without a device.
    bool IsLost() override;
    /// Asks the host to reset its device for the adapter, when the device needs that.
    DisplayStatus Restore() override;
    /// Releases the device, the object's own or the host's.
    DisplayStatus ReleaseDevice() override;
    /// Resets the device at the display's present size.
    DisplayStatus ResetDevice() override;

    // Presentation. A V_NO_TEARING value chooses a presentation interval; the device's changes at its next reset.
    DisplayStatus SetDeviceFullScreen(VD3DSwapChainDesc& description) override;
    DisplayStatus SetDeviceNoTearingMode(std::int64_t mode, bool fullScreen) override;
    std::int64_t GetDeviceNoTearingMode() const override;
    std::int64_t GetDeviceSupportedNoTearingMode() const override;
    /// A value that is not known is traced as an error, and means no waiting.
    DWORD NoTearingValueToInterval(std::int64_t value) const;
    static std::int64_t IntervalToNoTearingValue(DWORD interval);

    /// A window's swap chain waits itself for two to four vertical blanks, which Direct3D is not asked for.
    DisplayStatus CreateSwapChain(VD3DSwapChainDesc& description) override;
    DisplayStatus ReleaseSwapChain(HWND window) override;
    DisplayStatus ReleaseAllSwapChains() override;
    DisplayStatus ResizeSwapChain(VD3DSwapChainDesc& description) override;
    DisplayStatus SetNoTearing(VD3DSwapChainDesc& description) override;
    /// Null for a window without one.
    IDirect3DSwapChain9* GetSwapChainPtr(HWND window);
    /// The interval that the window's swap chain was asked for; without one, no waiting.
    DWORD GetSwapChainRealVSyncInterval(HWND window);
    /// Presents the window's swap chain, or else the device's back buffer, in the window.
    HRESULT Present(const RECT* sourceRect, const RECT* destinationRect, HWND window, const RGNDATA* dirtyRegion);

private:
    DisplayStatus CheckCopy(VD3D9Surface& source, VD3D9Surface& destination, const CopyOptions& options);
    HRESULT Transfer(VD3D9Surface& source, VD3D9Surface& destination, const RECT& from, const RECT& to,
                     const CopyOptions& options, DisplayStatus& refusal);
    /// `source` is the surface that the GPU reads, and may be null; `pool` is where it lies.
    HRESULT DrawIntoWindow(IDirect3DSurface9* source, D3DPOOL pool, HWND window, const RECT* sourceRect,
                           const RECT* destinationRect, const CopyOptions& options);
    HRESULT DrawIntoBackBuffer(IDirect3DSurface9* source, D3DPOOL pool, IDirect3DSurface9& backBuffer,
                               const RECT* sourceRect, const RECT* target, const CopyOptions& options);
    DisplayStatus Construct(std::int64_t adapterIndex, const AdapterIdentity* identity);
    DisplayStatus ObtainDevice(const AdapterIdentity* identity);
    void SetDefaultPresentParameters();
    DisplayStatus MakeSwapChain(const VD3DSwapChainDesc& description, DWORD interval,
                                ComPtr<IDirect3DSwapChain9>& swapChain);
    /// The present parameters of the window's swap chain.
    HRESULT ReadSwapChainParameters(HWND window, D3DPRESENT_PARAMETERS& parameters);
    /// Returns inside the n-th vertical blank that begins, the present one counting as the first.
    static void WaitForVBlankStart(IDirect3DSwapChain9& swapChain, unsigned blanks);
    static void WaitForVBlankEnd(IDirect3DSwapChain9& swapChain);
    void ReadDeviceCaps();

    /// Comes first, because it keeps the library loaded.
    const std::shared_ptr<const VD3D9Base> base_ = VD3D9Base::Instance();
    D3DDISPLAYMODE displayMode_{};
    D3DDISPLAYMODEEX displayModeEx_{sizeof(D3DDISPLAYMODEEX), 0, 0, 0, D3DFMT_UNKNOWN, D3DSCANLINEORDERING_UNKNOWN};
    /// Holds one reference: the object's own device's, or the one that the host lent with its device. A valid object's
    /// own device is left to the host.
    IDirect3DDevice9* device_ = nullptr;
    /// Holds a reference of its own, which goes with the object or the device.
    ComPtr<IDirect3DDevice9Ex> deviceEx_;
    D3DCAPS9 caps_{};
    D3DPRESENT_PARAMETERS presentParameters_{};
    D3DTEXTUREFILTERTYPE stretchRectFilter_ = D3DTEXF_NONE;
    std::uint64_t displayPitch_ = 0;
    UINT adapter_ = 0;
    bool resetPending_ = false;
    const bool ownDevice_;
    /// Holds resources of the device, so it goes before the device does: only the destructor ends it.
    std::optional<VD3D9Composition> composition_{std::in_place, *this};
};
