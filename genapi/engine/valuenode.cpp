#include "genapi/engine/valuenode.h"

#include "genapi/engine/nodereader.h"

#include <cmath>

namespace GenApi {

void* ValueNode::QueryInterface(EInterfaceType type) {
    return type == EInterfaceType::Value ? static_cast<IValue*>(this) : nullptr;
}

Number ValueNode::ReadNumber() {
    Fail<GenICam::LogicalErrorException>("cannot be read as a number.");
}

void ValueNode::WriteNumber(Number, bool) {
    Fail<GenICam::LogicalErrorException>("cannot be written as a number.");
}

void ValueNode::LockedWrite(Number value, bool verify) {
    const auto guard = Lock();
    RequireWritable();
    WriteNumber(value, verify);
}

void ValueNode::Refuse(std::string_view value, std::string_view reason) const {
    Fail<GenICam::InvalidValueException>(Concat("cannot have the value '", value, "': it ", reason, "."));
}

std::int64_t ValueNode::Round(double value) const {
    constexpr double kIntegerEnd = 0x1p63;
    if (!(value >= -kIntegerEnd && value < kIntegerEnd))
        Refuse(NumberText(value), "does not fit an integer");
    return std::llround(value);
}

template <class T>
void HoldingNode<T>::Load(NodeReader& reader) {
    ValueNode::Load(reader);
    value_ = reader.RequiredOperand<T>("Value");
}

template <class T>
void HoldingNode<T>::Store(T value, bool verify) {
    if (value_.source) {
        value_.source->WriteNumber(value, verify);
    } else {
        value_.literal = value;
        NoteChange();
    }
}

template class HoldingNode<std::int64_t>;
template class HoldingNode<double>;

} // namespace GenApi
