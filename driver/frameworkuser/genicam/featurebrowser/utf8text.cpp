#include "driver/frameworkuser/genicam/featurebrowser/utf8text.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>

namespace {

/// The length of the character that the text begins with; 0 when that is not UTF-8.
std::size_t CharacterLength(std::string_view text) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    unsigned codePoint = 0;
    return rapidjson::UTF8<>::Decode(stream, &codePoint) ? stream.Tell() : 0;
}

/// How many bytes at the start of the text are UTF-8.
std::size_t ValidLength(std::string_view text) {
    std::size_t valid = 0;
    while (valid < text.size()) {
        const std::size_t length = CharacterLength(text.substr(valid));
        if (length == 0)
            break;
        valid += length;
    }
    return valid;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    return ValidLength(text) == text.size();
}

std::string ToValidUtf8(std::string_view text) {
    constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
    std::string result;
    for (;;) {
        const std::size_t valid = ValidLength(text);
        result += text.substr(0, valid);
        if (valid == text.size())
            return result;
        result += kReplacementCharacter;
        text.remove_prefix(valid + 1);
    }
}
