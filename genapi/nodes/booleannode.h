#pragma once

#include "genapi/engine/valuenode.h"

namespace GenApi {

/// A truth value on top of an integer, which is `OnValue` or `OffValue`.
class BooleanNode final : public HoldingNode<std::int64_t>, public IBoolean {
public:
    using HoldingNode::HoldingNode;

    void Load(NodeReader& reader) override;
    EInterfaceType GetPrincipalInterfaceType() const override { return EInterfaceType::Boolean; }
    void* QueryInterface(EInterfaceType type) override;

    bool IsNumber() const override { return true; }
    Number ReadNumber() override;
    void WriteNumber(Number value, bool verify) override;

    bool GetValue(bool verify, bool ignoreCache) override;
    void SetValue(bool value, bool verify) override { LockedWrite(std::int64_t{value}, verify); }
    GenICam::gcstring ToString(bool verify, bool ignoreCache) override;
    void FromString(const GenICam::gcstring& text, bool verify) override;

private:
    std::int64_t onValue_ = 1;
    std::int64_t offValue_ = 0;
};

} // namespace GenApi
