#pragma once

#include "genapi/nodes/numericnode.h"

namespace GenApi {

/// A register of 4 or 8 bytes that holds an IEEE 754 number.
class FloatRegNode final : public FloatBase<RegisterNode> {
public:
    using FloatBase::FloatBase;

    void Load(NodeReader& reader) override;

private:
    double Read() override;
    void Write(double value, bool verify) override;
    double Min() override { return -Max(); }
    double Max() override;

    bool IsSingle() { return GetLength() == sizeof(float); }
};

} // namespace GenApi
