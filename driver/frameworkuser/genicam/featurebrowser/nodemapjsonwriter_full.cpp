// Full records. What cannot be read for lack of access is null, and an error ends the record.

#include "driver/frameworkuser/genicam/featurebrowser/nodemapjsonwriter.h"

#include "driver/frameworkuser/genicam/featurebrowser/enumtexts.h"
#include "driver/frameworkuser/genicam/featurebrowser/jsonoutput.h"

using namespace GenApi;

namespace {

/// What `read` gives, or else nothing.
auto ReadIf(bool condition, auto read) {
    // `read` is not called when the condition is false, so a node without access is never asked.
    // Exceptions are not caught here: they pass to the WriteGuarded around the record.
    return condition ? std::optional(read()) : std::nullopt;
}

} // namespace

// A node with nothing below it gets no "Children" key rather than an empty list. This and
// WriteNodeFull call each other by way of WriteFullKeys, which is how the document gets its depth.
void NodeMapJsonWriter::WriteFullChildren(const node_vector& nodes) {
    if (nodes.empty())
        return;
    const auto children = json_->Array("Children");
    for (INode* node : nodes)
        WriteNodeFull(*node);
}

// Each record has its own guard, so an error inside a child ends that child alone, and its
// siblings and its parent go on.
void NodeMapJsonWriter::WriteNodeFull(INode& node) {
    // The name is read before the record opens and outside the guard, so a record that exists
    // always has its name.
    const GenICam::gcstring& name = node.GetName();
    const auto record = json_->Object();
    json_->Member("Name", name);
    if (!options_.errorText.empty())
        json_->Member("GenICamError", options_.errorText);
    WriteGuarded(node, [&] {
        WriteFullHeader(node);
        WriteFullKeys(node);
    });
}

// Nothing is caught here. If the description fails, for example, the record holds the name, the
// display name and the tooltip, then closes; WriteFullKeys is not reached, so the value and the
// children are missing too.
void NodeMapJsonWriter::WriteFullHeader(INode& node) {
    json_->Member("DisplayName", node.GetDisplayName().empty() ? node.GetName() : node.GetDisplayName());
    json_->Member("ToolTip", node.GetToolTip());
    json_->Member("Description", node.GetDescription());
    json_->Member("InterfaceType", InterfaceTypeToText(node.GetPrincipalInterfaceType()));
    json_->Member("Visibility", VisibilityToText(node.GetVisibility()));
    json_->Member("DocuURL", node.GetDocuURL());

    // This object stays open until the function returns, so it has to come last. A member written
    // after it would land in "Properties" and not in the record.
    const auto properties = json_->Object("Properties");
    json_->Member("IsStreamable", node.IsStreamable());
    json_->Member("PollingTime", node.GetPollingTime());
    json_->Member("Namespace", NameSpaceToText(node.GetNamespace()));
    json_->Member("IsCachable", node.IsCachable());
    json_->Member("CachingMode", CachingModeToText(node.GetCachingMode()));
    json_->Member("DeviceName", node.GetDeviceName());
    json_->Member("IsDeprecated", node.IsDeprecated());
    json_->Member("IsFeature", node.IsFeature());
}

// Integers and floats leave before the shared part because they place the access mode among their
// own keys. Unlike in flat records, a failure to read the access mode ends the record here.
void NodeMapJsonWriter::WriteFullKeys(INode& node) {
    using enum EInterfaceType;
    const EInterfaceType type = node.GetPrincipalInterfaceType();
    if (type == Integer)
        return WriteFullInteger(node);
    if (type == Float)
        return WriteFullFloat(node);
    if (type == Value || type == Base || type == Port)
        return;

    const EAccessMode access = node.GetAccessMode();
    const bool readable = IsReadable(access);
    json_->Member("AccessMode", AccessModeToText(access));
    switch (type) {
    case Boolean:
        return json_->Member("Value", ReadIf(readable, [&] { return CBooleanPtr(&node)->GetValue(); }));
    case Command:
        // As in flat records this does not depend on read access, but an error here ends the
        // record before "Value".
        json_->Member("IsDone", CCommandPtr(&node)->IsDone());
        return json_->Member("Value", nullptr);
    case String:
        return json_->Member("Value", ReadIf(readable, [&] { return CStringPtr(&node)->GetValue(); }));
    case Register:
        return WriteRegisterValue(node, readable);
    case Enumeration:
        return WriteFullEnumeration(node, readable);
    case EnumEntry: {
        const CEnumEntryPtr entry = &node;
        json_->Member("IntValue", entry->GetValue());
        json_->Member("IsSelfClearing", entry->IsSelfClearing());
        return json_->Member("Value", entry->GetSymbolic());
    }
    // Categories come here: they have no value of their own, and what they list follows as full
    // records. Their null value is written first, so it is there even if collecting the children
    // fails.
    default:
        json_->Member("Value", nullptr);
        return WriteFullChildren(GetNestedNodes(node));
    }
}

