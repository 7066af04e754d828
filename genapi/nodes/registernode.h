#pragma once

#include "genapi/engine/valuenode.h"

#include <span>

namespace GenApi {

class PortNode;

/// Bytes at an address of a port. The address is the sum of all `Address` and `pAddress` elements.
class RegisterNode : public ValueNode, public IRegister {
public:
    using ValueNode::ValueNode;

    void Load(NodeReader& reader) override;
    EInterfaceType GetPrincipalInterfaceType() const override { return EInterfaceType::Register; }
    void* QueryInterface(EInterfaceType type) override;
    ECachingMode GetCachingMode() const final { return cachingMode_; }

    void Get(std::uint8_t* buffer, std::int64_t length, bool verify, bool ignoreCache) final;
    void Set(const std::uint8_t* buffer, std::int64_t length, bool verify) final;
    std::int64_t GetLength() final { return length_; }
    std::int64_t GetAddress() final;

    /// "0x" and two digits for each byte, in the order of their addresses.
    GenICam::gcstring ToString(bool verify, bool ignoreCache) override;
    void FromString(const GenICam::gcstring& text, bool verify) override;

protected:
    /// For a register that holds a number of up to 64 bits.
    void LoadByteOrder(NodeReader& reader);
    std::uint64_t ReadBits();
    void WriteBits(std::uint64_t bits);

private:
    EAccessMode OwnAccess() const final;
    std::int64_t Address() const;
    void ReadBytes(std::span<std::uint8_t> bytes);
    void WriteBytes(std::span<const std::uint8_t> bytes);

    PortNode* port_ = nullptr;
    std::uint64_t baseAddress_ = 0;
    std::vector<ValueNode*> addressSources_;
    std::int64_t length_ = 0;
    EAccessMode access_ = EAccessMode::RO;
    ECachingMode cachingMode_ = ECachingMode::WriteThrough;
    bool bigEndian_ = false;
};

} // namespace GenApi
