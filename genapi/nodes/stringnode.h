#pragma once

#include "genapi/engine/valuenode.h"

namespace GenApi {

/// A text feature, which keeps its text itself (`Value`) or in another text node (`pValue`).
class StringNode final : public ValueNode, public IString {
public:
    using ValueNode::ValueNode;

    void Load(NodeReader& reader) override;
    EInterfaceType GetPrincipalInterfaceType() const override { return EInterfaceType::String; }
    void* QueryInterface(EInterfaceType type) override;

    GenICam::gcstring GetValue(bool verify, bool ignoreCache) override;
    void SetValue(const GenICam::gcstring& value, bool verify) override;
    GenICam::gcstring ToString(bool verify, bool ignoreCache) override { return GetValue(verify, ignoreCache); }
    void FromString(const GenICam::gcstring& text, bool verify) override { SetValue(text, verify); }

private:
    EAccessMode OwnAccess() const override { return source_ ? source_->GetAccessMode() : EAccessMode::RW; }

    IString* source_ = nullptr;
    GenICam::gcstring value_;
};

} // namespace GenApi
