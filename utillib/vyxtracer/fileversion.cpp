/*
 * Reads a file's version resource and splits its ProductVersion text at the dots into four
 * numbers. A file without such a resource gives an empty text, and so four zeros.
 */
#include "utillib/vyxtracer/fileversion.h"

#include "foundation/cvyxstring.h"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr UINT kVersionTextLimit = 32;

struct Translation {
    WORD language;
    WORD codePage;
};

std::wstring ReadProductVersionText(const wchar_t* path) {
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    std::vector<std::byte> block(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data()))
        return {};

    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < sizeof(Translation))
        return {};

    const auto& translation = *static_cast<const Translation*>(value);
    // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\ProductVersion. The
    // zero padding matters, since the block's name has eight hex digits.
    std::array<wchar_t, 50> query{};
    SPrintfW(query.data(), query.size(), L"\\StringFileInfo\\%04x%04x\\ProductVersion", translation.language,
             translation.codePage);
    if (!VerQueryValueW(block.data(), query.data(), &value, &length) || length >= kVersionTextLimit)
        return {};
    // The length that Windows reports counts the closing null, so the string carries it too; the
    // parser stops there.
    return {static_cast<const wchar_t*>(value), length};
}

} // namespace

ProductVersion GetFileProductVersion(const wchar_t* path) {
    const std::wstring text = ReadProductVersionText(path);
    ProductVersion version;
    const wchar_t* piece = text.c_str();
    // Text "10.0.19041" gives 10, 0 and 19041; with no dot left, the loop ends and revision stays
    // 0.
    for (int* number : {&version.major, &version.minor, &version.build, &version.revision}) {
        *number = _wtol(piece);
        piece = std::wcschr(piece, L'.');
        if (!piece)
            break;
        ++piece;
    }
    return version;
}
