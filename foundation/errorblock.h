#pragma once

#include <cstddef>
#include <cstdint>

/// The four words that identify the writer of a trace record.
struct ProviderWords {
    std::uint32_t identity = 0;
    std::uint32_t sequence = 0;
    std::uint32_t word3 = 0;
    std::uint32_t word4 = 0;
};

/// A `CError` as it travels inside a kernel request record. The kernel driver fills in the error and the warning.
struct ErrorBlock {
    /// Device 0, layer 1, object kind 119, instance 0: the identity of every error record.
    static constexpr std::uint32_t kIdentity = 1 << 6 | 119 << 12;

    std::uint64_t objectHeader = 0;
    ProviderWords provider{kIdentity};
    std::uint64_t errorCode = 0;
    std::uint64_t subCode = 0;
    std::uint64_t warningCode = 0;
    std::uint8_t errorSet = 0;
    std::uint8_t warningSet = 0;
    /// The error is expected, and is not to be traced.
    std::uint8_t quiet = 0;
    std::uint8_t padding[5] = {};
};
static_assert(sizeof(ErrorBlock) == 56 && offsetof(ErrorBlock, provider) == 8);
static_assert(offsetof(ErrorBlock, errorCode) == 24 && offsetof(ErrorBlock, subCode) == 32);
static_assert(offsetof(ErrorBlock, warningCode) == 40 && offsetof(ErrorBlock, errorSet) == 48);
static_assert(offsetof(ErrorBlock, warningSet) == 49 && offsetof(ErrorBlock, quiet) == 50);
