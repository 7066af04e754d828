#pragma once

#include "genapi/nodes/enumentrynode.h"

namespace GenApi {

/// An integer whose values have symbols.
class EnumerationNode final : public HoldingNode<std::int64_t>, public IEnumeration {
public:
    using HoldingNode::HoldingNode;

    void Load(NodeReader& reader) override;
    EInterfaceType GetPrincipalInterfaceType() const override { return EInterfaceType::Enumeration; }
    void* QueryInterface(EInterfaceType type) override;

    bool IsNumber() const override { return true; }
    Number ReadNumber() override { return Fetch(); }
    void WriteNumber(Number value, bool verify) override;

    std::int64_t GetIntValue(bool verify, bool ignoreCache) override;
    void SetIntValue(std::int64_t value, bool verify) override { LockedWrite(value, verify); }
    const node_vector& GetEntries() override { return entryNodes_; }
    GenICam::gcstring_vector GetSymbolics() override;
    IEnumEntry* GetEntryByName(std::string_view symbol) override;
    IEnumEntry* GetCurrentEntry(bool verify, bool ignoreCache) override;
    GenICam::gcstring ToString(bool verify, bool ignoreCache) override;
    void FromString(const GenICam::gcstring& text, bool verify) override;

private:
    EnumEntryNode* FindEntry(std::int64_t value) const;
    EnumEntryNode& RequireEntry(std::int64_t value) const;
    void Verify(IEnumEntry& entry) const;

    std::vector<EnumEntryNode*> entries_;
    node_vector entryNodes_;
};

} // namespace GenApi
