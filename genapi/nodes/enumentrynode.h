#pragma once

#include "genapi/engine/valuenode.h"

namespace GenApi {

/// One value of an enumeration. Its symbol is the name of its element.
class EnumEntryNode final : public ValueNode, public IEnumEntry {
public:
    using ValueNode::ValueNode;

    /// Symbols repeat from one enumeration to the next, so the node's name holds both.
    static GenICam::gcstring NameFor(const XmlElement& enumeration, const XmlElement& entry);

    void Load(NodeReader& reader) override;
    EInterfaceType GetPrincipalInterfaceType() const override { return EInterfaceType::EnumEntry; }
    void* QueryInterface(EInterfaceType type) override;

    std::int64_t GetValue() override { return value_; }
    const GenICam::gcstring& GetSymbolic() override { return symbol_; }
    bool IsSelfClearing() override { return selfClearing_; }
    GenICam::gcstring ToString(bool, bool) override { return NumberText(value_); }
    void FromString(const GenICam::gcstring& text, bool verify) override;

private:
    const GenICam::gcstring& PlainName() const override { return symbol_; }

    GenICam::gcstring symbol_;
    std::int64_t value_ = 0;
    bool selfClearing_ = false;
};

} // namespace GenApi
