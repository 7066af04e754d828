#include "genapi/nodes/categorynode.h"

#include "genapi/engine/nodereader.h"

namespace GenApi {

void CategoryNode::Load(NodeReader& reader) {
    ValueNode::Load(reader);
    for (const XmlElement* link : reader.TakeAll("pFeature")) {
        ValueNode& feature = reader.ResolveAs<ValueNode>(*link);
        features_.push_back(&feature);
        children_.push_back(&feature);
    }
}

void* CategoryNode::QueryInterface(EInterfaceType type) {
    return type == EInterfaceType::Category ? static_cast<ICategory*>(this) : nullptr;
}

GenICam::gcstring CategoryNode::ToString(bool, bool) {
    Fail<GenICam::LogicalErrorException>("is a category and has no value.");
}

void CategoryNode::FromString(const GenICam::gcstring&, bool) {
    Fail<GenICam::LogicalErrorException>("is a category and takes no value.");
}

} // namespace GenApi
