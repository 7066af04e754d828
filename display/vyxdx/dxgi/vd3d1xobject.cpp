/*
 * Implements the device object that Direct3D 10 and 11 share: display data, textures, copies
 * between surfaces, and a table with one swap chain per window. `Level` supplies the types and
 * constants that differ. Complete has to run once the device has been tried, because it fills in
 * the output and mode that the display queries and new swap chains read. Close gives up the swap
 * chains before the device. Work on the context and on swap chains is done while the object from
 * HoldContext is alive.
 */
#include "display/vyxdx/dxgi/vd3d1xobject.h"

#include "display/vyxdx/d3d10/d3d10level.h"
#include "display/vyxdx/d3d11/d3d11level.h"
#include "display/vyxdx/dxgi/dxgiresults.h"
#include "display/vyxdx/dxgi/vd3d1xsurface.h"
#include "host/constants_application.h"

#include <cmath>

namespace {

// One sample of quality 0 means no multisampling, for textures and swap chains alike.
constexpr DXGI_SAMPLE_DESC kOneSample = {1, 0};

// A texel of such a surface holds several pixels, so a rectangle in pixels is not a rectangle in
// texels. Copy turns these surfaces down.
bool HasPackedPixels(const VD3DBaseSurface& surface) {
    return surface.IsPackedMono() || surface.IsPackedYUV();
}

// A null rectangle stands for the whole surface. The result is in the surface's own coordinates,
// and PlaceInTexture moves it to those of the texture.
DisplayRect RectOrWhole(const DisplayRect* rect, const VD3DBaseSurface& surface) {
    return rect ? *rect : DisplayRect{0, 0, surface.GetSizeX(), surface.GetSizeY()};
}

/// Where a rectangle of a surface lies in the tree's texture; nothing when it leaves either.
std::optional<DisplayRect> PlaceInTexture(const DisplayRect& rect, const VD3DBaseSurface& surface) {
    if (!rect.LiesInside(surface.GetSizeX(), surface.GetSizeY()))
        return std::nullopt;
    // The rectangle from (10, 0) to (20, 5) of a child at (100, 50) becomes (110, 50) to (120, 55)
    // in the root. The second test is needed because a child may reach beyond its root.
    const DisplayRect place = rect.MovedBy(surface.GetPositionX(), surface.GetPositionY());
    const auto& root = surface.GetRoot();
    return place.LiesInside(root.GetSizeX(), root.GetSizeY()) ? std::optional(place) : std::nullopt;
}

/// Direct3D would drop any other copy without a word.
template <typename Surface>
bool CanCopyBetween(const Surface& source, const Surface& destination) {
    // Surfaces of one tree share a texture, so a copy between two of them is refused even where
    // their areas do not overlap.
    return source.GetD3DTexture() != destination.GetD3DTexture() && !source.IsMainTextureMapped() &&
           !destination.IsMainTextureMapped() &&
           AreCopyCompatible(source.GetTextureDesc().Format, destination.GetTextureDesc().Format);
}

// Does nothing when the buffers already have the wanted size. Otherwise DXGI demands that no
// reference to the chain's buffers is still held. The format is kept, and the count of 1 matches
// the one that MakeSwapChain asks for.
HRESULT ResizeBuffers(IDXGISwapChain& swapChain, UINT width, UINT height) {
    DXGI_SWAP_CHAIN_DESC present{};
    if (const HRESULT result = swapChain.GetDesc(&present); FAILED(result))
        return result;
    if (present.BufferDesc.Width == width && present.BufferDesc.Height == height)
        return S_OK;
    return swapChain.ResizeBuffers(1, width, height, present.BufferDesc.Format, 0);
}

} // namespace

// A device that failed passes its status on, and the output is not queried, since the query needs
// the device. An unknown position also leaves the object invalid. An adapter without outputs
// succeeds, with output and mode all zero.
template <typename Level>
void VD3D1xObject<Level>::Complete(DisplayStatus deviceStatus, std::int64_t position) {
    const DisplayStatus status =
        Failed(deviceStatus) ? deviceStatus : base_->GetOutputInformations(position, device_.Get(), output_, mode_);
    if (Failed(status))
        SetStatus(ConstructionFailure(status));
    else
        MarkReady(Level::kVersion);
}

