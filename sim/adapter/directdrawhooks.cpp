#include "sim/adapter/directdrawstate.h"
#include "sim/adapter/identifier.h"
#include "sim/adapter/yuvfill.h"

#include <wrl/client.h>

#include <cstdlib>
#include <memory>

namespace sim {
namespace {

using Microsoft::WRL::ComPtr;

constexpr DWORD kOwnYuvFourCc = 'B' | 'R' << 8 | 'V' << 16 | 'Y' << 24;
constexpr DWORD kTenBitRedMask = 0x3FF00000;

template <typename Interface>
ComPtr<Interface> Query(IUnknown* object, const GUID& id) {
    ComPtr<Interface> result;
    object->QueryInterface(id, reinterpret_cast<void**>(result.GetAddressOf()));
    return result;
}

std::optional<RECT> Copy(const RECT* rect) {
    return rect ? std::optional(*rect) : std::nullopt;
}

/// Past the hook, which might withhold the interface.
ComPtr<IDirectDrawSurface7> Latest(IDirectDrawSurface* surface) {
    ComPtr<IDirectDrawSurface7> latest;
    ComHook<&IDirectDrawSurface::QueryInterface>::CallReal(surface, IID_IDirectDrawSurface7,
                                                           reinterpret_cast<void**>(latest.GetAddressOf()));
    return latest;
}

/// Null for no surface, and for one that DirectDraw made by itself.
DDrawSurfaceNote* NoteOf(IDirectDrawSurface* surface) {
    IUnknown* note = nullptr;
    DWORD size = sizeof note;
    if (!surface || FAILED(Latest(surface)->GetPrivateData(SurfaceNote::kId, &note, &size)))
        return nullptr;
    return static_cast<DDrawSurfaceNote*>(note);
}

DDrawSurfaceNote& AddNote(IDirectDrawSurface7* surface, DWORD caps) {
    auto* note = std::make_unique<DDrawSurfaceNote>(caps & DDSCAPS_VIDEOMEMORY).release();
    surface->SetPrivateData(SurfaceNote::kId, static_cast<IUnknown*>(note), sizeof(IUnknown*), DDSPD_IUNKNOWNPOINTER);
    return *note;
}

bool IsLost(const DDrawSurfaceNote* note) {
    return note && note->IsLost();
}

ServiceChannel* ChannelOf(DDrawSurfaceNote* note) {
    return note && note->channel ? &*note->channel : nullptr;
}

/// Calls the real method, unless the call is to fail.
template <auto Method, typename... Arguments>
HRESULT PassOn(const DDrawLogEntry& entry, Arguments... arguments) {
    const auto fault = Intercept(entry);
    return fault ? *fault : ComHook<Method>::CallReal(arguments...);
}

/// Hooks a method of which only the call itself is of interest.
template <auto Method, DDrawCall Call, typename Interface>
void Watch(Interface* sample) {
    ComHook<Method>::Install(sample, [](auto... arguments) { return PassOn<Method>({Call}, arguments...); });
}

template <typename Interface>
HRESULT WINAPI QueryInterface(Interface* object, REFIID id, void** result) {
    *result = nullptr;
    return IsWithheld(id) ? E_NOINTERFACE : ComHook<&Interface::QueryInterface>::CallReal(object, id, result);
}

// The object.

HRESULT WINAPI SetCooperativeLevel(IDirectDraw* object, HWND window, DWORD flags) {
    NoteNewObject(object);
    return ComHook<&IDirectDraw::SetCooperativeLevel>::CallReal(object, window, flags);
}

template <typename Interface>
HRESULT WINAPI TestCooperativeLevel(Interface* object) {
    const HRESULT result = PassOn<&Interface::TestCooperativeLevel>({DDrawCall::TestCooperativeLevel}, object);
    const bool earlier = IsOfEarlierMode(Query<IDirectDraw>(object, IID_IDirectDraw).Get());
    return SUCCEEDED(result) && earlier ? DDERR_WRONGMODE : result;
}

template <typename Interface, typename Identifier>
HRESULT WINAPI GetDeviceIdentifier(Interface* object, Identifier* identifier, DWORD flags) {
    const HRESULT result =
        PassOn<&Interface::GetDeviceIdentifier>({DDrawCall::GetDeviceIdentifier}, object, identifier, flags);
    if (SUCCEEDED(result)) {
        const AdapterSettings settings = GetAdapterSettings();
        DescribeDriver(settings, identifier->szDriver, identifier->szDescription, identifier->liDriverVersion);
        IdentifyDevice(settings, identifier->dwVendorId, identifier->dwDeviceId, identifier->dwSubSysId,
                       identifier->dwRevision);
    }
    return result;
}

HRESULT WINAPI GetCaps(IDirectDraw* object, DDCAPS* driver, DDCAPS* emulation) {
    const HRESULT result = ComHook<&IDirectDraw::GetCaps>::CallReal(object, driver, emulation);
    if (FAILED(result) || !driver)
        return result;
    const AdapterSettings settings = GetAdapterSettings();
    driver->dwMaxVisibleOverlays = settings.hasOverlays ? 1 : 0;
    driver->dwCaps |= DDCAPS_OVERLAY;
    driver->dwCKeyCaps = settings.hasColorKeys ? driver->dwCKeyCaps | DDCKEYCAPS_DESTOVERLAY : 0;
    driver->dwMinOverlayStretch = 250;
    driver->dwMaxOverlayStretch = 8000;
    return result;
}

template <typename Description>
DDrawLogEntry CreationEntry(const Description& description) {
    const RECT size{0, 0, static_cast<LONG>(description.dwWidth), static_cast<LONG>(description.dwHeight)};
    return {DDrawCall::CreateSurface, description.ddsCaps.dwCaps, size};
}

std::optional<DDPIXELFORMAT> PretendedPrimaryFormat() {
    switch (GetAdapterSettings().primaryBits) {
    case 8:
        return DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_PALETTEINDEXED8, 0, {8}, {0}, {0}, {0}, {0}};
    case 16:
        return DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, {16}, {0xF800}, {0x7E0}, {0x1F}, {0}};
    case 24:
        return DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, {24}, {0xFF0000}, {0xFF00}, {0xFF}, {0}};
    default:
        return std::nullopt;
    }
}

