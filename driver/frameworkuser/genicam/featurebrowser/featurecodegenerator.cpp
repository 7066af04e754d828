// The sections, and the words that both styles use.

#include "driver/frameworkuser/genicam/featurebrowser/featurecodegenerator.h"

#include "driver/frameworkuser/genicam/featurebrowser/sourcetext.h"
#include "driver/frameworkuser/genicam/featurebrowser/utf8text.h"

#include <algorithm>
#include <locale>
#include <sstream>

using namespace GenApi;

namespace {

/// How generated code names and holds a value of one interface type.
struct ValueType {
    // The key by which FindValueType searches the table.
    EInterfaceType interfaceType;
    const char* hostType;
    const char* cType;
};

// A type without a row, such as a category or a port, gets no generated code. A command has a row
// because it can be executed, but no C type because it holds no value.
constexpr ValueType kValueTypes[] = {
    {EInterfaceType::Integer, "V_TYPE_INT64", "VYX_INT64"},
    {EInterfaceType::Boolean, "V_TYPE_BOOLEAN", "VYX_BOOL"},
    {EInterfaceType::Command, "V_DEFAULT", ""},
    {EInterfaceType::Float, "V_TYPE_DOUBLE", "VYX_DOUBLE"},
    {EInterfaceType::String, "V_TYPE_STRING", "VYX_STRING"},
    {EInterfaceType::Register, "V_TYPE_UINT8", "VYX_UINT8"},
    {EInterfaceType::Enumeration, "V_TYPE_STRING", "VYX_STRING"},
};

/// Null for a node that an application can neither control nor inquire.
const ValueType* FindValueType(const INode& feature) {
    const auto* found = std::ranges::find(kValueTypes, feature.GetPrincipalInterfaceType(), &ValueType::interfaceType);
    return found != std::end(kValueTypes) ? found : nullptr;
}

// A question that the node answers with a GenICam error counts as no. Other exceptions pass
// through.
bool TruthOrFalse(auto question) try { return question(); } catch (const GenICam::GenericException&) {
    return false;
}

// The error word replaces the whole text: whatever the callable had built before the error is
// lost.
std::string TextOrError(auto text) try { return text(); } catch (const GenICam::GenericException&) {
    return "ERROR";
}

// A category leads to its children, any other node to the features it selects. A node that selects
// nothing gives an empty list and ends the descent.
node_vector NodesBelow(INode& node) {
    if (node.GetPrincipalInterfaceType() == EInterfaceType::Category)
        return node.GetChildren(ELinkType::ctReadingChildren);
    node_vector selected;
    for (IValue* feature : node.GetSelectedFeatures())
        selected.push_back(feature->GetNode());
    return selected;
}

void CollectFeaturesRecursive(INode& node, std::set<GenICam::gcstring>& seen, node_vector& features) {
    for (INode* child : NodesBelow(node)) {
        // The name is recorded before the descent, so selectors that select each other cannot
        // recurse forever. If a category holds A and B, and A selects B, the result is A, B: B is
        // found below A and skipped afterwards. A child that is no feature is not descended into.
        if (child->IsFeature() && seen.insert(child->GetName()).second) {
            features.push_back(child);
            CollectFeaturesRecursive(*child, seen, features);
        }
    }
}

std::string RegisterLiteral(IRegister& memory) {
    std::vector<std::uint8_t> bytes(memory.GetLength());
    memory.Get(bytes.data(), std::ssize(bytes));
    return BytesLiteral(bytes);
}

std::string IntegerLiteral(IInteger& integer) {
    const ERepresentation representation = integer.GetRepresentation();
    if (representation != ERepresentation::IPV4Address && representation != ERepresentation::MACAddress)
        return integer.ToString();
    std::ostringstream text;
    text << "0x" << std::hex << integer.GetValue();
    return text.str();
}

} // namespace

node_vector CollectFeatures(INode& node) {
    std::set<GenICam::gcstring> seen;
    node_vector features;
    CollectFeaturesRecursive(node, seen, features);
    return features;
}

std::string FeatureCodeGenerator::Generate(const FeatureCodeRequest& request) {
    // The generator only refers to the request, so it must not outlive this call.
    FeatureCodeGenerator generator(request);
    const bool hasObject = request.objectType != 0;
    if (generator.HasWritableFeature()) {
        if (hasObject)
            generator.WriteForEachFeature(&FeatureCodeGenerator::WriteObjectControl);
        else
            generator.WriteAccessControlSection();
        generator.WriteLine({});
    }
    // The reading section has to set its selectors itself, so it must not take those of the
    // writing section as done.
    generator.writtenSelectors_.clear();
    if (generator.HasReadableFeature()) {
        if (hasObject) {
            // Two passes, so that all declarations stand before the first inquiry.
            generator.WriteForEachFeature(&FeatureCodeGenerator::WriteObjectDeclarations);
            generator.WriteForEachFeature(&FeatureCodeGenerator::WriteObjectInquire);
        } else {
            generator.WriteAccessInquireSection();
        }
    }
    return ToValidUtf8(generator.text_);
}

