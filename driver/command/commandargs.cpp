#include "driver/command/commandargs.h"

#include <cstring>
#include <cwchar>

using namespace param_type;

namespace {

std::int64_t ScalarSize(std::uint32_t type) {
    switch (type) {
    case kInt64:
    case kPointer:
    case kDouble:
    case kObjectId:
    case kInteger:
    case kUInt64:
        return sizeof(std::int64_t);
    case kInt32:
    case kUInt32:
    case kFloat:
        return sizeof(std::int32_t);
    case kInt16:
    case kUInt16:
        return sizeof(std::int16_t);
    case kInt8:
    case kUInt8:
        return sizeof(std::int8_t);
    default:
        return 0;
    }
}

/// `type` is that of an array, without the array bit.
std::int64_t ElementSize(std::uint32_t type) {
    switch (type) {
    case kBytes:
    case kNarrow | kText:
    case kNarrow | kCountedText:
    case kNarrow | kFileName | kText:
        return sizeof(char);
    case kWide | kText:
    case kWide | kCountedText:
    case kWide | kFileName | kText:
        return sizeof(wchar_t);
    default:
        return ScalarSize(type);
    }
}

} // namespace

TypedValue CommandArgs::GetTypedValue(std::size_t slot) const {
    switch (GetType(slot) & kKindMask) {
    case kInt64:
    case kObjectId:
    case kInteger:
        return TypedValue::FromInt64(GetValue(slot));
    case kDouble:
        return TypedValue::FromDouble(GetDouble(slot));
    default:
        return TypedValue::FromDouble(0.0);
    }
}

std::int64_t CommandArgs::GetParamByteSize(std::size_t slot) {
    const std::uint32_t type = GetType(slot) & kSizeMask;
    if ((type & kArray) == 0) {
        return ScalarSize(type);
    }
    const std::int64_t elementSize = ElementSize(type & ~kArray);
    const std::int64_t count = GetParamStringLength(slot);
    return elementSize != 0 && count < 0 ? count : count * elementSize;
}

std::int64_t CommandArgs::GetParamStringLength(std::size_t slot) {
    CommandParam& param = block_.params[slot];
    if (param.count == 0 && (param.flags & param_flag::kScanString) != 0 && param.value != 0) {
        const std::uint32_t type = param.type & kSizeMask;
        if (type == kWideString) {
            param.count = static_cast<std::int64_t>(std::wcslen(GetPointer<wchar_t>(slot))) + 1;
        } else if (type == kNarrowString) {
            param.count = static_cast<std::int64_t>(std::strlen(GetPointer<char>(slot))) + 1;
        }
    }
    return param.count;
}
