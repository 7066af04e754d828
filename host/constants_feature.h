/*
 * Lays out the 64-bit numbers from which feature requests are built and by which variables and
 * hook answers are described. An operation in bits 16 to 23 can carry modifiers, and an element
 * list in bits 56 to 59 takes an index in the low 16 bits. The caller's variable is described
 * apart from that, by a data type and, for an array, a mark with the element count. Operations,
 * lists and data types are numbers within their fields, so code must mask the field and compare it
 * whole.
 */
#pragma once

#include <cstdint>

// Types of a feature, and of the caller's variable.
inline constexpr std::int64_t V_TYPE_CATEGORY = 0x2000;
inline constexpr std::int64_t V_TYPE_VALUE = 0x4000;
inline constexpr std::int64_t V_TYPE_COMMAND = 0x8000;
inline constexpr std::int64_t V_TYPE_BOOLEAN = 0x1000000;
inline constexpr std::int64_t V_TYPE_ENUMERATION = 0x40000000;
inline constexpr std::int64_t V_TYPE_REGISTER = 0x80000000;
// From here to V_TYPE_UINT8 the types are numbers in bits 36 to 39, not flags. V_TYPE_INT32 (3)
// contains the bit of V_TYPE_INT16 (2), so a test with & would take one for the other.
inline constexpr std::int64_t V_TYPE_INT16 = 0x2000000000;
inline constexpr std::int64_t V_TYPE_INT32 = 0x3000000000;
inline constexpr std::int64_t V_TYPE_FLOAT = 0x4000000000;
inline constexpr std::int64_t V_TYPE_DOUBLE = 0x5000000000;
inline constexpr std::int64_t V_TYPE_STRING = 0x7000000000;
inline constexpr std::int64_t V_TYPE_INT64 = 0x8000000000;
inline constexpr std::int64_t V_TYPE_UINT8 = 0xA000000000;
// Same number as V_TYPE_INT64, so a switch can't have a case for both.
inline constexpr std::int64_t V_TYPE_VYX_INT = V_TYPE_INT64;

// An array variable: the mark, and its element count in the low bits. See V_FEATURE_USER_ARRAY_SIZE.
inline constexpr std::int64_t V_USER_ARRAY = 0x60000000000;
// Drops the mark and the data type: an array of 4 V_TYPE_INT32 elements is 0x63000000004, which
// leaves 4.
inline constexpr std::int64_t V_USER_ARRAY_COUNT_MASK = 0x7FFFFFFF;

// Operations of a feature control or inquire.
inline constexpr std::int64_t V_FEATURE_OPERATION_MASK = 0xFF0000;
inline constexpr std::int64_t V_ELEMENT_COUNT = 0x10000;
inline constexpr std::int64_t V_FEATURE_NAME = 0x20000;
// Equals V_ELEMENT_COUNT | V_FEATURE_NAME, so operations can't be combined; a request holds one.
inline constexpr std::int64_t V_FEATURE_DISPLAY_NAME = 0x30000;
inline constexpr std::int64_t V_FEATURE_TYPE = 0x40000;
inline constexpr std::int64_t V_FEATURE_TOOLTIP = 0x50000;
inline constexpr std::int64_t V_FEATURE_DESCRIPTION = 0x60000;
inline constexpr std::int64_t V_FEATURE_ACCESS_MODE = 0x70000;
inline constexpr std::int64_t V_FEATURE_VISIBILITY = 0x80000;
inline constexpr std::int64_t V_FEATURE_CACHING_MODE = 0x90000;
inline constexpr std::int64_t V_FEATURE_STREAMABLE = 0xA0000;
inline constexpr std::int64_t V_FEATURE_DEPRECATED = 0xB0000;
inline constexpr std::int64_t V_FEATURE_REPRESENTATION = 0xC0000;
inline constexpr std::int64_t V_FEATURE_PRESENT = 0xD0000;
inline constexpr std::int64_t V_FEATURE_CHANGE_HOOK = 0xE0000;
inline constexpr std::int64_t V_FEATURE_POLLING_TIME = 0xF0000;
inline constexpr std::int64_t V_FEATURE_UNIT = 0x100000;
inline constexpr std::int64_t V_FEATURE_VALUE = 0xFA0000;
inline constexpr std::int64_t V_FEATURE_VALUE_AS_STRING = 0xFB0000;
inline constexpr std::int64_t V_FEATURE_EXECUTE = 0xFC0000;
inline constexpr std::int64_t V_FEATURE_MIN = 0xFD0000;
inline constexpr std::int64_t V_FEATURE_MAX = 0xFE0000;
inline constexpr std::int64_t V_FEATURE_INCREMENT = 0xFF0000;

// Modifiers of a feature inquire, besides V_STRING_SIZE.
inline constexpr std::int64_t V_FEATURE_LENGTH = 0x2000;
inline constexpr std::int64_t V_FEATURE_SIZE = 0x100000000;
// Lies above the operation field, so V_FEATURE_VALUE | V_IGNORE_CACHE (0x200FA0000) still masks to
// V_FEATURE_VALUE.
inline constexpr std::int64_t V_IGNORE_CACHE = 0x200000000;
inline constexpr std::int64_t V_NARROW_TEXT = 0x1000000000000;

// Element lists; the element's index is added.
inline constexpr std::int64_t V_ELEMENT_INDEX_MASK = 0xFFFF;
inline constexpr std::int64_t V_SELECTED_FEATURE = 0x0100000000000000;
// Entry 3 is 0x0200000000000003. An index above 0xFFFF would run into the operation field.
inline constexpr std::int64_t V_ENUM_ENTRY = 0x0200000000000000;
inline constexpr std::int64_t V_FEATURE_SELECTOR = 0x0300000000000000;
inline constexpr std::int64_t V_VALID_VALUE = 0x0400000000000000;
inline constexpr std::int64_t V_ELEMENT_LIST_MASK = 0x0F00000000000000;

// What the hook-information call tells about a feature change.
inline constexpr std::int64_t V_FEATURE_CHANGE_MODEL_NAME = 7711;
inline constexpr std::int64_t V_FEATURE_CHANGE_NAME = 0x870000;
inline constexpr std::int64_t V_FEATURE_CHANGE_MODULE = 0x880000;

// GenTL modules.
inline constexpr std::int64_t V_GENTL_SYSTEM = 0x1000000;
inline constexpr std::int64_t V_GENTL_INTERFACE = 0x2000000;
// Also a number, not a flag pair, though it equals V_GENTL_SYSTEM | V_GENTL_INTERFACE.
inline constexpr std::int64_t V_GENTL_DEVICE = 0x3000000;
inline constexpr std::int64_t V_GENTL_REMOTE_DEVICE = 0x8000000;
inline constexpr std::int64_t V_GENTL_STREAM = 0x9000000;
inline constexpr std::int64_t V_GENTL_BUFFER = 0xA000000;

/// Added to a variable's type: the variable is an array of `count` elements.
constexpr std::int64_t V_FEATURE_USER_ARRAY_SIZE(std::int64_t count) {
    // The count must lie between 0 and V_USER_ARRAY_COUNT_MASK, since higher bits would alter the
    // type or the mark. A count of 0 gives the bare mark.
    return V_USER_ARRAY | count;
}
