/*
 * Names the interface levels and sorts them into two families; `None` and `DirectX8` belong to
 * neither, so one test is not the negation of the other.
 */
#pragma once

#include <cstdint>

/// The interface level that an implementation speaks.
enum class DirectXVersion : std::int64_t {
    None = 0,
    // Major version times 0x100: 7 gives 0x700.
    DirectDraw = 0x100,
    DirectDraw2 = 0x200,
    DirectDraw4 = 0x400,
    DirectDraw7 = 0x700,
    DirectX8 = 0x800,
    Direct3D9 = 0x900,
    Direct3D10 = 0xA00,
    Direct3D11 = 0xB00,
};

constexpr bool IsDirectDraw(DirectXVersion version) {
    using enum DirectXVersion;
    return version == DirectDraw || version == DirectDraw2 || version == DirectDraw4 || version == DirectDraw7;
}

constexpr bool IsDirect3D(DirectXVersion version) {
    using enum DirectXVersion;
    return version == Direct3D9 || version == Direct3D10 || version == Direct3D11;
}
