// Filling a surface, or a rectangle of it, with one colour.

#include "display/vyxdx/d3d9/vd3d9surface.h"

#include "display/vyxdx/head/hostcolor.h"

#include <algorithm>

namespace {

constexpr ResultMapping kClearResults[] = {
    {D3DERR_DEVICELOST, DisplayStatus::Lost},
    {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
};

/// The layouts that a colour fill serves.
constexpr SurfaceAttribute kClearableLayouts[] = {V_BGR32, V_MONO8, V_BGR24, V_RGB15, V_RGB16, V_MONO16};

/// What a colour fill writes for a host colour: RGB values and grey levels become opaque colours, which Direct3D turns
/// into the surface's format. 16-bit grey takes the value as it is.
std::optional<D3DCOLOR> ClearValue(SurfaceAttribute layout, std::uint64_t color) {
    if (std::ranges::find(kClearableLayouts, layout) == std::end(kClearableLayouts))
        return std::nullopt;
    constexpr std::uint64_t kLowByte = 0xFF;
    constexpr std::uint64_t kLowWord = 0xFFFF;
    if (layout == V_MONO16)
        return static_cast<D3DCOLOR>(color & (HostColor::IsRgb(color) ? kLowByte : kLowWord));
    const HostColor host = HostColor::FromValue(color);
    return D3DCOLOR_XRGB(host.red, host.green, host.blue);
}

} // namespace

std::optional<std::optional<RECT>> VD3D9Surface::PlaceClearRect(const DisplayRect* rect) const {
    if (!rect) {
        // A sub-surface is cleared, not the tree around it.
        if (!IsSubSurface())
            return std::optional<RECT>{};
        return DisplayRect::At(GetPositionX(), GetPositionY(), GetSizeX(), GetSizeY()).ToRect();
    }
    const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < GetSizeX() && rect->top < GetSizeY() &&
                        rect->right <= GetSizeX() && rect->bottom <= GetSizeY();
    if (!inside)
        return std::nullopt;
    return rect->MovedBy(GetPositionX(), GetPositionY()).ToRect();
}

DisplayStatus VD3D9Surface::Clear(std::uint64_t color, const DisplayRect* rect, bool asynchronous) {
    TracedCall trace("VD3D9Surface::Clear", trace_category::kDevice);
    trace.Value(color);
    trace.Rectangle(rect);
    trace.Value(asynchronous);
    auto place = PlaceClearRect(rect);
    if (!place)
        return trace.Exit(DisplayStatus::BadParameter2);

    const SurfaceAttribute layout = LayoutOf(GetFormat());
    const std::optional<D3DCOLOR> value = ClearValue(layout, color);
    if (!value)
        return trace.Exit(DisplayStatus::NotAvailable);
    if (description_.Pool != D3DPOOL_DEFAULT) {
        TraceDisplayError("Clearing surface in D3DPOOL_SYSTEMMEM is not implemented yet.");
        return trace.Exit(DisplayStatus::NotAvailable);
    }
    IDirect3DDevice9* device = Device().GetDevice();
    if (!device)
        return trace.Exit(DisplayStatus::NoDisplayObject);
    const HRESULT result = device->ColorFill(GetD3DSurface(), PointerOrNull(*place), *value);
    return trace.Exit(CallStatus(trace, result, kClearResults));
}