// An object that is not valid releases its device itself. A valid one asks the host for the
// release, and Detach then empties the pointer without lowering the reference count, so the
// destruction of `device_` does not release it again.
template <typename Level>
void VD3D1xObject<Level>::Close() {
    ReleaseAllSwapChains();
    if (!IsValid()) {
        ReleaseDevice();
    } else if (device_) {
        RequestOfHost(V_DISPLAY_DEVICE_RELEASE);
        device_.Detach();
    }
}

template <typename Level>
std::uint64_t VD3D1xObject<Level>::GetDisplayRefreshRate() const {
    TracedCall trace((ObjectTraceName<Level, "GetDisplayRefreshRate">()));
    const auto [numerator, denominator] = mode_.RefreshRate;
    // The rate is a fraction and is rounded up: 60000/1001 is about 59.94 and gives 60. The
    // denominator is 0 when the adapter has no output, and the rate is then 0.
    const double rate = denominator != 0 ? static_cast<double>(numerator) / denominator : 0.0;
    return trace.Exit(static_cast<std::uint64_t>(std::ceil(rate)));
}

template <typename Level>
std::uint64_t VD3D1xObject<Level>::GetDisplayBitsPerPixel() const {
    TracedCall trace((ObjectTraceName<Level, "GetDisplayBitsPerPixel">()));
    return trace.Exit(Level::BitsPerPixel(mode_.Format));
}

template <typename Level>
std::uint64_t VD3D1xObject<Level>::GetDisplaySizeX() const {
    TracedCall trace((ObjectTraceName<Level, "GetDisplaySizeX">()));
    // Desktop coordinates span all monitors, so the left edge need not be 0. A monitor from 1920
    // to 3840 is 1920 wide.
    return trace.Exit(output_.DesktopCoordinates.right - output_.DesktopCoordinates.left);
}

template <typename Level>
std::uint64_t VD3D1xObject<Level>::GetDisplaySizeY() const {
    TracedCall trace((ObjectTraceName<Level, "GetDisplaySizeY">()));
    return trace.Exit(output_.DesktopCoordinates.bottom - output_.DesktopCoordinates.top);
}

// Makes a texture with one mip level and one array slice, so that subresource 0, which CopyRegion
// uses, is the whole of it. A texture that `texture` held before is released even if the creation
// then fails.
template <typename Level>
DisplayStatus VD3D1xObject<Level>::CreateTexture2D(std::int64_t width, std::int64_t height, typename Level::Usage usage,
                                                   DXGI_FORMAT format, UINT cpuAccess, UINT bindings,
                                                   ComPtr<Texture>& texture) {
    TracedCall trace((ObjectTraceName<Level, "CreateTexture2D">()), trace_category::kDevice);
    trace.Value(width);
    trace.Value(height);
    trace.Value(usage);
    trace.Value(format);
    const typename Level::TextureDesc description = {
        .Width = static_cast<UINT>(width),
        .Height = static_cast<UINT>(height),
        .MipLevels = 1,
        .ArraySize = 1,
        .Format = format,
        .SampleDesc = kOneSample,
        .Usage = usage,
        .BindFlags = bindings,
        .CPUAccessFlags = cpuAccess,
        .MiscFlags = 0,
    };

    return CreateOnDevice(trace, [&](typename Level::Device& device) {
        return device.CreateTexture2D(&description, nullptr, texture.ReleaseAndGetAddressOf());
    });
}

// The Direct3D call returns nothing, so Ok only says that the copy was issued. Matching sizes and
// formats are up to the caller.
template <typename Level>
DisplayStatus VD3D1xObject<Level>::CopyResource(Resource* destination, Resource* source) {
    TracedCall trace((ObjectTraceName<Level, "CopyResource">()), trace_category::kDevice);
    trace.Value(destination);
    trace.Value(source);
    if (!destination || !source)
        return trace.Exit(DisplayStatus::InvalidArgument);

    // Taken before the context is tested and kept until the function returns, so that it covers
    // the test and the copy.
    const auto hold = HoldContext();
    if (!GetContext())
        return trace.Exit(DisplayStatus::NoDisplayObject);
    GetContext()->CopyResource(destination, source);
    return trace.Exit(DisplayStatus::Ok);
}

