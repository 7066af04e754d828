// The documents, the schema nodes, and which nodes are listed.

#include "driver/frameworkuser/genicam/featurebrowser/nodemapjsonwriter.h"

#include "driver/frameworkuser/genicam/featurebrowser/jsonoutput.h"

#include <algorithm>
#include <iterator>

using namespace GenApi;

namespace {

constexpr char kRoot[] = "Root";

bool IsListed(INode* node, EVisibility level) try {
    return node->GetVisibility() <= level && node->GetName() != kRoot && (node->IsFeature() || CEnumEntryPtr(node));
} catch (const GenICam::GenericException&) {
    return false;
}

} // namespace

NodeMapJsonWriter::NodeMapJsonWriter() = default;

NodeMapJsonWriter::NodeMapJsonWriter(Options options) : options_(std::move(options)) {}

NodeMapJsonWriter::~NodeMapJsonWriter() = default;

std::string NodeMapJsonWriter::Export(const node_vector& nodes, bool pretty) {
    Begin(JsonOutput::kDefaultCapacity, pretty);
    switch (options_.kind) {
    case Kind::Tree:
        WriteTree(nodes);
        break;
    case Kind::Data:
        WriteNodes(nodes);
        break;
    case Kind::Schema:
        WriteSchema(nodes);
        break;
    }
    return json_->Text();
}

std::string NodeMapJsonWriter::ExportDataAndSchema(const std::string& documentName, const std::string& userName,
                                                   const CNodeMapRef& nodeMap) {
    Begin(2 * JsonOutput::kDefaultCapacity, false);
    options_.documentName = documentName;
    options_.userName = userName;
    options_.level = EVisibility::Guru;
    options_.schemaChildren = true;

    const INode* root = nodeMap._GetNode(kRoot);
    {
        const auto document = json_->Object();
        json_->Key("Data");
        WriteNodes(nodeMap._GetNodes());
        json_->Key("Schema");
        WriteSchema(root != nullptr ? root->GetChildren(ELinkType::ctReadingChildren) : node_vector());
    }
    return json_->Text();
}

void NodeMapJsonWriter::Begin(std::size_t capacity, bool pretty) {
    visited_.clear();
    json_ = std::make_unique<JsonOutput>(capacity, pretty);
}

void NodeMapJsonWriter::WriteTree(const node_vector& nodes) {
    const auto document = json_->Array();
    const auto top = json_->Object();
    json_->Member("Name", options_.documentName);
    WriteFullChildren(GetVisibleChildren(nodes, options_.level));
}

void NodeMapJsonWriter::WriteNodes(const node_vector& nodes) {
    const auto document = json_->Object();
    const auto top = json_->Object(options_.documentName);
    const auto records = json_->Object("Nodes");
    for (INode* node : GetVisibleChildren(nodes, options_.level))
        WriteNodeValue(*node);
}

void NodeMapJsonWriter::WriteSchema(const node_vector& nodes) {
    const auto document = json_->Array();
    const auto top = json_->Object();
    json_->Member("Name", options_.documentName);
    json_->Member("UserName", options_.userName);
    WriteSchemaChildren(kRoot, {}, GetVisibleChildren(nodes, options_.level));
}

bool NodeMapJsonWriter::IsSelectedFeature(const INode& node) {
    return !node.IsSelector() && !node.GetSelectingFeatures().empty();
}

bool NodeMapJsonWriter::InsertVisited(const std::string& parentPath, const INode& node) {
    return visited_[parentPath].insert(node.GetName()).second;
}

void NodeMapJsonWriter::WriteSchemaNode(const std::string& parentPath, const std::string& selectingName, INode& node) {
    const bool waitsForSelector = selectingName.empty() && IsSelectedFeature(node) &&
                                  node.GetPrincipalInterfaceType() != EInterfaceType::EnumEntry;
    if (waitsForSelector || !InsertVisited(parentPath, node))
        return;

    const auto record = json_->Object();
    json_->Member("Name", ReadText(node, &INode::GetName));
    json_->Member("DisplayName", ReadText(node, &INode::GetDisplayName));
    if (options_.schemaChildren)
        WriteGuarded(node, [&] { WriteSchemaBranches(parentPath, node); });
}

void NodeMapJsonWriter::WriteSchemaBranches(const std::string& parentPath, INode& node) {
    const EInterfaceType type = node.GetPrincipalInterfaceType();
    if (type == EInterfaceType::Category)
        return WriteSchemaChildren(node.GetName(), {}, GetNestedNodes(node));

    const std::string selectingName = node.IsSelector() ? node.GetName() : std::string();
    if (type == EInterfaceType::Enumeration) {
        const node_vector entries = GetVisibleEntries(node);
        const auto list = json_->Array("ValidValuesList");
        for (INode* entry : entries)
            WriteSchemaNode(parentPath, selectingName, *entry);
    }
    if (type == EInterfaceType::Enumeration || type == EInterfaceType::Integer)
        WriteSchemaChildren(parentPath, selectingName, GetNestedNodes(node));
}

void NodeMapJsonWriter::WriteSchemaChildren(const std::string& parentPath, const std::string& selectingName,
                                            const node_vector& nodes) {
    if (nodes.empty())
        return;
    const auto children = json_->Array("Children");
    for (INode* node : nodes)
        WriteSchemaNode(parentPath, selectingName, *node);
}

node_vector NodeMapJsonWriter::GetVisibleChildren(const node_vector& nodes, EVisibility level) {
    node_vector listed;
    std::ranges::copy_if(nodes, std::back_inserter(listed), [level](INode* node) { return IsListed(node, level); });
    return listed;
}

node_vector NodeMapJsonWriter::GetVisibleFeatures(const value_vector& features, EVisibility level) {
    node_vector listed;
    for (IValue* feature : features) {
        if (INode* node = feature->GetNode(); node->IsFeature() && node->GetVisibility() <= level)
            listed.push_back(node);
    }
    return listed;
}

node_vector NodeMapJsonWriter::GetNestedNodes(INode& node) {
    if (node.GetPrincipalInterfaceType() == EInterfaceType::Category)
        return GetVisibleChildren(node.GetChildren(ELinkType::ctReadingChildren), kNestedLevel);
    return GetVisibleFeatures(node.GetSelectedFeatures(), kNestedLevel);
}

node_vector NodeMapJsonWriter::GetVisibleEntries(INode& enumeration) {
    return GetVisibleChildren(CEnumerationPtr(&enumeration)->GetEntries(), kNestedLevel);
}

std::string NodeMapJsonWriter::ReadText(INode& node, const GenICam::gcstring& (INode::*text)() const) {
    return ReadOr<std::string>(node, {}, [&] { return (node.*text)(); });
}

void NodeMapJsonWriter::EnterError(const INode& node, const GenICam::GenericException& exception) try {
    errors_.try_emplace(node.GetName(), exception.GetDescription());
} catch (const GenICam::GenericException&) {
    errors_.try_emplace({}, exception.GetDescription());
}
