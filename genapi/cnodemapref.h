#pragma once

#include "genapi/inodemap.h"

#include <memory>
#include <string_view>

namespace GenApi {

/// Shares ownership of a node map, or holds none. Without one, `_GetNode`, `_GetNodes` and `_Connect` throw
/// `GenICam::AccessException` "Feature not present (reference not valid)".
class CNodeMapRef {
public:
    explicit CNodeMapRef(GenICam::gcstring deviceName = "Device");

    /// Throws `GenICam::RuntimeException` "Node map already created" when it holds one already.
    void _Attach(std::shared_ptr<INodeMap> nodeMap);

    /// Null when it holds no node map.
    INodeMap* Get() const { return nodeMap_.get(); }
    const GenICam::gcstring& _GetDeviceName() const { return deviceName_; }

    INode* _GetNode(std::string_view name) const;
    const node_vector& _GetNodes() const;
    bool _Connect(IPort* port, std::string_view portName) const;

private:
    INodeMap& Require() const;

    GenICam::gcstring deviceName_;
    std::shared_ptr<INodeMap> nodeMap_;
};

} // namespace GenApi