// Copies texels as they are, without conversion. InvalidArgument means that a surface does not fit
// this object or has no texture. NotAvailable means that the surfaces are usable but this copy
// needs more than a plain one can do, such as scaling 100x50 to 200x100, keying, linear filtering
// or unpacking.
template <typename Level>
DisplayStatus VD3D1xObject<Level>::Copy(VDirectXSurface& sourceFront, VDirectXSurface& destinationFront,
                                        const DisplayRect* sourceRect, const DisplayRect* destinationRect,
                                        const CopyOptions& options) {
    TracedCall trace((ObjectTraceName<Level, "Copy">()), trace_category::kDevice);
    trace.Rectangle(sourceRect);
    trace.Rectangle(destinationRect);
    const auto* source = VD3D1xSurface<Level>::Of(sourceFront, *this);
    const auto* destination = VD3D1xSurface<Level>::Of(destinationFront, *this);
    if (!source || !destination)
        return trace.Exit(DisplayStatus::InvalidArgument);

    const DisplayRect from = RectOrWhole(sourceRect, *source);
    const DisplayRect to = RectOrWhole(destinationRect, *destination);
    if (HasPackedPixels(*source) || HasPackedPixels(*destination) || options.keyed ||
        options.filter == CopyOptions::kLinearFilter || from.Width() != to.Width() || from.Height() != to.Height())
        return trace.Exit(DisplayStatus::NotAvailable);
    // Both textures are dereferenced in the call of CopyRegion, so this test has to stay ahead of
    // it.
    if (!source->GetD3DTexture() || !destination->GetD3DTexture())
        return trace.Exit(DisplayStatus::InvalidArgument);

    const auto fromPlace = PlaceInTexture(from, *source);
    const auto toPlace = PlaceInTexture(to, *destination);
    if (!fromPlace || !toPlace || !CanCopyBetween(*source, *destination))
        return trace.Exit(DisplayStatus::NotAvailable);
    return trace.Exit(CopyRegion(*destination->GetD3DTexture(), *toPlace, *source->GetD3DTexture(), *fromPlace));
}

// Expects both rectangles in texture coordinates and of equal size. Only the upper left corner of
// `to` is used, and the extent comes from the box around `from`.
template <typename Level>
DisplayStatus VD3D1xObject<Level>::CopyRegion(Texture& destination, const DisplayRect& to, Texture& source,
                                              const DisplayRect& from) {
    // The right, bottom and back ends of a box are exclusive: 10 to 20 copies ten columns, and a
    // `back` of 0 would make the box empty, so that nothing is copied.
    const typename Level::Box box = {
        .left = static_cast<UINT>(from.left),
        .top = static_cast<UINT>(from.top),
        .front = 0,
        .right = static_cast<UINT>(from.right),
        .bottom = static_cast<UINT>(from.bottom),
        .back = 1,
    };
    const auto hold = HoldContext();
    if (!GetContext())
        return DisplayStatus::NoDisplayObject;
    // Copying the whole texture would ignore both rectangles and overwrite the rest of the destination.
    GetContext()->CopySubresourceRegion(&destination, 0, static_cast<UINT>(to.left), static_cast<UINT>(to.top), 0,
                                        &source, 0, &box);
    return DisplayStatus::Ok;
}

template <typename Level>
IDXGISwapChain* VD3D1xObject<Level>::GetSwapChainPtr(HWND window) {
    TracedCall trace((ObjectTraceName<Level, "GetSwapChainPtr">()), trace_category::kDevice);
    return trace.Exit(FindSwapChainAs<IDXGISwapChain>(window));
}

// Keeps to one swap chain per window. If the window already has one, it is resized, and its sync
// interval stays as it was. A new chain enters the table only after its creation has succeeded.
template <typename Level>
DisplayStatus VD3D1xObject<Level>::CreateSwapChain(VD3DSwapChainDesc& description) {
    TracedCall trace((ObjectTraceName<Level, "CreateSwapChain">()), trace_category::kDevice);
    trace.Value(description.window);
    if (!description.IsCompleteForCreation())
        return trace.Exit(DisplayStatus::InvalidArgument);
    if (GetSwapChainPtr(description.window))
        return trace.Exit(ResizeSwapChain(description));

    ComPtr<IDXGISwapChain> swapChain;
    if (const auto status = MakeSwapChain(description, swapChain); Failed(status))
        return trace.Exit(status);
    AddSwapChain(description, std::move(swapChain), NoTearingValueToSyncInterval(description.noTearing));
    return trace.Exit(DisplayStatus::Ok);
}