// An integer without access has null for its increment, limits and value, where the flat record
// has 1 and zeros. The keys are the same, so a client can tell "unknown" from a real 0.
void NodeMapJsonWriter::WriteFullInteger(INode& node) {
    const CIntegerPtr integer = &node;
    // Read once at the start and used again at the end, where it decides whether the list of valid
    // values belongs in the record.
    const EIncMode mode = integer->GetIncMode();
    json_->Member("IncrementMode", IncModeToText(mode));

    const EAccessMode access = node.GetAccessMode();
    const bool readable = IsReadable(access);
    json_->Member("Increment", ReadIf(readable, [&] { return integer->GetInc(); }));
    json_->Member("Max", ReadIf(readable, [&] { return integer->GetMax(); }));
    json_->Member("Min", ReadIf(readable, [&] { return integer->GetMin(); }));
    json_->Member("Value", ReadIf(readable, [&] { return integer->GetValue(); }));
    json_->Member("AccessMode", AccessModeToText(access));
    json_->Member("Representation", RepresentationToText(integer->GetRepresentation()));
    json_->Member("Unit", integer->GetUnit());
    if (mode == EIncMode::List)
        json_->Member("ValidValuesList", integer->GetListOfValidValues());
}

void NodeMapJsonWriter::WriteFullFloat(INode& node) {
    const CFloatPtr real = &node;
    const EAccessMode access = node.GetAccessMode();
    const bool readable = IsReadable(access);
    // HasInc is asked only when the node is readable. A float without an increment gets null here,
    // while its flat record leaves the key out.
    json_->Member("Increment", ReadIf(readable && real->HasInc(), [&] { return real->GetInc(); }));
    json_->Member("Max", ReadIf(readable, [&] { return real->GetMax(); }));
    json_->Member("Min", ReadIf(readable, [&] { return real->GetMin(); }));
    json_->Member("Value", ReadIf(readable, [&] { return real->GetValue(); }));
    json_->Member("AccessMode", AccessModeToText(access));
    json_->Member("DisplayNotation", DisplayNotationToText(real->GetDisplayNotation()));
    json_->Member("DisplayPrecision", real->GetDisplayPrecision());
    json_->Member("Representation", RepresentationToText(real->GetRepresentation()));

    const EIncMode mode = real->GetIncMode();
    json_->Member("IncrementMode", IncModeToText(mode));
    json_->Member("Unit", real->GetUnit());
    if (mode == EIncMode::List)
        json_->Member("ValidValuesList", real->GetListOfValidValues());
}

// The parts come in a fixed order: the current value, the entries to choose from, then the
// features that this enumeration selects.
void NodeMapJsonWriter::WriteFullEnumeration(INode& node, bool readable) {
    if (readable) {
        WriteEnumerationValues(node);
        // A readable enumeration that has no current entry gets no "SymbolicValue" key. The key is
        // null only when access is lacking.
        if (const auto entryName = ReadCurrentEntryName(node))
            json_->Member("SymbolicValue", *entryName);
    } else {
        for (const char* key : {"IntValue", "Value", "SymbolicValue"})
            json_->Member(key, nullptr);
    }

    {
        // The entries are collected before the list opens, so a failure to collect them leaves no
        // empty list behind. The surrounding block closes the list before "Children" is written;
        // otherwise the children would end up inside it.
        const node_vector entries = GetVisibleEntries(node);
        const auto list = json_->Array("ValidValuesList");
        // Each entry becomes a full record of its own and comes back through WriteFullKeys as an
        // EnumEntry.
        for (INode* entry : entries)
            WriteNodeFull(*entry);
    }
    WriteFullChildren(GetNestedNodes(node));
}
