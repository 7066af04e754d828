#include "driver/board/dcf/dcf.h"

#include "driver/board/dcf/dcffile.h"
#include "driver/board/dcf/dcfregistertable.h"
#include "foundation/errors.h"
#include "foundation/textconversion.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <span>

namespace Dcf {
namespace {

constexpr std::size_t kLongestValue = 18;

/// Text that is not hexadecimal reads as 0.
std::optional<std::uint32_t> ParseHexValue(const std::wstring& token) {
    const std::uint32_t value = std::wcstoul(token.c_str(), nullptr, 16);
    const bool overflowed = value == UINT32_MAX && token.find_first_of(L"fF") == std::wstring::npos;
    if (token.size() > kLongestValue || overflowed)
        return std::nullopt;
    return value;
}

void StoreRegister(DcfRegisterImage& image, Register place, std::uint32_t value) {
    std::memcpy(reinterpret_cast<std::byte*>(&image) + place.offset, &value, place.width);
    image.present[place.offset] = 1;
}

/// Stores pairs of a name and a value. A register that is given again counts as unknown.
void ParseRegDigit(std::span<const std::wstring> tokens, DcfRegisterImage& image) {
    image.present.fill(0);
    for (; tokens.size() >= 2 && !tokens[0].starts_with(L'['); tokens = tokens.subspan(2)) {
        const std::optional<Register> place = FindRegister(tokens[0]);
        const std::optional<std::uint32_t> value = tokens[1] != kEndLine ? ParseHexValue(tokens[1]) : std::nullopt;
        if (!value)
            return;
        if (place && !image.present[place->offset])
            StoreRegister(image, *place, *value);
        else if (!tokens[0].starts_with(L"INFO_"))
            return;
    }
}

std::wstring SizeAndScan(const DetectedInputInfo& input) {
    return std::to_wstring(input.width) + L'x' + std::to_wstring(input.height) + (input.progressive == 1 ? L'p' : L'i');
}

std::wstring DviFileName(const DetectedInputInfo& input) {
    constexpr std::uint32_t kStandardWidth = 720, kNtscRgbHeight = 480;
    if (input.width == kStandardWidth && input.progressive == 0)
        return input.height == kNtscRgbHeight ? L"SD//NTSC_RGB_720x480i.dcf" : L"SD//PAL_RGB_720x576i.dcf";
    const std::wstring rate = input.analog == 1 ? CVYXString(L"_%lldhz", input.frameRate).c_str() : L"";
    return CVYXString(L"%s%s%s.dcf", input.analog != 0 ? L"DVI-A//DVI_A_RGB_" : L"DVI-D//DVI_D_", SizeAndScan(input),
                      rate)
        .c_str();
}

} // namespace

CError LoadRegisters(std::wstring_view name, DcfRegisterImage& image, std::int64_t flags) {
    const std::optional<std::wstring> text = flags & kSectionText ? std::wstring(name) : ReadFile(name);
    const std::vector<std::wstring> tokens = SplitWString(text.value_or(std::wstring()), L" \t\r\n");
    const auto end = std::ranges::find(tokens, kEndLine);
    const auto section = std::find(tokens.begin(), end, kRegisterSectionLine);
    if (section == end)
        return CError(errors::InvalidDcfFile);
    ParseRegDigit({section + 1, tokens.end()}, image);
    return {};
}

CError AutoDetectFileName(const DetectedInputInfo& input, std::wstring& name) {
    constexpr std::uint32_t kNtscHeight = 486;
    const bool ntsc = input.height == kNtscHeight;
    switch (input.kind) {
    case kInputRgb:
        name = DviFileName(input);
        return {};
    case kInputSdi:
        name = CVYXString(L"SDI//SDI_%s.dcf", SizeAndScan(input)).View();
        return {};
    case kInputComposite:
        name = ntsc ? L"SD//NTSC_720x486i.dcf" : L"SD//PAL_720x576i.dcf";
        return {};
    case kInputYc:
        name = ntsc ? L"SD//NTSC_YC_720x486i.dcf" : L"SD//PAL_YC_720x576i.dcf";
        return {};
    default:
        return CError(errors::AutoDetectFoundNoCamera);
    }
}

} // namespace Dcf
