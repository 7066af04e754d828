/*
 * Compresses trace text by replacing frequent words with short codes, working from left to right
 * in a single pass. The output uses two separate byte ranges: word codes stay below 128 and plain
 * characters start at 128. A reader can therefore tell where a code ends without a length or a
 * closing mark. The word table is shared with callers as a view of the same constant array that
 * the encoder searches.
 */
#include "utillib/vyxtracer/tracetext.h"

#include <algorithm>
#include <array>

namespace {

// The first match wins, so a word stands before the shorter words that it starts with.
// clang-format off
constexpr std::array<std::wstring_view, 191> kDictionary = {
    L"VDirectXSurfaceImplementation", L"VDirectXObjectImplementation", L"VDirectXElementImplementation",
    L"VDirectXCapsImplementation", L"VDirectXKeyingImplementation", L"VBrv0ServiceImplementation", L"VDirectXLockInfos",
    L"VDirectXElement", L"VDirectXSurface", L"VDirectXObject", L"VDirectXKeying", L"VDirectXCaps", L"VDirectXLut",
    L"VBrv0Service", L"VBrv0Channel", L"DirectXConfig", L"VDDrawBaseBrv0Service", L"VDDrawBaseSurface",
    L"VDDrawBaseClipper", L"VDDrawBaseKeying", L"VDDrawBaseObject", L"VDDrawBaseCaps", L"VDDrawLevelSurface",
    L"VDDrawLevelObject", L"VDDraw2Surface", L"VDDraw4Surface", L"VDDraw7Surface", L"VDDraw2Object", L"VDDraw4Object",
    L"VDDraw7Object", L"VDDraw4Caps", L"VDDraw7Caps", L"VD3DBaseSurface", L"VD3DBaseObject", L"VD3D9Brv0Service",
    L"VD3D9Surface", L"VD3D10Surface", L"VD3D11Surface", L"VD3D9Object", L"VD3D10Object", L"VD3D11Object", L"VD3D9Caps",
    L"VD3D10Caps", L"VD3D11Caps", L"VD3D9Base", L"VD3D10Base", L"VD3D11Base", L"VDXGIFactory", L"VDXGIAdapter",
    L"display/vyxdx/", L"ddrawbase/", L"d3dbase/", L"class/", L"vdirectx", L"vddrawbase", L"Implementation",
    L"implementation", L"Unassociate", L"Associate", L"Attached", L"Attribute", L"attribute", L"Allocate",
    L"Allocation", L"allocation", L"ReAlloc", L"Address", L"address", L"Adapter", L"adapter", L"Access", L"Available",
    L"BitsPerPixel", L"Buffer", L"buffer", L"Capabilities", L"Channel", L"Clipper", L"clipper", L"Compute",
    L"Composition", L"Context", L"context", L"Cooperative", L"Create", L"Creation", L"creation", L"Default", L"Delete",
    L"Description", L"description", L"Destination", L"destination", L"Detach", L"Device", L"device", L"DirectDraw",
    L"DirectX", L"Direct3D", L"Display", L"display", L"Driver", L"driver", L"Element", L"Execute", L"failed",
    L"Failure", L"Format", L"format", L"FullScreen", L"Hardware", L"hardware", L"Height", L"height", L"Imaging",
    L"Interface", L"interface", L"Invalidate", L"Invalid", L"invalid", L"KernelApi", L"Keying", L"keying", L"Locked",
    L"Member", L"Memory", L"memory", L"NoTearing", L"Object", L"object", L"Offscreen", L"Output", L"output", L"Overlay",
    L"Palette", L"Parameter", L"parameter", L"Parent", L"Physical", L"Position", L"Present", L"Primary", L"primary",
    L"Process", L"Rectangle", L"rectangle", L"RefreshRate", L"Release", L"Remove", L"RenderTarget", L"Request",
    L"Resize", L"Resolution", L"Resource", L"resource", L"Restore", L"ScanLine", L"Service", L"Shader", L"Source",
    L"source", L"Status", L"Supported", L"supported", L"Support", L"SubSurface", L"Surface", L"surface", L"SwapChain",
    L"Texture", L"texture", L"Transfer", L"Underlay", L"underlay", L"Unknown", L"Unlock", L"Update", L"Version",
    L"version", L"VerticalBlank", L"VideoMem", L"Virtual", L"Window", L"window", L"DDERR_", L"D3DERR_", L"requested",
    L"available", L"created", L"should", L"cannot",
};
// clang-format on
static_assert(std::ranges::all_of(kDictionary, [](auto word) { return word.size() >= 6 && word.size() <= 34; }));

constexpr char kWordMarker = 'q';
constexpr char kSeparator = ';';
// Digits run from 32 to 111, which includes ";" (59) for the value 27. This letter, 114, replaces
// it and lies outside that range, as does the word marker, 113, so neither can be mistaken for
// another digit.
constexpr char kSeparatorDigit = 'r';
constexpr std::size_t kIndexBase = 80;
constexpr char kZeroDigit = ' ';

constexpr wchar_t kFirstPrintable = 32;
constexpr wchar_t kLastPrintable = 128;
constexpr unsigned char kFirstPlainByte = 128;

// Writes the highest digit first by recursing before it appends. Index 100 is 1 * 80 + 20 and
// gives "!4". Index 0 gives no digit at all, so the first word of the table is the marker alone.
void AppendIndex(std::string& encoded, std::size_t index) {
    if (index == 0)
        return;
    AppendIndex(encoded, index / kIndexBase);
    const auto digit = static_cast<char>(kZeroDigit + index % kIndexBase);
    encoded += digit == kSeparator ? kSeparatorDigit : digit;
}

char PlainByte(wchar_t character) {
    // Characters outside the range become "?", which keeps the result between 128 and 224 and so
    // clear of the marker, the digits and the separator. For example, "A" (65) becomes 161.
    if (character < kFirstPrintable || character > kLastPrintable)
        character = L'?';
    return static_cast<char>(character - kFirstPrintable + kFirstPlainByte);
}

} // namespace

std::span<const std::wstring_view> TraceWordDictionary() {
    return kDictionary;
}

std::string EncodeTraceText(std::wstring_view text) {
    std::string encoded;
    // The result is never longer than the text: a word has at least six characters and its code at
    // most three bytes, since the highest index, 190, needs two digits.
    encoded.reserve(text.size());
    while (!text.empty()) {
        // Table order decides, not the longest match. An empty word would match everywhere and
        // remove nothing, leaving the loop without an end; the assertion on word sizes rules that
        // out, also for unfilled places in the array.
        const auto word = std::ranges::find_if(kDictionary, [text](auto word) { return text.starts_with(word); });
        if (word != kDictionary.end()) {
            encoded += kWordMarker;
            // VDirectXSurface has index 8, so it is sent as "q(", the digit being 32 + 8 = 40.
            AppendIndex(encoded, word - kDictionary.begin());
            text.remove_prefix(word->size());
        } else {
            encoded += PlainByte(text.front());
            text.remove_prefix(1);
        }
    }
    return encoded;
}