// The formats that only this adapter has are kept in ordinary 32-bit surfaces.
HRESULT WINAPI CreateSurface(IDirectDraw* object, DDSURFACEDESC* asked, IDirectDrawSurface** surface, IUnknown* outer) {
    const DDPIXELFORMAT& format = asked->ddpfPixelFormat;
    const bool channel = format.dwFourCC == kChannelFourCc;
    const bool pretended = channel || format.dwFourCC == kOwnYuvFourCc || format.dwRBitMask == kTenBitRedMask;

    DDSURFACEDESC real = *asked;
    if (pretended)
        real.ddpfPixelFormat = {sizeof format, DDPF_RGB, 0, {32}, {0xFF0000}, {0xFF00}, {0xFF}, {0}};
    const HRESULT result = PassOn<&IDirectDraw::CreateSurface>(CreationEntry(*asked), object, &real, surface, outer);
    if (FAILED(result))
        return result;

    DDrawSurfaceNote& note = AddNote(Latest(*surface).Get(), asked->ddsCaps.dwCaps);
    if (pretended)
        note.pretendedFormat = format;
    if (asked->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE)
        note.pretendedFormat = PretendedPrimaryFormat();
    if (channel)
        note.channel.emplace();
    return result;
}

HRESULT WINAPI CreateSurface7(IDirectDraw7* object, DDSURFACEDESC2* asked, IDirectDrawSurface7** surface,
                              IUnknown* outer) {
    const HRESULT result = PassOn<&IDirectDraw7::CreateSurface>(CreationEntry(*asked), object, asked, surface, outer);
    if (SUCCEEDED(result))
        AddNote(*surface, asked->ddsCaps.dwCaps);
    return result;
}

HRESULT WINAPI WaitForVerticalBlank(IDirectDraw* object, DWORD flags, HANDLE event) {
    return PassOn<&IDirectDraw::WaitForVerticalBlank>({DDrawCall::WaitForVerticalBlank, flags}, object, flags, event);
}

// The surface.

