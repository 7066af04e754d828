#include "driver/frameworkuser/genicam/featureerrors.h"

#include "driver/command/vddriverthreadcontext.h"
#include "foundation/textconversion.h"

std::wstring ErrorTextOf(std::string_view text) {
    return Utf8ToWString(std::string(text));
}

std::wstring DescriptionText(const std::string& text) {
    return L"Description: " + ErrorTextOf(text);
}

void ReportGenICamException(std::int64_t code, const std::string& description, const std::wstring& activity,
                            VDDriverThreadContext& thread) {
    thread.SetErrorWithTexts(code, kGenICamExceptionText, DescriptionText(description).c_str(),
                             activity.empty() ? nullptr : activity.c_str());
}

void ReportFeatureException(std::int64_t code, const GenICam::GenericException& exception,
                            std::wstring_view featureName, VDDriverThreadContext& thread) {
    ReportGenICamException(code, exception.GetDescription(),
                           L"GenICam exception occurred accessing \"" + std::wstring(featureName) + L"\" feature.",
                           thread);
}

DataTypeTexts DataTypeMismatchText(GenApi::CNodePtr node) {
    using enum GenApi::EInterfaceType;
    switch (node->GetPrincipalInterfaceType()) {
    case Value:
    case String:
    case Enumeration:
        return {L"V_TYPE_STRING.", L"a VYX_TEXT_PTR."};
    case Integer:
        return {L"V_TYPE_INT64.", L"a pointer to a VYX_INT64."};
    case Boolean:
        return {L"V_TYPE_BOOLEAN.", L"a pointer to a VYX_BOOL."};
    case Command:
        return {L"V_DEFAULT.", L"V_NULL."};
    case Float:
        return {L"V_TYPE_DOUBLE.", L"a pointer to a VYX_DOUBLE."};
    case Register:
        return {L"V_TYPE_UINT8 + V_FEATURE_USER_ARRAY_SIZE().", L"a pointer to a byte array."};
    case Category:
        return {L"V_TYPE_CATEGORY.", L"V_NULL."};
    default:
        return {};
    }
}

void ReportDataTypeMismatch(GenApi::CNodePtr node, VDDriverThreadContext& thread) {
    const DataTypeTexts texts = DataTypeMismatchText(node);
    const std::wstring requirement = L"The feature \"" + ErrorTextOf(node->GetName()) +
                                     L"\" requires a FeatureDataType of " + std::wstring(texts.expectedType);
    const std::wstring pointer = L"The FeatureValuePtr passed should be " + std::wstring(texts.pointer);
    thread.SetErrorWithTexts(errors::kFeatureAccess, requirement.c_str(), pointer.c_str());
}

void ValidateFeatureValuePointer(GenApi::CNodePtr node, VDDriverThreadContext& thread) {
    thread.ClearError();
    ReportDataTypeMismatch(node, thread);
}
