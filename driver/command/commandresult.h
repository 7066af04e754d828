#pragma once

#include <cstdint>
#include <cstring>

// What an operation answers; the low 16 bits become the status word of the command.
inline constexpr std::int64_t kNotSupported = -1;
inline constexpr std::int64_t kSuccess = 1; ///< Also the usual result of an operation that recorded an error.
inline constexpr std::int64_t kFailure = 2;

/// Writes an 8-byte answer to the caller's location, which need not be aligned. A null location is skipped.
template <typename T>
requires(sizeof(T) == sizeof(std::int64_t)) void StoreResult(void* location, T value) {
    if (location != nullptr) {
        std::memcpy(location, &value, sizeof value);
    }
}
