#pragma once

#include "genapi/genapi.h"

#include <cstdint>
#include <string>
#include <string_view>

class VDDriverThreadContext;

// The errors whose texts the GenICam layer composes itself.

/// The codes that are recorded with free texts only.
namespace errors {
inline constexpr std::int64_t kFeatureAccess = 2930;
inline constexpr std::int64_t kFirmwareUpdate = 2931;
inline constexpr std::int64_t kFeatureControl = 2933;
inline constexpr std::int64_t kFeatureInquire = 2935;
} // namespace errors

inline constexpr wchar_t kGenICamExceptionText[] = L"A GenICam exception occurred.";

/// A name or a description of the engine, which is UTF-8, as it stands in an error text.
std::wstring ErrorTextOf(std::string_view text);

/// "Description: " and the text.
std::wstring DescriptionText(const std::string& text);

/// Records that an exception occurred, with its description and, unless empty, what was being done.
void ReportGenICamException(std::int64_t code, const std::string& description, const std::wstring& activity,
                            VDDriverThreadContext& thread);

/// The same for an exception that ended a feature command.
void ReportFeatureException(std::int64_t code, const GenICam::GenericException& exception,
                            std::wstring_view featureName, VDDriverThreadContext& thread);

/// Which variable suits a node.
struct DataTypeTexts {
    std::wstring_view expectedType;
    std::wstring_view pointer;
};

/// Both texts are empty for a node that no variable suits.
DataTypeTexts DataTypeMismatchText(GenApi::CNodePtr node);

/// Records that the application's variable does not suit the node.
void ReportDataTypeMismatch(GenApi::CNodePtr node, VDDriverThreadContext& thread);

/// The same, in place of the error that a converter has just recorded.
void ValidateFeatureValuePointer(GenApi::CNodePtr node, VDDriverThreadContext& thread);
