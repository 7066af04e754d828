// Flat records. Every read has a fallback, so that a client always finds the same keys.

#include "driver/frameworkuser/genicam/featurebrowser/nodemapjsonwriter.h"

#include "driver/frameworkuser/genicam/featurebrowser/enumtexts.h"
#include "driver/frameworkuser/genicam/featurebrowser/jsonoutput.h"

using namespace GenApi;

// The name is read first through ReadText, because it is both the key of the record and its "Name"
// member. Whatever escapes the single reads below ends in WriteGuarded, so the record still closes
// and the next node can follow it.
void NodeMapJsonWriter::WriteNodeValue(INode& node) {
    const std::string name = ReadText(node, &INode::GetName);
    const auto record = json_->Object(name);
    json_->Member("Name", name);
    WriteGuarded(node, [&] {
        if (!options_.valuesOnly)
            WriteFlatHeader(node, name);
        WriteFlatKeys(node);
    });
}

// Each read is caught on its own, so a failing tooltip costs the tooltip and not the rest of the
// record. The full header has no such net and stops at the first failure.
void NodeMapJsonWriter::WriteFlatHeader(INode& node, const std::string& name) {
    const std::string displayName = ReadText(node, &INode::GetDisplayName);
    // A node "Gain" with an empty display name is shown as "Gain", so clients need no rule of
    // their own for this.
    json_->Member("DisplayName", displayName.empty() ? name : displayName);
    json_->Member("ToolTip", ReadText(node, &INode::GetToolTip));
    json_->Member("Description", ReadText(node, &INode::GetDescription));
    const auto type = ReadOr(node, EInterfaceType::Base, [&] { return node.GetPrincipalInterfaceType(); });
    json_->Member("InterfaceType", InterfaceTypeToText(type));
    const auto visibility = ReadOr(node, EVisibility::Invisible, [&] { return node.GetVisibility(); });
    json_->Member("Visibility", VisibilityToText(visibility));
    json_->Member("DocuURL", ReadText(node, &INode::GetDocuURL));
}

// The order of the keys depends on the type. Integers and floats branch off first because they
// write their value ahead of the access mode; for the other types the access mode comes first.
void NodeMapJsonWriter::WriteFlatKeys(INode& node) {
    using enum EInterfaceType;
    // This read has no fallback, unlike the one in the header. If it fails, the exception goes up
    // to WriteGuarded and the record ends with what the header wrote.
    const EInterfaceType type = node.GetPrincipalInterfaceType();
    // These interface types have no value to show, so their records end here, without an access
    // mode.
    if (type == Value || type == Base || type == Port)
        return;

    // The access mode costs a command, so it is asked once for the whole record.
    const Access access = ReadOr<Access>(node, {}, [&] { return node.GetAccessMode(); });
    // An access mode that could not be read counts as not readable, so the reads that depend on it
    // are not even tried.
    const bool readable = access && IsReadable(*access);
    if (type == Integer)
        return WriteFlatInteger(node, access, readable);
    if (type == Float)
        return WriteFlatFloat(node, access, readable);

    WriteFlatAccessMode(access);
    switch (type) {
    case Boolean:
        // A boolean that is not readable is written as false, so only the access mode tells it
        // from one that really is false.
        return json_->Member("Value", readable && ReadOr(node, false, [&] { return CBooleanPtr(&node)->GetValue(); }));
    case Command:
        // This is asked whatever the access mode is, since a command that can only be written
        // still has a state of completion. A failure reads as not done.
        json_->Member("IsDone", ReadOr(node, false, [&] { return CCommandPtr(&node)->IsDone(); }));
        return json_->Member("Value", nullptr);
    case String:
        return json_->Member(
            "Value", ReadOr<std::string>(node, {}, [&] { return readable ? CStringPtr(&node)->GetValue() : ""; }));
    case Register:
        return WriteRegisterValue(node, readable);
    case Enumeration:
        return WriteFlatEnumeration(node, readable);
    case EnumEntry:
        return WriteFlatEntry(node);
    default:
        return json_->Member("Value", nullptr);
    }
}

// A missing mode is written as RO. The callers settle `readable` before this, so such a record
// says RO but carries fallback values: an integer then shows 0 as its value and 1 as its
// increment.
void NodeMapJsonWriter::WriteFlatAccessMode(Access access) {
    json_->Member("AccessMode", AccessModeToText(access.value_or(EAccessMode::RO)));
}

// All four numbers go through writeNumber, which has two ways to the fallback: no access, in which
// case the node is not asked, and a failing read, which also enters an error. An integer without
// access gives Value 0, Increment 1, Max 0 and Min 0, and no error.
void NodeMapJsonWriter::WriteFlatInteger(INode& node, Access access, bool readable) {
    const CIntegerPtr integer = &node;
    const auto writeNumber = [&](const char* key, std::int64_t fallback, auto read) {
        json_->Member(key, readable ? ReadOr(node, fallback, read) : fallback);
    };
    writeNumber("Value", 0, [&] { return integer->GetValue(); });
    WriteFlatAccessMode(access);
    writeNumber("Increment", 1, [&] { return integer->GetInc(); });
    writeNumber("Max", 0, [&] { return integer->GetMax(); });
    writeNumber("Min", 0, [&] { return integer->GetMin(); });
    // What follows does not depend on `readable`. Documents that carry values only stop before it.
    if (options_.valuesOnly)
        return;

    const auto mode = ReadOr(node, EIncMode::None, [&] { return integer->GetIncMode(); });
    json_->Member("IncrementMode", IncModeToText(mode));
    const auto representation = ReadOr(node, ERepresentation::Linear, [&] { return integer->GetRepresentation(); });
    json_->Member("Representation", RepresentationToText(representation));
    json_->Member("Unit", ReadOr<std::string>(node, {}, [&] { return integer->GetUnit(); }));
    // The list is there only in list mode. A mode that cannot be read becomes None above, so the
    // key is then left out altogether.
    if (mode == EIncMode::List) {
        json_->Member("ValidValuesList",
                      ReadOr<std::vector<std::int64_t>>(node, {}, [&] { return integer->GetListOfValidValues(); }));
    }
}

