#include "genapi/nodes/commandnode.h"

#include "genapi/engine/nodereader.h"
#include "genapi/nodes/numbertext.h"

namespace GenApi {

void CommandNode::Load(NodeReader& reader) {
    HoldingNode::Load(reader);
    commandValue_ = reader.RequiredOperand<std::int64_t>("CommandValue");
}

void* CommandNode::QueryInterface(EInterfaceType type) {
    return type == EInterfaceType::Command ? static_cast<ICommand*>(this) : ValueNode::QueryInterface(type);
}

void CommandNode::Execute(bool verify) {
    const auto guard = Lock();
    RequireWritable();
    Store(commandValue_.Read(), verify);
}

bool CommandNode::IsDone(bool) {
    const auto guard = Lock();
    return !ValueSource() || !IsReadable(Access()) || Fetch() != commandValue_.Read();
}

GenICam::gcstring CommandNode::ToString(bool verify, bool) {
    return IsDone(verify) ? "0" : "1";
}

void CommandNode::FromString(const GenICam::gcstring& text, bool verify) {
    if (ParseTruth(text) != true)
        Refuse(text, "must be 1 to execute the command");
    Execute(verify);
}

} // namespace GenApi
