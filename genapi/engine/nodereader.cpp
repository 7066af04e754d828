#include "genapi/engine/nodereader.h"

#include "genapi/engine/nodemap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace GenApi {
namespace {

/// Elements that have no bearing on a node's value or access here.
constexpr std::string_view kIgnoredElements[] = {"Extension", "EventID", "pAlias", "pCastAlias", "NumericValue"};

constexpr KeywordEntry<bool> kFlags[] = {{"Yes", true}, {"No", false}};

constexpr KeywordEntry<ERepresentation> kRepresentations[] = {
    {"Linear", ERepresentation::Linear},         {"Logarithmic", ERepresentation::Logarithmic},
    {"Boolean", ERepresentation::Boolean},       {"PureNumber", ERepresentation::PureNumber},
    {"HexNumber", ERepresentation::HexNumber},   {"IPV4Address", ERepresentation::IPV4Address},
    {"MACAddress", ERepresentation::MACAddress},
};

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    if constexpr (std::is_integral_v<T>) {
        return ParseInteger(text);
    } else {
        const auto value = ParseFloat(text);
        return value && !std::isnan(*value) ? value : std::nullopt;
    }
}

} // namespace

NodeReader::NodeReader(const NodeMap& map, Node& node) : map_(map), node_(node) {
    for (const XmlElement& child : node.Element().children)
        remaining_.push_back(&child);
}

const XmlElement* NodeReader::Take(std::string_view name) {
    for (const XmlElement*& element : remaining_) {
        if (element && element->name == name)
            return std::exchange(element, nullptr);
    }
    return nullptr;
}

const XmlElement& NodeReader::TakeRequired(std::string_view name) {
    const XmlElement* element = Take(name);
    if (!element)
        Fail(Concat("has no ", name, "."));
    return *element;
}

std::vector<const XmlElement*> NodeReader::TakeAll(std::string_view name) {
    std::vector<const XmlElement*> elements;
    for (const XmlElement*& element : remaining_) {
        if (element && element->name == name)
            elements.push_back(std::exchange(element, nullptr));
    }
    return elements;
}

void NodeReader::Finish() const {
    for (const XmlElement* element : remaining_) {
        if (element && std::ranges::find(kIgnoredElements, element->name) == std::end(kIgnoredElements))
            Fail(Concat("has the unknown or repeated element ", element->name, "."));
    }
}

GenICam::gcstring NodeReader::Text(std::string_view name, std::string_view fallback) {
    const XmlElement* element = Take(name);
    return element ? element->text : GenICam::gcstring(fallback);
}

bool NodeReader::Flag(std::string_view name) {
    return Keyword(name, kFlags, false);
}

ERepresentation NodeReader::Representation() {
    return Keyword("Representation", kRepresentations, ERepresentation::PureNumber);
}

template <class T>
T NodeReader::Parse(const XmlElement& element) const {
    const auto value = ParseNumber<T>(element.text);
    if (!value)
        FailValue(element);
    return *value;
}

template <class T>
std::optional<T> NodeReader::Literal(std::string_view name) {
    const XmlElement* element = Take(name);
    return element ? std::optional(Parse<T>(*element)) : std::nullopt;
}

template <class T>
std::vector<T> NodeReader::LiteralList(std::string_view name) {
    std::vector<T> values;
    const XmlElement* element = Take(name);
    if (!element)
        return values;
    for (std::string_view rest = element->text; !rest.empty();) {
        const std::string_view item = rest.substr(0, rest.find(';'));
        const auto value = ParseNumber<T>(item);
        if (!value)
            FailValue(*element);
        values.push_back(*value);
        rest.remove_prefix(std::min(item.size() + 1, rest.size()));
    }
    std::ranges::sort(values);
    return values;
}

template <class T>
std::optional<Operand<T>> NodeReader::OptionalOperand(std::string_view name) {
    if (const auto literal = Literal<T>(name))
        return Operand<T>{*literal};
    if (ValueNode* source = NumberSource(Concat("p", name)))
        return Operand<T>{{}, source};
    return std::nullopt;
}

template <class T>
Operand<T> NodeReader::RequiredOperand(std::string_view name) {
    const auto operand = OptionalOperand<T>(name);
    if (!operand)
        Fail(Concat("has neither ", name, " nor p", name, "."));
    return *operand;
}

Node& NodeReader::Resolve(std::string_view name, std::string_view linkName) const {
    Node* node = map_.Find(name);
    if (!node)
        Fail(Concat("names the missing node '", name, "' in ", linkName, "."));
    return *node;
}

ValueNode& NodeReader::NumberSource(const XmlElement& link) {
    ValueNode& source = ResolveAs<ValueNode>(link);
    if (!source.IsNumber())
        FailKind(link);
    node_.AddSource(source);
    return source;
}

ValueNode* NodeReader::NumberSource(std::string_view name) {
    const XmlElement* link = Take(name);
    return link ? &NumberSource(*link) : nullptr;
}

void NodeReader::FailValue(const XmlElement& element) const {
    Fail(Concat("has the invalid ", element.name, " '", element.text, "'."));
}

void NodeReader::FailKind(const XmlElement& link) const {
    Fail(Concat("names '", link.text, "' in ", link.name, ", which is the wrong kind of node."));
}

template std::int64_t NodeReader::Parse(const XmlElement&) const;
template std::optional<std::int64_t> NodeReader::Literal(std::string_view);
template std::vector<std::int64_t> NodeReader::LiteralList(std::string_view);
template std::vector<double> NodeReader::LiteralList(std::string_view);
template std::optional<Operand<std::int64_t>> NodeReader::OptionalOperand(std::string_view);
template std::optional<Operand<double>> NodeReader::OptionalOperand(std::string_view);
template Operand<std::int64_t> NodeReader::RequiredOperand(std::string_view);
template Operand<double> NodeReader::RequiredOperand(std::string_view);

} // namespace GenApi