// This works as for integers, except that 0.0 is the one fallback for all numbers, the increment
// included.
void NodeMapJsonWriter::WriteFlatFloat(INode& node, Access access, bool readable) {
    const CFloatPtr real = &node;
    const auto writeNumber = [&](const char* key, auto read) {
        json_->Member(key, readable ? ReadOr(node, 0.0, read) : 0.0);
    };
    writeNumber("Value", [&] { return real->GetValue(); });
    WriteFlatAccessMode(access);
    // The increment is the one number here whose key may be absent: a float without an increment,
    // or one that fails to say, gets no "Increment" at all. One that has an increment but is not
    // readable gets 0.0.
    if (ReadOr(node, false, [&] { return real->HasInc(); }))
        writeNumber("Increment", [&] { return real->GetInc(); });
    writeNumber("Max", [&] { return real->GetMax(); });
    writeNumber("Min", [&] { return real->GetMin(); });
    if (options_.valuesOnly)
        return;

    const auto notation = ReadOr(node, EDisplayNotation::Fixed, [&] { return real->GetDisplayNotation(); });
    json_->Member("DisplayNotation", DisplayNotationToText(notation));
    json_->Member("DisplayPrecision", ReadOr<std::int64_t>(node, 0, [&] { return real->GetDisplayPrecision(); }));
    const auto representation = ReadOr(node, ERepresentation::PureNumber, [&] { return real->GetRepresentation(); });
    json_->Member("Representation", RepresentationToText(representation));
    const auto mode = ReadOr(node, EIncMode::None, [&] { return real->GetIncMode(); });
    json_->Member("IncrementMode", IncModeToText(mode));
    json_->Member("Unit", ReadOr<std::string>(node, {}, [&] { return real->GetUnit(); }));
    if (mode == EIncMode::List) {
        json_->Member("ValidValuesList",
                      ReadOr<std::vector<double>>(node, {}, [&] { return real->GetListOfValidValues(); }));
    }
}

// All three keys are written in both cases. Without access they are 0, an empty text and no
// symbolic value, and the node is not asked.
void NodeMapJsonWriter::WriteFlatEnumeration(INode& node, bool readable) {
    if (readable) {
        WriteEnumerationValues(node);
    } else {
        json_->Member("IntValue", std::int64_t{0});
        json_->Member("Value", "");
    }
    json_->Member("SymbolicValue", readable ? ReadCurrentEntryName(node) : std::nullopt);
}

// An entry's number and symbol are read whatever its access mode is, so a client can still name an
// entry that is not available at the moment.
void NodeMapJsonWriter::WriteFlatEntry(INode& node) {
    const CEnumEntryPtr entry = &node;
    json_->Member("IntValue", ReadOr<std::int64_t>(node, 0, [&] { return entry->GetValue(); }));
    json_->Member("IsSelfClearing", ReadOr(node, false, [&] { return entry->IsSelfClearing(); }));
    json_->Member("Value", ReadOr<std::string>(node, {}, [&] { return entry->GetSymbolic(); }));
}

// Null stands for a register without access, an empty byte list for one whose read failed. Both
// kinds of record rely on this difference.
void NodeMapJsonWriter::WriteRegisterValue(INode& node, bool readable) {
    if (!readable)
        return json_->Member("Value", nullptr);
    std::vector<std::uint8_t> bytes;
    try {
        const CRegisterPtr memory = &node;
        // The buffer must have the register's full length before Get is called, because Get fills
        // the memory it is handed and is told the size from the buffer.
        bytes.resize(memory->GetLength());
        memory->Get(bytes.data(), std::ssize(bytes));
    } catch (const GenICam::GenericException&) {
        // The buffer already has its full length when Get fails, so without this the record would
        // show zeros as if they had been read.
        bytes.clear();
    }
    json_->Member("Value", bytes);
}

// Number and text are read separately, so one may hold its fallback while the other is right. Full
// records call this too, which means that a failure here does not end them as their other reads
// would.
void NodeMapJsonWriter::WriteEnumerationValues(INode& node) {
    const CEnumerationPtr enumeration = &node;
    json_->Member("IntValue", ReadOr<std::int64_t>(node, 0, [&] { return enumeration->GetIntValue(); }));
    json_->Member("Value", ReadOr<std::string>(node, {}, [&] { return enumeration->ToString(); }));
}

// No current entry, or a failure to get it, gives nothing. An entry whose name cannot be read
// gives an empty text instead, so callers can tell the two apart.
std::optional<std::string> NodeMapJsonWriter::ReadCurrentEntryName(INode& node) {
    auto* entry = ReadOr<IEnumEntry*>(node, nullptr, [&] { return CEnumerationPtr(&node)->GetCurrentEntry(); });
    if (entry == nullptr)
        return std::nullopt;
    return ReadOr<std::string>(node, {}, [&] { return entry->GetNode()->GetName(); });
}
