#pragma once

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace test {

/// The part of a JSON text at a pointer such as "/0/Name", compact and with apostrophes for quotes. It is "invalid"
/// when the text is not JSON in UTF-8, and "absent" when it has no such part.
inline std::string JsonAt(const std::string& text, const std::string& pointer = {}) {
    rapidjson::Document document;
    constexpr unsigned kStrict = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;
    if (document.Parse<kStrict>(text.c_str()).HasParseError())
        return "invalid";
    const rapidjson::Value* part = rapidjson::Pointer(pointer.c_str()).Get(document);
    if (part == nullptr)
        return "absent";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer writer(buffer);
    part->Accept(writer);
    std::string compact = buffer.GetString();
    std::ranges::replace(compact, '"', '\'');
    return compact;
}

/// A name as `JsonAt` shows it.
inline std::string Quoted(const std::string& name) {
    std::string text = "'";
    for (const char character : name)
        text.append(character == '\\' ? 2 : 1, character);
    return text + "'";
}

} // namespace test
