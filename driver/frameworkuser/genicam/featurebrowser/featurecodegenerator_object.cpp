// The host-object style: the name of a feature is a control or inquire type of its object.

#include "driver/frameworkuser/genicam/featurebrowser/featurecodegenerator.h"

#include "driver/frameworkuser/genicam/featurebrowser/sourcetext.h"
#include "driver/frameworkuser/genicam/tlproxy.h"
#include "host/constants.h"

#include <utility>

using namespace GenApi;

namespace {

/// An enumeration with more entries gets a switch block.
constexpr std::size_t kLongestIfChain = 4;

/// The object type whose variables are typed like those of a sequence.
constexpr std::int64_t kObjectType8 = 8;

/// For an object without a table, the class is in a field of the type itself.
std::optional<HostValueClass> ClassFromTypeField(std::int64_t type) {
    constexpr std::int64_t kField = 0xF000000000;
    constexpr std::int64_t kIdentifier = 0x6000000000;
    switch (type & kField) {
    case V_TYPE_DOUBLE:
        return HostValueClass::Double;
    case kIdentifier:
        return HostValueClass::PresetZero;
    case V_TYPE_INT64:
        return HostValueClass::PresetDefault;
    default:
        return std::nullopt;
    }
}

std::optional<HostValueClass> FindValueClass(std::int64_t objectType, std::int64_t type) {
    switch (objectType) {
    case V_APPLICATION:
        return VappTLProxy(V_NULL).FindClass(type);
    case kObjectType8:
        return VseqTLProxy(V_NULL).FindClass(type);
    case V_DIGITIZER:
        return VdigTLProxy(V_NULL).FindClass(type);
    case V_SYSTEM:
        return VsysTLProxy(V_NULL).FindClass(type);
    case V_DISPLAY: {
        // The texts of a display have no C type of their own.
        const auto valueClass = VdispTLProxy(V_NULL).FindClass(type);
        return valueClass == HostValueClass::String ? std::nullopt : valueClass;
    }
    case V_IMAGE:
    case V_ARRAY:
    case V_LUT:
    case V_KERNEL:
    case V_STRUCT_ELEMENT:
    case V_CONTAINER:
        return VbufTLProxy(V_NULL).FindClass(type);
    default:
        return ClassFromTypeField(type);
    }
}

/// The C type in which the host answers an inquire type.
std::string HostVariableType(std::int64_t objectType, std::int64_t type) {
    // By HostValueClass.
    constexpr const char* kNames[] = {"VYX_STRING", "VYX_DOUBLE", "VYX_INT64", "VYX_ID", "VYX_INT8*"};
    const auto valueClass = FindValueClass(objectType, type);
    return valueClass ? kNames[static_cast<std::size_t>(*valueClass)] : "VYX_INT";
}

/// Empty when the description gives the node no such element.
std::string PropertyOf(const INode& node, std::string_view name) {
    GenICam::gcstring value;
    GenICam::gcstring attribute;
    return node.GetProperty(name, value, attribute) ? value : std::string();
}

/// The pin that an entry stands for, when its description names one; else its tool tip.
std::string EntryComment(const INode& entry) {
    constexpr std::string_view kConnector = "Connector:";
    const std::string& description = entry.GetDescription();
    const std::size_t found = description.find(kConnector);
    if (found == description.npos)
        return Comment(entry.GetToolTip());
    const std::string pin = description.substr(std::min(found + kConnector.size() + 1, description.size()));
    return Comment("Pin info: " + pin.substr(0, pin.find_first_of("\r\n")));
}

/// A symbol that joins two constants becomes their sum.
std::string CaseLabel(std::string symbol) {
    constexpr std::string_view kJoint = "_V_";
    const std::size_t joint = symbol.find(kJoint);
    return joint == symbol.npos ? symbol : symbol.replace(joint, kJoint.size(), " + V_");
}

} // namespace

FeatureCodeGenerator::EnumerationTexts FeatureCodeGenerator::WriteEnumeration(INode& feature) {
    EnumerationTexts texts;
    try {
        texts.featureComment = Comment(feature.GetToolTip());
        const CEnumerationPtr enumeration = &feature;
        const auto symbols = enumeration ? enumeration->GetSymbolics() : GenICam::gcstring_vector();
        const IEnumEntry* current = symbols.empty() ? nullptr : enumeration->GetCurrentEntry();
        const bool asSwitch = symbols.size() > kLongestIfChain;
        const std::string variable = VariableName(feature);

        std::string branches;
        std::string previousComment;
        for (const std::string& symbol : symbols) {
            const CEnumEntryPtr entry = enumeration->GetEntryByName(symbol);
            const std::string comment = EntryComment(*entry->GetNode());
            if (entry.Get() == current)
                texts.currentEntryComment = comment;
            const std::string shown = std::exchange(previousComment, comment) == comment ? "" : comment;
            if (asSwitch)
                branches += "   case " + CaseLabel(symbol) + ":  break; " + shown + "\n";
            else
                branches +=
                    (branches.empty() ? "if (" : "else if (") + variable + " == " + symbol + ")" + shown + "\n   {}\n";
        }
        texts.branches = asSwitch ? "switch (" + variable + ")\n   {\n" + branches + "   }\n" : branches;
    } catch (const GenICam::GenericException&) {
        // The calls are of use without the rest.
    }
    return texts;
}

void FeatureCodeGenerator::WriteObjectCall(const std::string& function, INode& feature, const std::string& argument) {
    WriteLine(function + "(" + words_.objectVariable + ", " + FeatureName(feature) + SelectorSuffix(feature) + ", " +
              argument + ");");
}

void FeatureCodeGenerator::WriteObjectControl(INode& feature) {
    if (feature.IsSelector() || !IsWritableControl(feature))
        return;
    const EnumerationTexts texts = WriteEnumeration(feature);
    WriteLine(texts.featureComment);
    if (!texts.currentEntryComment.empty())
        WriteLine(texts.currentEntryComment);

    if (IsCommand(feature)) {
        const std::string value = PropertyOf(feature, "CommandValue");
        WriteObjectCall(words_.controlFunction, feature, value == std::to_string(V_DEFAULT) ? "V_DEFAULT" : value);
    } else if (IsReadable(feature.GetAccessMode())) {
        const std::string value = CValuePtr(&feature)->ToString();
        const bool isString = feature.GetPrincipalInterfaceType() == EInterfaceType::String;
        WriteObjectCall(words_.controlFunction, feature, isString ? TextLiteral(value) : value);
    }
}

void FeatureCodeGenerator::WriteObjectDeclarations(INode& feature) {
    if (feature.IsSelector())
        return;
    // The address of a feature's register is its inquire type.
    if (const CRegisterPtr memory = feature.GetNodeMap()->GetNode(PropertyOf(feature, "pValue")))
        WriteLine(HostVariableType(request_.objectType, memory->GetAddress()) + " " + VariableName(feature) + ";");
}

void FeatureCodeGenerator::WriteObjectInquire(INode& feature) {
    if (feature.IsSelector() || !IsControlType(feature))
        return;
    const EnumerationTexts texts = WriteEnumeration(feature);
    // The control section has the comments of the writable features.
    if (!IsWritable(feature.GetAccessMode()))
        WriteLine(texts.featureComment);
    const bool isString = feature.GetPrincipalInterfaceType() == EInterfaceType::String;
    WriteObjectCall(words_.inquireFunction, feature, (isString ? "" : "&") + VariableName(feature));
    if (!texts.branches.empty())
        WriteLine(texts.branches);
}
