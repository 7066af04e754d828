#pragma once

#include "genapi/nodes/numericnode.h"

namespace GenApi {

/// A register of 1 to 8 bytes that holds an integer.
class IntRegNode final : public IntegerBase<RegisterNode> {
public:
    using IntegerBase::IntegerBase;

    void Load(NodeReader& reader) override;

private:
    std::int64_t Read() override;
    void Write(std::int64_t value, bool) override { WriteBits(value); }
    std::int64_t Min() override;
    std::int64_t Max() override;

    bool signed_ = false;
    /// How many bits the register is short of 64.
    int missingBits_ = 0;
};

} // namespace GenApi