template <typename Level>
DisplayStatus VD3D1xObject<Level>::MakeSwapChain(const VD3DSwapChainDesc& description,
                                                 ComPtr<IDXGISwapChain>& swapChain) {
    TracedCall trace((ObjectTraceName<Level, "MakeSwapChain">()), trace_category::kDevice);
    DXGI_SWAP_CHAIN_DESC wanted{};
    wanted.BufferDesc.Width = static_cast<UINT>(description.width);
    wanted.BufferDesc.Height = static_cast<UINT>(description.height);
    // The buffers get the format of the display mode that Complete found.
    wanted.BufferDesc.Format = mode_.Format;
    wanted.SampleDesc = kOneSample;
    wanted.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // One buffer is enough because the DISCARD effect copies it to the window; the flip effects
    // would need at least two.
    wanted.BufferCount = 1;
    wanted.OutputWindow = description.window;
    wanted.Windowed = TRUE;
    wanted.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;

    const auto hold = HoldContext();
    if (!device_)
        return trace.Exit(DisplayStatus::NoDisplayObject);
    // A device only works with the factory that it came from, so this is not the process's present one.
    IDXGIFactory* factory = base_->GetFactory();
    // A missing factory is turned into E_FAIL, so that it takes the same way through
    // SwapChainStatus as a failed creation.
    const HRESULT result =
        factory ? factory->CreateSwapChain(device_.Get(), &wanted, swapChain.GetAddressOf()) : E_FAIL;
    return trace.Exit(SwapChainStatus(trace, result));
}

// Takes the entry out of the table first. A window without a swap chain is no error.
template <typename Level>
DisplayStatus VD3D1xObject<Level>::ReleaseSwapChain(HWND window) {
    TracedCall trace((ObjectTraceName<Level, "ReleaseSwapChain">()), trace_category::kDevice);
    trace.Value(window);
    if (auto node = swapChains_.extract(window)) {
        const auto hold = HoldContext();
        // Must be explicit: `hold` ends before `node` does, so leaving the release to the node's
        // destructor would let it happen after the hold is over.
        node.mapped().swapChain.Reset();
    }
    return trace.Exit(DisplayStatus::Ok);
}

template <typename Level>
DisplayStatus VD3D1xObject<Level>::ReleaseAllSwapChains() {
    TracedCall trace((ObjectTraceName<Level, "ReleaseAllSwapChains">()), trace_category::kDevice);
    // Starts from the beginning each time, because the release removes the entry and with it the
    // iterator. The window is passed by value and outlives its entry.
    while (!swapChains_.empty())
        ReleaseSwapChain(swapChains_.begin()->first);
    return trace.Exit(DisplayStatus::Ok);
}

// Also reached from CreateSwapChain, but checks for itself that the fields needed for resizing are
// set. A window without a swap chain gets its status from MissingSwapChainStatus, and an unchanged
// size counts as success.
template <typename Level>
DisplayStatus VD3D1xObject<Level>::ResizeSwapChain(VD3DSwapChainDesc& description) {
    TracedCall trace((ObjectTraceName<Level, "ResizeSwapChain">()), trace_category::kDevice);
    trace.Value(description.window);
    if (!description.Has(swap_chain_field::kForResizing))
        return trace.Exit(DisplayStatus::InvalidArgument);
    IDXGISwapChain* swapChain = GetSwapChainPtr(description.window);
    if (!swapChain)
        return trace.Exit(MissingSwapChainStatus(description.window, output_.Monitor, MONITOR_DEFAULTTONEAREST));

    const auto hold = HoldContext();
    const HRESULT result =
        ResizeBuffers(*swapChain, static_cast<UINT>(description.width), static_cast<UINT>(description.height));
    return trace.Exit(SwapChainStatus(trace, result));
}

// Only stores the interval in the window's entry and makes no DXGI call. For a window without a
// swap chain nothing is stored, and the answer is still Ok.
template <typename Level>
DisplayStatus VD3D1xObject<Level>::SetNoTearing(VD3DSwapChainDesc& description) {
    TracedCall trace((ObjectTraceName<Level, "SetNoTearing">()), trace_category::kDevice);
    trace.Value(description.noTearing);
    if (!description.Has(swap_chain_field::kForNoTearing))
        return trace.Exit(DisplayStatus::InvalidArgument);
    if (VD3DSwapChainEntry* entry = FindSwapChain(description.window))
        entry->interval = NoTearingValueToSyncInterval(description.noTearing);
    return trace.Exit(DisplayStatus::Ok);
}

// The member bodies are defined in this source file only, so other sources can link against them
// only for the levels instantiated here. A further level needs its own line.
template class VD3D1xObject<D3D10Level>;
template class VD3D1xObject<D3D11Level>;
