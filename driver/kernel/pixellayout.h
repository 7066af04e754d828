#pragma once

#include <cstdint>

/// How the grab logic and the scaler lay pixels out in memory.
inline constexpr std::uint32_t kLayoutUyvy = 16;
inline constexpr std::uint32_t kLayoutBgr32 = 32;
inline constexpr std::uint32_t kLayoutYuyv = 68;

/// The same formats as the allocator of board memory names them.
inline constexpr std::uint32_t kPixelCodeBgr32 = 12;
inline constexpr std::uint32_t kPixelCodeUyvy = 67;
inline constexpr std::uint32_t kPixelCodeYuyv = 68;
inline constexpr std::uint32_t kPixelCode69 = 69;

constexpr std::int64_t BytesPerPixel(std::uint32_t pixelCode) {
    return pixelCode == kPixelCodeUyvy || pixelCode == kPixelCodeYuyv ? 2 : 4;
}

/// Added to a pixel code for the scaler's own buffers.
inline constexpr std::uint32_t kScalerBufferFlag = 0x80000000;

/// Lines in grab memory start at multiples of this many pixels, and fields at multiples of this many lines.
inline constexpr std::int64_t kGrabPitchMultiple = 32;
inline constexpr std::int64_t kFieldLinesMultiple = 64;

constexpr std::int64_t RoundUp(std::int64_t value, std::int64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

/// What an address in a request refers to.
enum class MemoryKind : std::uint64_t {
    None = 0,
    Host = 0x200000000,  ///< A physical address.
    Board = 0x400000000, ///< An offset from the base of the board's memory window.
};
