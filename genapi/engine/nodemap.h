#pragma once

#include "genapi/engine/node.h"

#include <memory>
#include <unordered_map>

namespace GenApi {

/// Owns a parsed description and the nodes made from it.
class NodeMap final : public INodeMap {
public:
    /// Throws `GenICam::RuntimeException` for a description that the engine cannot serve.
    NodeMap(XmlElement description, GenICam::gcstring deviceName);

    INode* GetNode(std::string_view name) const override { return Find(name); }
    const node_vector& GetNodes() const override { return nodeList_; }
    const GenICam::gcstring& GetDeviceName() const override { return deviceName_; }
    bool Connect(IPort* port, std::string_view portName) override;
    void Poll(std::int64_t elapsedMilliseconds) override;
    NodeMapLock& GetLock() const override { return lock_; }

    const GenICam::gcstring& GetModelName() const override { return description_.Attribute("ModelName"); }
    const GenICam::gcstring& GetVendorName() const override { return description_.Attribute("VendorName"); }
    const GenICam::gcstring& GetToolTip() const override { return description_.Attribute("ToolTip"); }
    const GenICam::gcstring& GetProductGuid() const override { return description_.Attribute("ProductGuid"); }
    const GenICam::gcstring& GetVersionGuid() const override { return description_.Attribute("VersionGuid"); }
    DeviceVersion GetDeviceVersion() const override { return version_; }

    Node* Find(std::string_view name) const;

private:
    void CreateNodes(const XmlElement& parent);
    void Add(std::unique_ptr<Node> node);

    const XmlElement description_;
    const GenICam::gcstring deviceName_;
    DeviceVersion version_;
    mutable NodeMapLock lock_;
    std::vector<std::unique_ptr<Node>> nodes_;
    node_vector nodeList_;
    /// The keys are the nodes' own names.
    std::unordered_map<std::string_view, Node*> nodesByName_;
};

} // namespace GenApi
