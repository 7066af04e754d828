#pragma once

#include "host/constants_common.h"
#include "host/constants_feature.h"

#include <cstdint>

class VDDriverThreadContext;

/// The application's variable in a feature command.
struct UserValue {
    std::int64_t type = V_DEFAULT; ///< One of the V_TYPE constants, or a sum of them.
    void* address = nullptr;
    std::int64_t size = 0; ///< The capacity of a text or a byte array, in bytes.

    /// The same variable taken as another type.
    UserValue As(std::int64_t otherType) const { return {otherType, address, size}; }
    /// The same variable, taken as `defaultType` when the application left the type open.
    UserValue DefaultingTo(std::int64_t defaultType) const { return type == V_DEFAULT ? As(defaultType) : *this; }

    /// True for V_TYPE_STRING and its composites.
    bool IsText() const { return (type & V_TYPE_STRING) == V_TYPE_STRING; }
    /// True for a variable that can hold the bytes of a register.
    bool IsByteArray() const { return (type & V_TYPE_REGISTER) != 0 || (type & V_TYPE_UINT8) == V_TYPE_UINT8; }
};

// Composite types: how the variable holds the value, and what kind of feature it is meant for.
inline constexpr std::int64_t kEnumerationAsInteger = V_TYPE_INT32 + V_TYPE_ENUMERATION; ///< 64 bits, despite the name.
inline constexpr std::int64_t kEnumerationAsText = V_TYPE_STRING + V_TYPE_ENUMERATION;
inline constexpr std::int64_t kRegisterAsText = V_TYPE_STRING + V_TYPE_REGISTER;
inline constexpr std::int64_t kValueAsText = V_TYPE_STRING + V_TYPE_VALUE;

/// False for V_DEFAULT.
bool IsNumericDataType(std::int64_t type);

// The converters. A type that is not numeric records an error; the readers then answer 0 and the writers leave the
// variable alone. Only the readers take V_DEFAULT, as a 64-bit integer. Fractions are cut toward zero.

std::int64_t ReadUserValueAsInt64(const UserValue& variable, VDDriverThreadContext& thread);
double ReadUserValueAsDouble(const UserValue& variable, VDDriverThreadContext& thread);
void WriteUserValueFromInt32(const UserValue& variable, std::int32_t value, VDDriverThreadContext& thread);
void WriteUserValueFromInt64(const UserValue& variable, std::int64_t value, VDDriverThreadContext& thread);
void WriteUserValueFromUInt64(const UserValue& variable, std::uint64_t value, VDDriverThreadContext& thread);
void WriteUserValueFromDouble(const UserValue& variable, double value, VDDriverThreadContext& thread);
