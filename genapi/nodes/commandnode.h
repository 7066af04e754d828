#pragma once

#include "genapi/engine/valuenode.h"

namespace GenApi {

/// Writes its command value to start an action of the device.
class CommandNode final : public HoldingNode<std::int64_t>, public ICommand {
public:
    using HoldingNode::HoldingNode;

    void Load(NodeReader& reader) override;
    EInterfaceType GetPrincipalInterfaceType() const override { return EInterfaceType::Command; }
    void* QueryInterface(EInterfaceType type) override;

    void Execute(bool verify) override;
    bool IsDone(bool verify) override;
    GenICam::gcstring ToString(bool verify, bool ignoreCache) override;
    void FromString(const GenICam::gcstring& text, bool verify) override;

private:
    Operand<std::int64_t> commandValue_;
};

} // namespace GenApi
