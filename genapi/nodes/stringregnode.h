#pragma once

#include "genapi/nodes/registernode.h"

namespace GenApi {

/// A register that holds a text, padded with zeros. A text that fills the register has no terminator.
class StringRegNode final : public RegisterNode, public IString {
public:
    using RegisterNode::RegisterNode;

    EInterfaceType GetPrincipalInterfaceType() const override { return EInterfaceType::String; }
    void* QueryInterface(EInterfaceType type) override;

    GenICam::gcstring GetValue(bool verify, bool ignoreCache) override;
    void SetValue(const GenICam::gcstring& value, bool verify) override;
    GenICam::gcstring ToString(bool verify, bool ignoreCache) override { return GetValue(verify, ignoreCache); }
    void FromString(const GenICam::gcstring& text, bool verify) override { SetValue(text, verify); }
};

} // namespace GenApi
