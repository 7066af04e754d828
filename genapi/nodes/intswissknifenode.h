#pragma once

#include "genapi/engine/formula.h"
#include "genapi/nodes/numericnode.h"

namespace GenApi {

/// A read-only integer that a formula computes from other nodes (`pVariable`) and named numbers (`Constant`).
class IntSwissKnifeNode final : public IntegerBase<ValueNode>, private Formula::Variables {
public:
    using IntegerBase::IntegerBase;

    void Load(NodeReader& reader) override;

private:
    std::int64_t Read() override;
    void Write(std::int64_t value, bool verify) override;
    std::int64_t ReadVariable(std::size_t index) override { return variables_[index].Read(); }

    std::vector<Operand<std::int64_t>> variables_;
    Formula formula_;
};

} // namespace GenApi
