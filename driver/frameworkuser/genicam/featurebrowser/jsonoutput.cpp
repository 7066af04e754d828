#include "driver/frameworkuser/genicam/featurebrowser/jsonoutput.h"

#include "driver/frameworkuser/genicam/featurebrowser/utf8text.h"

#include <algorithm>
#include <cmath>
#include <limits>

JsonOutput::Scope::Scope(JsonOutput& output, rapidjson::Type type)
    : output_(output), isObject_(type == rapidjson::kObjectType) {
    std::visit([&](auto& writer) { isObject_ ? writer.StartObject() : writer.StartArray(); }, output_.writer_);
}

JsonOutput::Scope::~Scope() {
    std::visit([&](auto& writer) { isObject_ ? writer.EndObject() : writer.EndArray(); }, output_.writer_);
}

JsonOutput::JsonOutput(std::size_t capacity, bool pretty)
    : buffer_(nullptr, capacity), writer_(std::in_place_type<Compact>, buffer_) {
    if (pretty)
        writer_.emplace<Pretty>(buffer_);
}

JsonOutput::Scope JsonOutput::Object(std::string_view key) {
    Key(key);
    return Object();
}

JsonOutput::Scope JsonOutput::Array(std::string_view key) {
    Key(key);
    return Array();
}

void JsonOutput::Value(std::string_view text) {
    if (!IsValidUtf8(text))
        return Value(ToValidUtf8(text));
    const char* characters = text.empty() ? "" : text.data();
    std::visit([&](auto& writer) { writer.String(characters, text.size()); }, writer_);
}

void JsonOutput::Value(std::nullptr_t) {
    std::visit([](auto& writer) { writer.Null(); }, writer_);
}

void JsonOutput::Value(bool truth) {
    std::visit([&](auto& writer) { writer.Bool(truth); }, writer_);
}

void JsonOutput::Value(std::int64_t number) {
    std::visit([&](auto& writer) { writer.Int64(number); }, writer_);
}

void JsonOutput::Value(double number) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const double finite = std::isnan(number) ? 0.0 : std::clamp(number, -kLargest, kLargest);
    std::visit([&](auto& writer) { writer.Double(finite); }, writer_);
}
