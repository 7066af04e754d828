#include "genapi/nodes/stringnode.h"

#include "genapi/engine/nodereader.h"

namespace GenApi {

void StringNode::Load(NodeReader& reader) {
    ValueNode::Load(reader);
    if (const XmlElement* link = reader.Take("pValue")) {
        source_ = &reader.ResolveAs<IString>(*link);
        AddSource(reader.Resolve(*link));
    } else {
        value_ = reader.TakeRequired("Value").text;
    }
}

void* StringNode::QueryInterface(EInterfaceType type) {
    return type == EInterfaceType::String ? static_cast<IString*>(this) : ValueNode::QueryInterface(type);
}

GenICam::gcstring StringNode::GetValue(bool verify, bool ignoreCache) {
    const auto guard = Lock();
    RequireReadable();
    return source_ ? source_->GetValue(verify, ignoreCache) : value_;
}

void StringNode::SetValue(const GenICam::gcstring& value, bool verify) {
    const auto guard = Lock();
    RequireWritable();
    if (source_) {
        source_->SetValue(value, verify);
    } else {
        value_ = value;
        NoteChange();
    }
}

} // namespace GenApi
