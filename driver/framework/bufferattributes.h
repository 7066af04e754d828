#pragma once

#include "host/constants.h"

/// What is added to an address type to ask about the first, second or third band.
inline constexpr std::int64_t kBandSelectors[] = {V_BAND_0, V_BAND_1, V_BAND_2};

// Questions about the attribute word of a buffer.

constexpr bool HasAllBits(std::int64_t word, std::int64_t bits) {
    return (word & bits) == bits;
}

constexpr bool IsInBoardMemory(std::int64_t attributes) {
    return (attributes & V_BOARD_MEMORY_MASK) != 0;
}

constexpr bool IsCompressedImage(std::int64_t attributes) {
    return HasAllBits(attributes, V_IMAGE | V_COMPRESS);
}

/// The kind of compression of an image; 0 for a buffer that is not a compressed image.
constexpr std::int64_t CompressionOf(std::int64_t attributes) {
    return IsCompressedImage(attributes) ? attributes & V_COMPRESSION_MASK : 0;
}

/// Compressed data whose size does not follow from the colour format.
constexpr bool IsStreamCompressed(std::int64_t attributes) {
    return CompressionOf(attributes) == V_COMPRESSION_8C00000 || CompressionOf(attributes) == V_COMPRESSION_8000;
}

/// Each band has an address of its own.
constexpr bool IsPlanar(std::int64_t attributes) {
    return (attributes & (V_PLANAR | V_COMPRESS)) == V_PLANAR;
}
