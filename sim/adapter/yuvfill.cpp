#include "sim/adapter/yuvfill.h"

#include "sim/adapter/comhook.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace sim {
namespace {

using Pair = std::array<std::uint8_t, 4>;

enum class Layout {
    /// Two pixels in four bytes, Y0 U Y1 V.
    Yuyv,
    /// Two pixels in four bytes, U Y0 V Y1.
    Uyvy,
    /// A plane of Y, then planes of V and of U at half the width and half the height, at half the pitch.
    Yv12,
};

constexpr DWORD FourCc(const char (&name)[5]) {
    return static_cast<DWORD>(name[0] | name[1] << 8 | name[2] << 16 | name[3] << 24);
}

struct YuvFormat {
    DWORD fourCc;
    Layout layout;
};

constexpr YuvFormat kFormats[] = {
    {FourCc("YUY2"), Layout::Yuyv},
    {FourCc("UYVY"), Layout::Uyvy},
    {FourCc("YV12"), Layout::Yv12},
};

std::optional<Layout> LayoutOf(const DDPIXELFORMAT& format) {
    if (!(format.dwFlags & DDPF_FOURCC))
        return std::nullopt;
    for (const auto& known : kFormats)
        if (known.fourCc == format.dwFourCC)
            return known.layout;
    return std::nullopt;
}

struct Sample {
    std::uint8_t y;
    std::uint8_t u;
    std::uint8_t v;
};

Sample SampleOf(DWORD fill) {
    return {static_cast<std::uint8_t>(fill >> 16), static_cast<std::uint8_t>(fill >> 8),
            static_cast<std::uint8_t>(fill)};
}

/// Sets each pixel of a rectangle of 16-bit pixels to its half of the pair, the first half in even columns, so that a
/// rectangle with odd edges keeps the pixels beside it.
void FillPairs(std::uint8_t* memory, LONG pitch, const RECT& area, const Pair& pair) {
    constexpr LONG kPixelBytes = 2;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            std::memcpy(memory + y * pitch + x * kPixelBytes, pair.data() + (x & 1) * kPixelBytes, kPixelBytes);
}

/// Sets a rectangle of a plane of one byte a pixel.
void FillPlane(std::uint8_t* plane, LONG pitch, const RECT& area, std::uint8_t value) {
    for (LONG y = area.top; y < area.bottom; ++y)
        std::memset(plane + y * pitch + area.left, value, area.right - area.left);
}

/// A chroma plane's sample covers two by two pixels: the rectangle covers each sample that it touches.
RECT Halved(const RECT& area) {
    return {area.left / 2, area.top / 2, (area.right + 1) / 2, (area.bottom + 1) / 2};
}

void FillPlanes(std::uint8_t* memory, const DDSURFACEDESC& locked, const RECT& area, Sample sample) {
    const LONG pitch = locked.lPitch;
    const LONG chromaPitch = pitch / 2;
    const LONG chromaRows = static_cast<LONG>(locked.dwHeight + 1) / 2;
    std::uint8_t* const vPlane = memory + pitch * static_cast<LONG>(locked.dwHeight);
    std::uint8_t* const uPlane = vPlane + chromaPitch * chromaRows;
    FillPlane(memory, pitch, area, sample.y);
    FillPlane(vPlane, chromaPitch, Halved(area), sample.v);
    FillPlane(uPlane, chromaPitch, Halved(area), sample.u);
}

void Fill(Layout layout, const DDSURFACEDESC& locked, const RECT& area, Sample sample) {
    auto* const memory = static_cast<std::uint8_t*>(locked.lpSurface);
    switch (layout) {
    case Layout::Yuyv:
        return FillPairs(memory, locked.lPitch, area, {sample.y, sample.u, sample.y, sample.v});
    case Layout::Uyvy:
        return FillPairs(memory, locked.lPitch, area, {sample.u, sample.y, sample.v, sample.y});
    case Layout::Yv12:
        return FillPlanes(memory, locked, area, sample);
    }
}

bool LiesInside(const RECT& area, const DDSURFACEDESC& description) {
    return area.left >= 0 && area.top >= 0 && area.left < area.right && area.top < area.bottom &&
           area.right <= static_cast<LONG>(description.dwWidth) &&
           area.bottom <= static_cast<LONG>(description.dwHeight);
}

} // namespace

std::optional<HRESULT> FillYuv(IDirectDrawSurface* surface, const RECT* rect, DWORD fill) {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    if (FAILED(ComHook<&IDirectDrawSurface::GetSurfaceDesc>::CallReal(surface, &description)))
        return std::nullopt;
    const auto layout = LayoutOf(description.ddpfPixelFormat);
    if (!layout)
        return std::nullopt;
    const RECT whole{0, 0, static_cast<LONG>(description.dwWidth), static_cast<LONG>(description.dwHeight)};
    const RECT area = rect ? *rect : whole;
    if (!LiesInside(area, description))
        return DDERR_INVALIDRECT;

    // The whole surface is locked, as the chroma planes of a planar layout lie outside any locked rectangle. The
    // real methods are called, so that the fill shows in the log as the one blit it stands for.
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof locked;
    const HRESULT result = ComHook<&IDirectDrawSurface::Lock>::CallReal(surface, nullptr, &locked,
                                                                        DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    if (FAILED(result))
        return result;
    Fill(*layout, locked, area, SampleOf(fill));
    ComHook<&IDirectDrawSurface::Unlock>::CallReal(surface, nullptr);
    return DD_OK;
}

} // namespace sim
