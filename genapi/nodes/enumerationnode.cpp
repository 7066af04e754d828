#include "genapi/nodes/enumerationnode.h"

#include "genapi/engine/nodereader.h"

#include <algorithm>

namespace GenApi {

void EnumerationNode::Load(NodeReader& reader) {
    HoldingNode::Load(reader);
    for (const XmlElement* element : reader.TakeAll("EnumEntry")) {
        auto& entry =
            static_cast<EnumEntryNode&>(reader.Resolve(EnumEntryNode::NameFor(Element(), *element), element->name));
        entries_.push_back(&entry);
        entryNodes_.push_back(&entry);
        AddSource(entry);
    }
    if (entries_.empty())
        reader.Fail("has no entries.");
    LoadSelectedFeatures(reader, *this);
}

void* EnumerationNode::QueryInterface(EInterfaceType type) {
    return type == EInterfaceType::Enumeration ? static_cast<IEnumeration*>(this) : ValueNode::QueryInterface(type);
}

void EnumerationNode::WriteNumber(Number value, bool verify) {
    const auto number = Convert<std::int64_t>(value);
    if (verify)
        Verify(RequireEntry(number));
    Store(number, verify);
}

std::int64_t EnumerationNode::GetIntValue(bool verify, bool) {
    const auto guard = Lock();
    const auto value = CheckedRead<std::int64_t>();
    if (verify)
        Verify(RequireEntry(value));
    return value;
}

GenICam::gcstring_vector EnumerationNode::GetSymbolics() {
    const auto guard = Lock();
    GenICam::gcstring_vector symbols;
    for (EnumEntryNode* entry : entries_) {
        if (IsAvailable(entry->Access()))
            symbols.push_back(entry->GetSymbolic());
    }
    return symbols;
}

IEnumEntry* EnumerationNode::GetEntryByName(std::string_view symbol) {
    const auto found =
        std::ranges::find_if(entries_, [&](EnumEntryNode* entry) { return entry->GetSymbolic() == symbol; });
    return found == entries_.end() ? nullptr : *found;
}

IEnumEntry* EnumerationNode::GetCurrentEntry(bool verify, bool ignoreCache) {
    return FindEntry(GetIntValue(verify, ignoreCache));
}

GenICam::gcstring EnumerationNode::ToString(bool verify, bool ignoreCache) {
    return RequireEntry(GetIntValue(verify, ignoreCache)).GetSymbolic();
}

void EnumerationNode::FromString(const GenICam::gcstring& text, bool verify) {
    const auto guard = Lock();
    RequireWritable();
    IEnumEntry* entry = GetEntryByName(text);
    if (!entry)
        Refuse(text, "is not one of the entries");
    if (verify)
        Verify(*entry);
    Store(entry->GetValue(), verify);
}

EnumEntryNode* EnumerationNode::FindEntry(std::int64_t value) const {
    const auto found = std::ranges::find_if(entries_, [&](EnumEntryNode* entry) { return entry->GetValue() == value; });
    return found == entries_.end() ? nullptr : *found;
}

EnumEntryNode& EnumerationNode::RequireEntry(std::int64_t value) const {
    EnumEntryNode* entry = FindEntry(value);
    if (!entry)
        Fail<GenICam::InvalidValueException>(Concat("has no entry for the value ", NumberText(value), "."));
    return *entry;
}

void EnumerationNode::Verify(IEnumEntry& entry) const {
    if (!IsAvailable(entry.GetAccessMode()))
        Refuse(entry.GetSymbolic(), "is not available");
}

} // namespace GenApi
