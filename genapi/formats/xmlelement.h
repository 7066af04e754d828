#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GenApi {

inline constexpr std::size_t kMaxXmlSize = 16 << 20;

/// An element of a parsed document. Names are local names, and the text is trimmed.
struct XmlElement {
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;
    unsigned line = 0;

    /// Empty when the element has no such attribute.
    const std::string& Attribute(std::string_view key) const;

    /// Throws when the attribute is missing or empty.
    const std::string& RequiredAttribute(std::string_view key) const;

    /// Throws `GenICam::RuntimeException` with this element as the place of the problem.
    [[noreturn]] void Fail(std::string_view problem) const;
};

/// The root element of a UTF-8 document. Throws `GenICam::RuntimeException` when the document is malformed, has a
/// document type, or is unreasonably large or deep.
XmlElement ParseXml(std::string_view document);

} // namespace GenApi