HRESULT WINAPI GetSurfaceDesc(IDirectDrawSurface* surface, DDSURFACEDESC* description) {
    const HRESULT result = ComHook<&IDirectDrawSurface::GetSurfaceDesc>::CallReal(surface, description);
    if (const auto* note = NoteOf(surface); SUCCEEDED(result) && note && note->pretendedFormat)
        description->ddpfPixelFormat = *note->pretendedFormat;
    return result;
}

HRESULT WINAPI LockSurface(IDirectDrawSurface* surface, RECT* rect, DDSURFACEDESC* locked, DWORD flags, HANDLE event) {
    auto* note = NoteOf(surface);
    if (IsLost(note))
        return DDERR_SURFACELOST;
    const HRESULT result =
        PassOn<&IDirectDrawSurface::Lock>({DDrawCall::Lock, flags, Copy(rect)}, surface, rect, locked, flags, event);
    if (auto* channel = ChannelOf(note); channel && SUCCEEDED(result))
        locked->lpSurface = channel->Locked(locked->lpSurface);
    return result;
}

HRESULT WINAPI UnlockSurface(IDirectDrawSurface* surface, void* memory) {
    if (auto* channel = ChannelOf(NoteOf(surface)))
        channel->Unlocking();
    return PassOn<&IDirectDrawSurface::Unlock>({DDrawCall::Unlock}, surface, memory);
}

HRESULT WINAPI Blt(IDirectDrawSurface* surface, RECT* rect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags,
                   DDBLTFX* effects) {
    DDrawLogEntry entry{DDrawCall::Blt, flags, Copy(rect), Copy(sourceRect)};
    if (effects)
        entry.color = flags & DDBLT_COLORFILL ? effects->dwFillColor : effects->ddckSrcColorkey.dwColorSpaceLowValue;
    if (const auto fault = Intercept(entry))
        return *fault;

    auto* note = NoteOf(surface);
    auto* sourceNote = NoteOf(source);
    if (IsLost(note) || IsLost(sourceNote))
        return DDERR_SURFACELOST;
    if (auto* channel = ChannelOf(note))
        return channel->Serve(source);
    if (auto* channel = ChannelOf(sourceNote))
        return channel->Serve(surface);
    const HRESULT result =
        ComHook<&IDirectDrawSurface::Blt>::CallReal(surface, rect, source, sourceRect, flags, effects);
    // The DirectDraw underneath fills only RGB surfaces; a board's adapter fills YUV ones as well.
    if (FAILED(result) && (flags & DDBLT_COLORFILL) && effects && !source)
        return FillYuv(surface, rect, effects->dwFillColor).value_or(result);
    return result;
}

HRESULT WINAPI IsSurfaceLost(IDirectDrawSurface* surface) {
    if (const auto fault = Intercept({DDrawCall::IsLost}))
        return *fault;
    return IsLost(NoteOf(surface)) ? DDERR_SURFACELOST : ComHook<&IDirectDrawSurface::IsLost>::CallReal(surface);
}

HRESULT WINAPI Restore(IDirectDrawSurface* surface) {
    const HRESULT result = PassOn<&IDirectDrawSurface::Restore>({DDrawCall::Restore}, surface);
    auto* note = NoteOf(surface);
    return SUCCEEDED(result) && note && !note->Restore() ? DDERR_WRONGMODE : result;
}

HRESULT WINAPI SetColorKey(IDirectDrawSurface* surface, DWORD flags, DDCOLORKEY* key) {
    const DDrawLogEntry entry{DDrawCall::SetColorKey, flags, {}, {}, key ? key->dwColorSpaceLowValue : 0};
    return PassOn<&IDirectDrawSurface::SetColorKey>(entry, surface, flags, key);
}

HRESULT WINAPI UpdateOverlay(IDirectDrawSurface* surface, RECT* sourceRect, IDirectDrawSurface* primary, RECT* rect,
                             DWORD flags, DDOVERLAYFX* effects) {
    const DDrawLogEntry entry{DDrawCall::UpdateOverlay, flags, Copy(rect), Copy(sourceRect),
                              effects ? effects->dckDestColorkey.dwColorSpaceLowValue : 0};
    return PassOn<&IDirectDrawSurface::UpdateOverlay>(entry, surface, sourceRect, primary, rect, flags, effects);
}

