#pragma once

#include "genapi/nodes/numericnode.h"

#include <optional>

namespace GenApi {

/// An integer feature. A limit that the description leaves out is that of the integer behind `pValue`.
class IntegerNode final : public IntegerBase<HoldingNode<std::int64_t>> {
public:
    using IntegerBase::IntegerBase;

    void Load(NodeReader& reader) override;
    std::int64_t GetInc() override;

private:
    std::int64_t Read() override { return Fetch(); }
    void Write(std::int64_t value, bool verify) override { Store(value, verify); }
    std::int64_t Min() override;
    std::int64_t Max() override;
    void VerifyStep(std::int64_t value, std::int64_t min) override;

    std::optional<Operand<std::int64_t>> min_;
    std::optional<Operand<std::int64_t>> max_;
    std::optional<Operand<std::int64_t>> increment_;
    IInteger* underlying_ = nullptr;
};

} // namespace GenApi
