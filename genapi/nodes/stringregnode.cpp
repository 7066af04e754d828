#include "genapi/nodes/stringregnode.h"

#include <algorithm>

namespace GenApi {

void* StringRegNode::QueryInterface(EInterfaceType type) {
    return type == EInterfaceType::String ? static_cast<IString*>(this) : RegisterNode::QueryInterface(type);
}

GenICam::gcstring StringRegNode::GetValue(bool verify, bool ignoreCache) {
    std::vector<std::uint8_t> bytes(GetLength());
    Get(bytes.data(), GetLength(), verify, ignoreCache);
    return {bytes.begin(), std::ranges::find(bytes, 0)};
}

void StringRegNode::SetValue(const GenICam::gcstring& value, bool verify) {
    if (std::ssize(value) > GetLength())
        Refuse(value, Concat("is longer than ", NumberText(GetLength()), " bytes"));
    std::vector<std::uint8_t> bytes(value.begin(), value.end());
    bytes.resize(GetLength());
    Set(bytes.data(), GetLength(), verify);
}

} // namespace GenApi
