#pragma once

#include "genapi/engine/valuenode.h"

#include <optional>

namespace GenApi {

template <class T>
struct KeywordEntry {
    std::string_view text;
    T value;
};

inline constexpr KeywordEntry<EAccessMode> kAccessModes[] = {
    {"RO", EAccessMode::RO}, {"WO", EAccessMode::WO}, {"RW", EAccessMode::RW}};

inline constexpr KeywordEntry<EVisibility> kVisibilities[] = {{"Beginner", EVisibility::Beginner},
                                                              {"Expert", EVisibility::Expert},
                                                              {"Guru", EVisibility::Guru},
                                                              {"Invisible", EVisibility::Invisible}};

/// Hands the child elements of a node's XML element to the node while it loads, and resolves its references. A fault
/// throws `GenICam::RuntimeException` with the line and the name of the node.
class NodeReader {
public:
    NodeReader(const NodeMap& map, Node& node);

    /// The first element of that name, or null.
    const XmlElement* Take(std::string_view name);
    const XmlElement& TakeRequired(std::string_view name);
    std::vector<const XmlElement*> TakeAll(std::string_view name);

    /// Fails for an element that the node has not taken: to ignore one could silently change what the node means.
    void Finish() const;

    GenICam::gcstring Text(std::string_view name, std::string_view fallback = {});
    bool Flag(std::string_view name);
    ERepresentation Representation();

    template <class T, std::size_t Size>
    T Keyword(std::string_view name, const KeywordEntry<T> (&keywords)[Size], T fallback) {
        const XmlElement* element = Take(name);
        if (!element)
            return fallback;
        for (const auto& keyword : keywords) {
            if (keyword.text == element->text)
                return keyword.value;
        }
        FailValue(*element);
    }

    // T is std::int64_t or double.
    template <class T>
    T Parse(const XmlElement& element) const;
    template <class T>
    std::optional<T> Literal(std::string_view name);
    /// The numbers between the semicolons of the element, sorted.
    template <class T>
    std::vector<T> LiteralList(std::string_view name);
    /// From the element `name`, or from the node that "p" + `name` names.
    template <class T>
    std::optional<Operand<T>> OptionalOperand(std::string_view name);
    template <class T>
    Operand<T> RequiredOperand(std::string_view name);

    Node& Resolve(std::string_view name, std::string_view linkName) const;
    Node& Resolve(const XmlElement& link) const { return Resolve(link.text, link.name); }

    template <class Kind>
    Kind& ResolveAs(const XmlElement& link) const {
        auto* node = dynamic_cast<Kind*>(&Resolve(link));
        if (!node)
            FailKind(link);
        return *node;
    }

    /// These resolve a link to a numeric node and make it a source of the loading node.
    ValueNode& NumberSource(const XmlElement& link);
    ValueNode* NumberSource(std::string_view name);

    [[noreturn]] void Fail(std::string_view problem) const { node_.Element().Fail(problem); }

private:
    [[noreturn]] void FailValue(const XmlElement& element) const;
    [[noreturn]] void FailKind(const XmlElement& link) const;

    const NodeMap& map_;
    Node& node_;
    /// The child elements, with null in place of those taken.
    std::vector<const XmlElement*> remaining_;
};

} // namespace GenApi
