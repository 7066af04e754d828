#include "genapi/nodes/numbertext.h"

#include "genapi/formats/text.h"

#include <array>
#include <charconv>
#include <limits>

namespace GenApi {
namespace {

/// How a network address is written: its bytes from the highest down, with separators between them.
struct AddressForm {
    int bytes;
    char separator;
    int base;
};

std::optional<AddressForm> AddressFormOf(ERepresentation representation) {
    if (representation == ERepresentation::IPV4Address)
        return AddressForm{4, '.', 10};
    if (representation == ERepresentation::MACAddress)
        return AddressForm{6, ':', 16};
    return std::nullopt;
}

GenICam::gcstring FormatAddress(std::uint64_t value, const AddressForm& form) {
    GenICam::gcstring text;
    for (int index = form.bytes - 1; index >= 0; --index) {
        const unsigned byte = (value >> (8 * index)) & 0xFF;
        // The leading 1 keeps both hexadecimal digits.
        text += form.base == 10 ? std::to_string(byte) : HexText(0x100 + byte).substr(3);
        if (index > 0)
            text += form.separator;
    }
    return text;
}

std::optional<std::int64_t> ParseAddress(std::string_view text, const AddressForm& form) {
    std::int64_t value = 0;
    const char* next = text.data();
    const char* end = next + text.size();
    for (int index = 0; index < form.bytes; ++index) {
        if (index > 0 && (next == end || *next++ != form.separator))
            return std::nullopt;
        std::uint8_t byte = 0;
        const auto result = std::from_chars(next, end, byte, form.base);
        if (result.ec != std::errc())
            return std::nullopt;
        value = value << 8 | byte;
        next = result.ptr;
    }
    return next == end ? std::optional(value) : std::nullopt;
}

} // namespace

GenICam::gcstring FormatInteger(std::int64_t value, ERepresentation representation) {
    if (const auto form = AddressFormOf(representation))
        return FormatAddress(value, *form);
    return representation == ERepresentation::HexNumber ? HexText(value) : NumberText(value);
}

GenICam::gcstring FormatFloat(double value, EDisplayNotation notation, int precision) {
    std::chars_format format = std::chars_format::general;
    if (notation == EDisplayNotation::Fixed)
        format = std::chars_format::fixed;
    else if (notation == EDisplayNotation::Scientific)
        format = std::chars_format::scientific;
    std::array<char, std::numeric_limits<double>::max_exponent10 + kMaxDisplayPrecision + sizeof "-0."> text;
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value, format, precision).ptr};
}

std::optional<std::int64_t> ParseInteger(std::string_view text, ERepresentation representation) {
    const auto number = ParseInteger(text);
    const auto form = AddressFormOf(representation);
    return !number && form ? ParseAddress(Trim(text), *form) : number;
}

std::optional<bool> ParseTruth(std::string_view text) {
    text = Trim(text);
    if (text == "1" || text == "true" || text == "True")
        return true;
    if (text == "0" || text == "false" || text == "False")
        return false;
    return std::nullopt;
}

} // namespace GenApi
