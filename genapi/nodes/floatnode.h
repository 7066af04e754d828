#pragma once

#include "genapi/nodes/numericnode.h"

#include <optional>

namespace GenApi {

/// A float feature. A limit that the description leaves out is that of the float behind `pValue`.
class FloatNode final : public FloatBase<HoldingNode<double>> {
public:
    using FloatBase::FloatBase;

    void Load(NodeReader& reader) override;
    bool HasInc() override { return increment_.has_value(); }
    double GetInc() override;

private:
    double Read() override { return Fetch(); }
    void Write(double value, bool verify) override { Store(value, verify); }
    double Min() override;
    double Max() override;

    std::optional<Operand<double>> min_;
    std::optional<Operand<double>> max_;
    std::optional<Operand<double>> increment_;
    IFloat* underlying_ = nullptr;
};

} // namespace GenApi
