#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

/// Pins the size of a structure that the kernel driver reads or writes, and that it can travel as plain bytes. Every
/// byte is a field, so that none goes out with what the stack held before: reserved bytes are named and zero.
#define WIRE_SIZE(Type, size)                                                                                          \
    static_assert(sizeof(Type) == (size) && std::is_trivially_copyable_v<Type>);                                       \
    static_assert(std::has_unique_object_representations_v<Type>, #Type " has padding")

/// The same for a structure with floating-point fields, which the compiler cannot check for padding. The tests do.
#define WIRE_SIZE_WITH_FLOATS(Type, size) static_assert(sizeof(Type) == (size) && std::is_trivially_copyable_v<Type>)

/// Pins the offset of one of its fields. Records extend their common head, which is outside what the language promises
/// for offsetof but well defined for classes without virtual bases.
#define WIRE_OFFSET(Type, field, offset)                                                                               \
    _Pragma("GCC diagnostic push")                                                                                     \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") static_assert(offsetof(Type, field) == (offset));     \
    _Pragma("GCC diagnostic pop") static_assert(true)
