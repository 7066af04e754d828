#include "driver/frameworkuser/genicam/featurebrowser/jsonoutput.h"

#include "driver/frameworkuser/genicam/featurebrowser/utf8text.h"

#include <algorithm>
#include <cmath>
#include <limits>

JsonOutput::Scope::Scope(JsonOutput& output, rapidjson::Type type)
    : output_(output), isObject_(type == rapidjson::kObjectType) {
    isObject_ ? output_.Writer().StartObject() : output_.Writer().StartArray();
}

JsonOutput::Scope::~Scope() {
    isObject_ ? output_.Writer().EndObject() : output_.Writer().EndArray();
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
    Writer().String(characters, static_cast<rapidjson::SizeType>(text.size()));
}

void JsonOutput::Value(std::nullptr_t) {
    Writer().Null();
}

void JsonOutput::Value(bool truth) {
    Writer().Bool(truth);
}

void JsonOutput::Value(std::int64_t number) {
    Writer().Int64(number);
}

void JsonOutput::Value(double number) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const double finite = std::isnan(number) ? 0.0 : std::clamp(number, -kLargest, kLargest);
    Writer().Double(finite);
}
