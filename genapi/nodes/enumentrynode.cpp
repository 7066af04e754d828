#include "genapi/nodes/enumentrynode.h"

#include "genapi/engine/nodereader.h"

namespace GenApi {

GenICam::gcstring EnumEntryNode::NameFor(const XmlElement& enumeration, const XmlElement& entry) {
    return Concat("EnumEntry_", enumeration.RequiredAttribute("Name"), "_", entry.RequiredAttribute("Name"));
}

void EnumEntryNode::Load(NodeReader& reader) {
    symbol_ = reader.Text("Symbolic", Element().Attribute("Name"));
    ValueNode::Load(reader);
    value_ = reader.Parse<std::int64_t>(reader.TakeRequired("Value"));
    selfClearing_ = reader.Flag("IsSelfClearing");
}

void* EnumEntryNode::QueryInterface(EInterfaceType type) {
    return type == EInterfaceType::EnumEntry ? static_cast<IEnumEntry*>(this) : ValueNode::QueryInterface(type);
}

void EnumEntryNode::FromString(const GenICam::gcstring&, bool) {
    Fail<GenICam::AccessException>("is an enumeration entry and cannot be written.");
}

} // namespace GenApi
