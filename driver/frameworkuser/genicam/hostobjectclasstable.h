#pragma once

#include "host/types.h"

#include <cstdint>
#include <span>
#include <string_view>

/// The kind of host object that a node map describes.
enum class NodeMapKind : std::int32_t {
    UnboundSystem = 0,    ///< A description of a system that is not bound to its host id.
    UnboundDigitizer = 1, ///< The same for a digitizer.
    None = 2,
    Application = 4,
    Buffer = 5,
    Blob = 6,
    Digitizer = 7,
    Display = 8,
    Sequence = 9,
    System = 10,
};

/// The names under which the host's interface knows one kind of object.
struct HostObjectClassInfo {
    std::string_view className;
    std::string_view controlFunction; ///< Also the model name of the object's own node map.
    std::string_view inquireFunction;
    std::string_view shortName;
    std::int64_t objectType = 0;
    NodeMapKind kind = NodeMapKind::None;
    bool flag = false;
    std::string_view extraName{};
};

inline constexpr std::wstring_view kSystemNodeMap = L"VsysControl";
inline constexpr std::wstring_view kDigitizerNodeMap = L"VdigControl";
inline constexpr std::wstring_view kSequenceNodeMap = L"VseqControl";

/// The type of a host object. The host writes it through the result address, which it does not test for null.
std::int64_t InquireHostObjectType(HostId object);

/// Null for a type of object that cannot own a node map.
const HostObjectClassInfo* FindHostObjectClass(std::int64_t objectType);

/// The control functions of all classes, each once.
std::span<const std::wstring_view> ControlFunctionNameSet();

/// Whether a node map of this name is a host object's own.
bool IsControlFunctionName(std::wstring_view name);