void HookSurfaces(IDirectDrawSurface* plain) {
    using Surface = IDirectDrawSurface;
    const auto latest = Query<IDirectDrawSurface7>(plain, IID_IDirectDrawSurface7);
    Watch<&IDirectDrawSurface7::PageLock, DDrawCall::PageLock>(latest.Get());
    Watch<&IDirectDrawSurface7::PageUnlock, DDrawCall::PageUnlock>(latest.Get());
    Watch<&IDirectDrawSurface7::SetOverlayPosition, DDrawCall::SetOverlayPosition>(latest.Get());
    Watch<&Surface::SetOverlayPosition, DDrawCall::SetOverlayPosition>(plain);
    Watch<&Surface::Flip, DDrawCall::Flip>(plain);
    Watch<&Surface::GetBltStatus, DDrawCall::GetBltStatus>(plain);
    Watch<&Surface::GetDC, DDrawCall::GetDC>(plain);
    Watch<&Surface::SetClipper, DDrawCall::SetClipper>(plain);
    ComHook<&Surface::QueryInterface>::Install(plain, QueryInterface);
    ComHook<&Surface::GetSurfaceDesc>::Install(plain, GetSurfaceDesc);
    ComHook<&Surface::Lock>::Install(plain, LockSurface);
    ComHook<&Surface::Unlock>::Install(plain, UnlockSurface);
    ComHook<&Surface::Blt>::Install(plain, Blt);
    ComHook<&Surface::IsLost>::Install(plain, IsSurfaceLost);
    ComHook<&Surface::Restore>::Install(plain, Restore);
    ComHook<&Surface::SetColorKey>::Install(plain, SetColorKey);
    ComHook<&Surface::UpdateOverlay>::Install(plain, UpdateOverlay);
}

template <typename Interface>
void HookLaterObject(Interface* object) {
    ComHook<&Interface::TestCooperativeLevel>::Install(object, TestCooperativeLevel);
    ComHook<&Interface::GetDeviceIdentifier>::Install(object, GetDeviceIdentifier);
}

void HookObjects(IDirectDraw* plain) {
    const auto latest = Query<IDirectDraw7>(plain, IID_IDirectDraw7);
    HookLaterObject(latest.Get());
    HookLaterObject(Query<IDirectDraw4>(plain, IID_IDirectDraw4).Get());
    ComHook<&IDirectDraw7::CreateSurface>::Install(latest.Get(), CreateSurface7);
    Watch<&IDirectDraw::CreateClipper, DDrawCall::CreateClipper>(plain);
    Watch<&IDirectDraw::GetScanLine, DDrawCall::GetScanLine>(plain);
    ComHook<&IDirectDraw::QueryInterface>::Install(plain, QueryInterface);
    ComHook<&IDirectDraw::SetCooperativeLevel>::Install(plain, SetCooperativeLevel);
    ComHook<&IDirectDraw::GetCaps>::Install(plain, GetCaps);
    ComHook<&IDirectDraw::CreateSurface>::Install(plain, CreateSurface);
    ComHook<&IDirectDraw::WaitForVerticalBlank>::Install(plain, WaitForVerticalBlank);
}

} // namespace

void HookDirectDraw() {
    // The library is never freed: loading it anew would bring back the tables as they were.
    const FARPROC entry = GetProcAddress(LoadLibraryW(L"ddraw.dll"), "DirectDrawCreate");
    const auto create = reinterpret_cast<decltype(&DirectDrawCreate)>(reinterpret_cast<void*>(entry));

    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    description.dwWidth = description.dwHeight = 1;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;

    ComPtr<IDirectDraw> object;
    ComPtr<IDirectDrawSurface> surface;
    if (!create || FAILED(create(nullptr, object.GetAddressOf(), nullptr)) ||
        FAILED(object->SetCooperativeLevel(nullptr, DDSCL_NORMAL)) ||
        FAILED(object->CreateSurface(&description, surface.GetAddressOf(), nullptr))) {
        std::fputs("The simulated adapter needs a working DirectDraw, and so a display.\n", stderr);
        std::abort();
    }
    HookSurfaces(surface.Get());
    HookObjects(object.Get());
}

} // namespace sim
