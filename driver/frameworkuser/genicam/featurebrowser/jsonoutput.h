#pragma once

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// One JSON text under construction. Whatever it is given, the result is valid JSON in valid UTF-8.
class JsonOutput {
public:
    static constexpr std::size_t kDefaultCapacity = 0x100000;

    /// An open object or array. It closes at the end of its scope, also when an exception ends that.
    class [[nodiscard]] Scope {
    public:
        Scope(JsonOutput& output, rapidjson::Type type);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        JsonOutput& output_;
        const bool isObject_;
    };

    /// The capacity is reserved, not filled. A pretty writer is reached through the compact one's interface, whose
    /// calls are not virtual, so its text is compact too.
    explicit JsonOutput(std::size_t capacity = kDefaultCapacity, bool pretty = false);

    Scope Object() { return {*this, rapidjson::kObjectType}; }
    Scope Array() { return {*this, rapidjson::kArrayType}; }
    /// The same as a member of the open object.
    Scope Object(std::string_view key);
    Scope Array(std::string_view key);

    void Key(std::string_view key) { Value(key); }
    void Value(std::string_view text);
    void Value(const char* text) { Value(std::string_view(text)); }
    void Value(std::nullptr_t);
    void Value(bool truth);
    void Value(std::int64_t number);
    void Value(std::uint8_t byte) { Value(std::int64_t{byte}); }
    /// JSON has neither infinities nor NaN: they become the largest number of their sign, and 0.
    void Value(double number);

    template <typename T>
    void Value(const std::optional<T>& value) {
        value ? Value(*value) : Value(nullptr);
    }

    template <typename T>
    void Value(const std::vector<T>& elements) {
        const Scope array = Array();
        for (const T& element : elements)
            Value(element);
    }

    /// The value is worked out before the key is written, so one that throws leaves no key behind.
    void Member(std::string_view key, const auto& value) {
        Key(key);
        Value(value);
    }

    std::string Text() const { return {buffer_.GetString(), buffer_.GetSize()}; }

private:
    using Compact = rapidjson::Writer<rapidjson::StringBuffer>;
    using Pretty = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    Compact& Writer() {
        return std::visit([](auto& writer) -> Compact& { return writer; }, writer_);
    }

    rapidjson::StringBuffer buffer_;
    std::variant<Compact, Pretty> writer_;
};
