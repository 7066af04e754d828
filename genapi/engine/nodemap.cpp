#include "genapi/engine/nodemap.h"

#include "genapi/cpointer.h"
#include "genapi/engine/linkcheck.h"
#include "genapi/engine/nodereader.h"
#include "genapi/nodes/booleannode.h"
#include "genapi/nodes/categorynode.h"
#include "genapi/nodes/commandnode.h"
#include "genapi/nodes/enumerationnode.h"
#include "genapi/nodes/floatnode.h"
#include "genapi/nodes/floatregnode.h"
#include "genapi/nodes/integernode.h"
#include "genapi/nodes/intregnode.h"
#include "genapi/nodes/intswissknifenode.h"
#include "genapi/nodes/portnode.h"
#include "genapi/nodes/stringnode.h"
#include "genapi/nodes/stringregnode.h"

#include <algorithm>
#include <utility>

namespace GenApi {
namespace {

constexpr std::size_t kMaxNameLength = 256;

template <class Kind>
std::unique_ptr<Node> Make(NodeMap& map, const XmlElement& element, GenICam::gcstring name) {
    return std::make_unique<Kind>(map, element, std::move(name));
}

constexpr KeywordEntry<decltype(&Make<PortNode>)> kNodeKinds[] = {
    {"Boolean", Make<BooleanNode>},
    {"Category", Make<CategoryNode>},
    {"Command", Make<CommandNode>},
    {"Enumeration", Make<EnumerationNode>},
    {"Float", Make<FloatNode>},
    {"FloatReg", Make<FloatRegNode>},
    {"Integer", Make<IntegerNode>},
    {"IntReg", Make<IntRegNode>},
    {"IntSwissKnife", Make<IntSwissKnifeNode>},
    {"Port", Make<PortNode>},
    {"Register", Make<RegisterNode>},
    {"String", Make<StringNode>},
    {"StringReg", Make<StringRegNode>},
};

std::unique_ptr<Node> MakeNode(NodeMap& map, const XmlElement& element) {
    for (const auto& kind : kNodeKinds) {
        if (kind.text == element.name)
            return kind.value(map, element, element.RequiredAttribute("Name"));
    }
    element.Fail("is of an unknown node kind.");
}

std::uint16_t VersionNumber(const XmlElement& root, std::string_view attribute) {
    const auto number = ParseInteger(root.RequiredAttribute(attribute));
    if (!number || !std::in_range<std::uint16_t>(*number))
        root.Fail(Concat("has an invalid ", attribute, "."));
    return static_cast<std::uint16_t>(*number);
}

void MarkFeatures(INode& node) {
    if (node.IsFeature())
        return;
    static_cast<Node&>(node).MarkAsFeature();
    if (const CCategoryPtr category = &node) {
        for (IValue* feature : category->GetFeatures())
            MarkFeatures(*feature->GetNode());
    }
}

} // namespace

NodeMap::NodeMap(XmlElement description, GenICam::gcstring deviceName)
    : description_(std::move(description)), deviceName_(std::move(deviceName)) {
    if (description_.name != "RegisterDescription")
        description_.Fail("is not the root element of a description.");
    if (VersionNumber(description_, "SchemaMajorVersion") != 1)
        description_.Fail("has an unknown schema version.");
    version_ = {VersionNumber(description_, "MajorVersion"), VersionNumber(description_, "MinorVersion"),
                VersionNumber(description_, "SubMinorVersion")};

    CreateNodes(description_);
    for (const auto& node : nodes_) {
        NodeReader reader(*this, *node);
        node->Load(reader);
        reader.Finish();
    }
    CheckLinks(nodeList_);
    if (Node* root = Find("Root"))
        MarkFeatures(*root);
}

void NodeMap::CreateNodes(const XmlElement& parent) {
    for (const XmlElement& element : parent.children) {
        if (element.name == "Group") {
            CreateNodes(element);
            continue;
        }
        Add(MakeNode(*this, element));
        for (const XmlElement& child : element.children) {
            if (child.name == "EnumEntry")
                Add(Make<EnumEntryNode>(*this, child, EnumEntryNode::NameFor(element, child)));
        }
    }
}

void NodeMap::Add(std::unique_ptr<Node> node) {
    if (node->GetName().size() > kMaxNameLength)
        node->Element().Fail("has too long a name.");
    if (!nodesByName_.emplace(node->GetName(), node.get()).second)
        node->Element().Fail("is defined twice.");
    nodeList_.push_back(node.get());
    nodes_.push_back(std::move(node));
}

Node* NodeMap::Find(std::string_view name) const {
    const auto found = nodesByName_.find(name);
    return found == nodesByName_.end() ? nullptr : found->second;
}

bool NodeMap::Connect(IPort* port, std::string_view portName) {
    auto* node = dynamic_cast<PortNode*>(Find(portName));
    if (!node)
        return false;
    const std::lock_guard guard(lock_);
    node->Connect(port);
    return true;
}

void NodeMap::Poll(std::int64_t elapsedMilliseconds) {
    const std::lock_guard guard(lock_);
    for (const auto& node : nodes_)
        node->Poll(elapsedMilliseconds);
}

} // namespace GenApi
