#pragma once

#include "genapi/engine/node.h"

namespace GenApi {

/// Where registers meet the `IPort` of the node map's owner. It is not available until that is connected.
class PortNode final : public Node {
public:
    using Node::Node;

    EInterfaceType GetPrincipalInterfaceType() const override { return EInterfaceType::Port; }

    void Connect(IPort* port) { port_ = port; }

    IPort& Port() const {
        if (!port_)
            Fail<GenICam::AccessException>("is not connected.");
        return *port_;
    }

private:
    EAccessMode OwnAccess() const override { return port_ ? port_->GetAccessMode() : EAccessMode::NA; }

    IPort* port_ = nullptr;
};

} // namespace GenApi
