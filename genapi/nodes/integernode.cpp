#include "genapi/nodes/integernode.h"

#include "genapi/cpointer.h"
#include "genapi/engine/nodereader.h"

namespace GenApi {

void IntegerNode::Load(NodeReader& reader) {
    IntegerBase::Load(reader);
    min_ = reader.OptionalOperand<std::int64_t>("Min");
    max_ = reader.OptionalOperand<std::int64_t>("Max");
    increment_ = reader.OptionalOperand<std::int64_t>("Inc");
    underlying_ = InterfaceCast<IInteger>(ValueSource());
    LoadSelectedFeatures(reader, *this);
}

std::int64_t IntegerNode::GetInc() {
    if (!increment_)
        return underlying_ ? underlying_->GetInc() : 1;
    const auto guard = Lock();
    const std::int64_t increment = increment_->Read();
    if (increment < 1)
        Fail<GenICam::RuntimeException>("has an increment below 1.");
    return increment;
}

std::int64_t IntegerNode::Min() {
    if (min_)
        return min_->Read();
    return underlying_ ? underlying_->GetMin() : IntegerBase::Min();
}

std::int64_t IntegerNode::Max() {
    if (max_)
        return max_->Read();
    return underlying_ ? underlying_->GetMax() : IntegerBase::Max();
}

void IntegerNode::VerifyStep(std::int64_t value, std::int64_t min) {
    const std::int64_t increment = GetInc();
    if ((static_cast<std::uint64_t>(value) - min) % increment != 0)
        Refuse(NumberText(value), Concat("must be ", NumberText(min), " plus a multiple of ", NumberText(increment)));
}

} // namespace GenApi
