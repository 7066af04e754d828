#include "driver/frameworkuser/genicam/uservalue.h"

#include "driver/command/typedvalue.h"
#include "driver/command/vddriverthreadcontext.h"

#include <algorithm>
#include <concepts>

namespace {

/// Converts between numeric types. A double goes through 64 bits on its way to an integer, so that one that does not
/// fit is cut like an integer instead of being undefined.
template <typename To, typename From>
To Convert(From value) {
    if constexpr (std::integral<To> && std::floating_point<From>) {
        return static_cast<To>(TypedValue::FromDouble(value).ToInt64());
    } else {
        return static_cast<To>(value);
    }
}

/// Calls `visit` with the variable as a reference of its own type. False when the type is not numeric.
template <typename Visit>
bool VisitNumber(const UserValue& variable, Visit visit) {
    switch (variable.type) {
    case V_TYPE_INT64:
        visit(*static_cast<std::int64_t*>(variable.address));
        return true;
    case V_TYPE_INT32:
    case V_TYPE_BOOLEAN:
        visit(*static_cast<std::int32_t*>(variable.address));
        return true;
    case V_TYPE_INT16:
        visit(*static_cast<std::int16_t*>(variable.address));
        return true;
    case V_TYPE_UINT8:
        visit(*static_cast<std::uint8_t*>(variable.address));
        return true;
    case V_TYPE_DOUBLE:
        visit(*static_cast<double*>(variable.address));
        return true;
    case V_TYPE_FLOAT:
        visit(*static_cast<float*>(variable.address));
        return true;
    default:
        return false;
    }
}

template <typename Visit>
void AccessNumber(const UserValue& variable, Visit visit, VDDriverThreadContext& thread) {
    if (variable.address == nullptr) {
        thread.SetError(errors::NullPointer);
    } else if (!VisitNumber(variable, visit)) {
        thread.SetError(errors::InvalidUserVarType);
    }
}

template <typename T>
T Read(const UserValue& variable, VDDriverThreadContext& thread) {
    T value = 0;
    AccessNumber(
        variable.DefaultingTo(V_TYPE_INT64), [&](auto stored) { value = Convert<T>(stored); }, thread);
    return value;
}

template <typename T>
void Write(const UserValue& variable, T value, VDDriverThreadContext& thread) {
    if (variable.type == V_TYPE_BOOLEAN) {
        value = value != 0 ? 1 : 0;
    }
    AccessNumber(
        variable, [&]<typename Stored>(Stored& stored) { stored = Convert<Stored>(value); }, thread);
}

} // namespace

bool IsNumericDataType(std::int64_t type) {
    constexpr std::int64_t kNumericTypes[] = {V_TYPE_INT64,  V_TYPE_INT32, V_TYPE_INT16,  V_TYPE_UINT8,
                                              V_TYPE_DOUBLE, V_TYPE_FLOAT, V_TYPE_BOOLEAN};
    return std::ranges::find(kNumericTypes, type) != std::end(kNumericTypes);
}

std::int64_t ReadUserValueAsInt64(const UserValue& variable, VDDriverThreadContext& thread) {
    return Read<std::int64_t>(variable, thread);
}

double ReadUserValueAsDouble(const UserValue& variable, VDDriverThreadContext& thread) {
    return Read<double>(variable, thread);
}

void WriteUserValueFromInt32(const UserValue& variable, std::int32_t value, VDDriverThreadContext& thread) {
    Write(variable, value, thread);
}

void WriteUserValueFromInt64(const UserValue& variable, std::int64_t value, VDDriverThreadContext& thread) {
    Write(variable, value, thread);
}

void WriteUserValueFromUInt64(const UserValue& variable, std::uint64_t value, VDDriverThreadContext& thread) {
    Write(variable, value, thread);
}

void WriteUserValueFromDouble(const UserValue& variable, double value, VDDriverThreadContext& thread) {
    Write(variable, value, thread);
}
