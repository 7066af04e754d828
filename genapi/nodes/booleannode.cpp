#include "genapi/nodes/booleannode.h"

#include "genapi/engine/nodereader.h"
#include "genapi/nodes/numbertext.h"

namespace GenApi {

void BooleanNode::Load(NodeReader& reader) {
    HoldingNode::Load(reader);
    onValue_ = reader.Literal<std::int64_t>("OnValue").value_or(onValue_);
    offValue_ = reader.Literal<std::int64_t>("OffValue").value_or(offValue_);
}

void* BooleanNode::QueryInterface(EInterfaceType type) {
    return type == EInterfaceType::Boolean ? static_cast<IBoolean*>(this) : ValueNode::QueryInterface(type);
}

Number BooleanNode::ReadNumber() {
    const std::int64_t value = Fetch();
    if (value != onValue_ && value != offValue_)
        Refuse(NumberText(value), "means neither on nor off");
    return std::int64_t{value == onValue_};
}

void BooleanNode::WriteNumber(Number value, bool verify) {
    Store(Convert<std::int64_t>(value) != 0 ? onValue_ : offValue_, verify);
}

bool BooleanNode::GetValue(bool, bool) {
    const auto guard = Lock();
    return CheckedRead<std::int64_t>() != 0;
}

GenICam::gcstring BooleanNode::ToString(bool verify, bool ignoreCache) {
    return GetValue(verify, ignoreCache) ? "1" : "0";
}

void BooleanNode::FromString(const GenICam::gcstring& text, bool verify) {
    const auto value = ParseTruth(text);
    if (!value)
        Refuse(text, "is neither true nor false");
    SetValue(*value, verify);
}

} // namespace GenApi
