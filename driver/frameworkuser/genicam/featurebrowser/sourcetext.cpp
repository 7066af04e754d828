#include "driver/frameworkuser/genicam/featurebrowser/sourcetext.h"

#include "foundation/textconversion.h"

namespace {

std::string Escaped(unsigned char character) {
    constexpr unsigned char kDelete = 0x7F;
    const auto octalDigit = [character](int shift) { return static_cast<char>('0' + (character >> shift & 7)); };
    switch (character) {
    case '"':
    case '\\':
        return {'\\', static_cast<char>(character)};
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        // Unlike a hexadecimal escape, an octal one does not swallow the digits that follow it.
        if (character < ' ' || character == kDelete)
            return {'\\', octalDigit(6), octalDigit(3), octalDigit(0)};
        return {static_cast<char>(character)};
    }
}

} // namespace

std::string TextLiteral(std::string_view text) {
    std::string literal = "VYX_TEXT(\"";
    for (const char character : text)
        literal += Escaped(character);
    return literal + "\")";
}

std::string BytesLiteral(std::span<const std::uint8_t> bytes) {
    std::string list;
    for (const std::uint8_t byte : bytes)
        list += (list.empty() ? "" : ", ") + std::to_string(byte);
    return "{ " + list + " }";
}

std::string Comment(std::string_view text) {
    std::string lines;
    for (const std::string& line : SplitString(std::string(text), "\r\n")) {
        // A backslash at the end would draw the next line of code into the comment.
        lines += (lines.empty() ? "" : "\n// ") + line.substr(0, line.find_last_not_of("\\ \t") + 1);
    }
    return "// " + lines;
}