// The try block surrounds the whole loop. If the second of three features fails, the lines written
// so far stay, the error block follows and the third feature is not reached.
void FeatureCodeGenerator::WriteForEachFeature(Writer writer) try {
    for (INode* feature : request_.features)
        (this->*writer)(*feature);
} catch (const GenICam::GenericException& exception) {
    constexpr char kStars[] = "// *************************************************";
    WriteLine({});
    WriteLine(kStars);
    WriteLine(std::string("Error: ") + exception.GetDescription());
    WriteLine(kStars);
}

void FeatureCodeGenerator::WriteLine(const std::string& line) {
    text_ += line;
    text_ += '\n';
}

bool FeatureCodeGenerator::IsControlType(INode& feature) {
    return TruthOrFalse([&] { return FindValueType(feature) != nullptr; });
}

// A command is left out because it has no value to read back.
bool FeatureCodeGenerator::IsInquireType(INode& feature) {
    return IsControlType(feature) && !IsCommand(feature);
}

bool FeatureCodeGenerator::IsReadableValue(INode& feature) {
    return IsInquireType(feature) && TruthOrFalse([&] { return IsReadable(feature.GetAccessMode()); });
}

// A node that fails to tell its type is taken as no command, so FeatureOperation then treats it as
// a value.
bool FeatureCodeGenerator::IsCommand(INode& feature) {
    return TruthOrFalse([&] { return feature.GetPrincipalInterfaceType() == EInterfaceType::Command; });
}

bool FeatureCodeGenerator::IsWritableControl(INode& feature) {
    // The type check swallows errors, but GetAccessMode may throw. A caller has to catch that.
    return IsControlType(feature) && IsWritable(feature.GetAccessMode());
}

bool FeatureCodeGenerator::HasWritableFeature() const {
    const auto isWritable = [](INode* feature) { return IsWritableControl(*feature); };
    // The catch is around the whole search: an error before the first writable feature is found
    // means that no control section is written.
    return TruthOrFalse([&] { return std::ranges::any_of(request_.features, isWritable); });
}

bool FeatureCodeGenerator::HasReadableFeature() const {
    // Asks for the access mode directly instead of through IsReadableValue, so here too an error
    // ends the search with no.
    const auto isReadable = [](INode* node) { return IsInquireType(*node) && IsReadable(node->GetAccessMode()); };
    return TruthOrFalse([&] { return std::ranges::any_of(request_.features, isReadable); });
}

std::string FeatureCodeGenerator::VariableName(INode& feature) {
    return TextOrError([&] {
        std::string name = feature.GetDisplayName();
        const std::locale& classic = std::locale::classic();
        // "Exposure Time (us)" becomes "ExposureTimeus", and an underscore goes as well. The
        // classic locale keeps the result independent of the program's global locale.
        std::erase_if(name, [&](char c) { return std::isspace(c, classic) || std::ispunct(c, classic); });
        return name;
    });
}

std::string FeatureCodeGenerator::HostTypeName(INode& feature) {
    return TextOrError([&] {
        const ValueType* type = FindValueType(feature);
        // A command gives "V_DEFAULT" here; a feature without a row gives the empty text.
        return type != nullptr ? type->hostType : "";
    });
}

std::string FeatureCodeGenerator::CTypeName(INode& feature) {
    return TextOrError([&] {
        const ValueType* type = FindValueType(feature);
        return type != nullptr ? type->cType : "";
    });
}

// Reads the node's present value, so a feature that cannot be read gives the error word instead of
// a literal.
std::string FeatureCodeGenerator::ValueLiteral(INode& feature) {
    return TextOrError([&]() -> std::string {
        switch (feature.GetPrincipalInterfaceType()) {
        case EInterfaceType::String:
        case EInterfaceType::Enumeration:
            // An enumeration is written as the quoted text of its entry, in line with its string
            // type in the table.
            return TextLiteral(CValuePtr(&feature)->ToString());
        case EInterfaceType::Register:
            return RegisterLiteral(*CRegisterPtr(&feature));
        case EInterfaceType::Boolean:
            return CBooleanPtr(&feature)->GetValue() ? "V_TRUE" : "V_FALSE";
        case EInterfaceType::Integer:
            return IntegerLiteral(*CIntegerPtr(&feature));
        default:
            // Floats and commands end up here, and their text is used without quotes.
            return CValuePtr(&feature)->ToString();
        }
    });
}

std::string FeatureCodeGenerator::FeatureName(INode& feature) {
    return TextOrError([&] { return feature.GetName(); });
}

std::string FeatureCodeGenerator::SelectorSuffix(INode& feature) {
    return TextOrError([&] {
        std::string suffix;
        // Each selector adds its present value, not its name: selectors at Red and Line1 give " +
        // Red + Line1". The leading plus lets the suffix follow another expression, and without
        // selectors it is empty.
        for (IValue* selector : feature.GetSelectingFeatures())
            suffix += " + " + selector->ToString();
        return suffix;
    });
}

std::string FeatureCodeGenerator::FeatureOperation(INode& feature) const {
    const std::string operation = IsCommand(feature) ? "V_FEATURE_EXECUTE" : "V_FEATURE_VALUE";
    // With the prefix "P" a value gives "P + V_FEATURE_VALUE"; an empty prefix must not leave a
    // plus sign in front.
    return words_.operationPrefix.empty() ? operation : words_.operationPrefix + " + " + operation;
}
