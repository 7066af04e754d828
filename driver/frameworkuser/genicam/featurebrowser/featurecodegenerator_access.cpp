// The feature-access style: every call names its feature by a text.

#include "driver/frameworkuser/genicam/featurebrowser/featurecodegenerator.h"

#include "driver/frameworkuser/genicam/featurebrowser/sourcetext.h"
#include "genapi/cselectorset.h"

using namespace GenApi;

namespace {

bool IsRegister(const INode& feature) {
    return feature.GetPrincipalInterfaceType() == EInterfaceType::Register;
}

bool IsText(const INode& feature) {
    const EInterfaceType type = feature.GetPrincipalInterfaceType();
    return type == EInterfaceType::String || type == EInterfaceType::Enumeration;
}

/// What the variable of a number or a register holds when there is no value for it.
std::string ZeroLiteral(INode& feature) {
    if (IsRegister(feature))
        return BytesLiteral(std::vector<std::uint8_t>(CRegisterPtr(&feature)->GetLength()));
    return feature.GetPrincipalInterfaceType() == EInterfaceType::Boolean ? "V_FALSE" : "0";
}

} // namespace

void FeatureCodeGenerator::WriteAccessControlSection() {
    WriteLine("// The following code can be used to control feature values.");
    WriteForEachFeature(&FeatureCodeGenerator::WriteControlDeclarations);
    WriteForEachFeature(&FeatureCodeGenerator::WriteControlCalls);
}

void FeatureCodeGenerator::WriteAccessInquireSection() {
    WriteLine("// The following code can be used to inquire feature values.");
    WriteForEachFeature(&FeatureCodeGenerator::WriteSizeInquiries);
    WriteForEachFeature(&FeatureCodeGenerator::WriteInquireDeclarations);
    WriteForEachFeature(&FeatureCodeGenerator::WriteInquireCalls);
    WriteForEachFeature(&FeatureCodeGenerator::WriteCleanup);
}

void FeatureCodeGenerator::WriteFeatureCall(const std::string& function, const std::string& operation, INode& feature,
                                            const std::string& type, const std::string& argument) {
    WriteLine(function + "(" + words_.objectVariable + ", " + operation + ", " +
              TextLiteral(words_.featurePrefix + feature.GetName()) + ", " + type + ", " + argument + ");");
}

void FeatureCodeGenerator::WriteSelectorSettings(INode& feature) {
    for (IValue* selector : CSelectorSet(&feature).GetSelectorList()) {
        if (INode& node = *selector->GetNode(); writtenSelectors_.insert(node.GetName()).second) {
            WriteFeatureCall(words_.controlFunction, FeatureOperation(node), node, "V_TYPE_STRING",
                             TextLiteral(selector->ToString()));
        }
    }
}

void FeatureCodeGenerator::WriteControlDeclarations(INode& feature) {
    if (!IsWritableControl(feature) || IsCommand(feature) || IsText(feature))
        return;
    // A write-only feature is declared too: its call passes the variable, and would not compile without it.
    const std::string value = IsReadableValue(feature) ? ValueLiteral(feature) : ZeroLiteral(feature);
    WriteLine(CTypeName(feature) + " " + VariableName(feature) + (IsRegister(feature) ? "[] = " : " = ") + value + ";");
}

void FeatureCodeGenerator::WriteControlCalls(INode& feature) {
    if (!IsWritableControl(feature))
        return;
    WriteSelectorSettings(feature);
    const std::string argument = IsCommand(feature)    ? "V_NULL"
                                 : IsText(feature)     ? ValueLiteral(feature)
                                 : IsRegister(feature) ? VariableName(feature)
                                                       : "&" + VariableName(feature);
    WriteFeatureCall(words_.controlFunction, FeatureOperation(feature), feature, HostTypeName(feature), argument);
}

void FeatureCodeGenerator::WriteSizeInquiries(INode& feature) {
    if (!IsRegister(feature))
        return;
    const std::string size = VariableName(feature) + "Size";
    WriteLine("VYX_INT " + size + " = 0;");
    // With the prefix, as the value inquiry has it: the bare name would reach no node map.
    WriteFeatureCall(words_.inquireFunction, "V_FEATURE_SIZE", feature, "V_TYPE_VYX_INT", "&" + size);
}

/// A feature that cannot be read now is inquired all the same, so it needs its variable too, or the code would not
/// compile.
void FeatureCodeGenerator::WriteInquireDeclarations(INode& feature) {
    if (!IsInquireType(feature))
        return;
    const std::string variable = VariableName(feature);
    if (IsRegister(feature))
        WriteLine(CTypeName(feature) + "* " + variable + " = new VYX_UINT8[" + variable + "Size];");
    else
        WriteLine(CTypeName(feature) + " " + variable + (IsText(feature) ? "" : " = " + ZeroLiteral(feature)) + ";");
}

void FeatureCodeGenerator::WriteInquireCalls(INode& feature) {
    if (!IsInquireType(feature))
        return;
    WriteSelectorSettings(feature);
    const std::string variable = VariableName(feature);
    const std::string arraySize = IsRegister(feature) ? " + V_FEATURE_USER_ARRAY_SIZE(" + variable + "Size)" : "";
    WriteFeatureCall(words_.inquireFunction, FeatureOperation(feature), feature, HostTypeName(feature) + arraySize,
                     IsRegister(feature) || IsText(feature) ? variable : "&" + variable);
}

void FeatureCodeGenerator::WriteCleanup(INode& feature) {
    if (IsRegister(feature))
        WriteLine("delete [] " + VariableName(feature) + ";");
}
