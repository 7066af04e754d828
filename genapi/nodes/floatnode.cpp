#include "genapi/nodes/floatnode.h"

#include "genapi/cpointer.h"
#include "genapi/engine/nodereader.h"

namespace GenApi {

void FloatNode::Load(NodeReader& reader) {
    FloatBase::Load(reader);
    min_ = reader.OptionalOperand<double>("Min");
    max_ = reader.OptionalOperand<double>("Max");
    increment_ = reader.OptionalOperand<double>("Inc");
    underlying_ = InterfaceCast<IFloat>(ValueSource());
}

double FloatNode::GetInc() {
    const auto guard = Lock();
    return increment_ ? increment_->Read() : FloatBase::GetInc();
}

double FloatNode::Min() {
    if (min_)
        return min_->Read();
    return underlying_ ? underlying_->GetMin() : FloatBase::Min();
}

double FloatNode::Max() {
    if (max_)
        return max_->Read();
    return underlying_ ? underlying_->GetMax() : FloatBase::Max();
}

} // namespace GenApi
