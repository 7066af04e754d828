#pragma once

#include <cstdint>
#include <span>
#include <string>

/// Writes lines of 0xXXRRGGBB pixels to a PNG file. Throws `std::runtime_error` on failure.
void WritePng(const std::wstring& path, std::span<std::uint32_t> pixels, unsigned width, unsigned height);
