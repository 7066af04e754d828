#pragma once

#include "foundation/errorblock.h"

#include <atomic>
#include <cstdint>

/// Who writes a trace record: a layer of the module and a kind of object in it.
struct ProviderKind {
    std::uint32_t layer;
    std::uint32_t object;
};

namespace providers {
inline constexpr ProviderKind Generic{1, 119};
inline constexpr ProviderKind Module{2, 1};
inline constexpr ProviderKind UserHook{2, 76};
inline constexpr ProviderKind System{2, 108};
inline constexpr ProviderKind FeatureBrowser{2, 128};
inline constexpr ProviderKind Buffer{3, 109};
inline constexpr ProviderKind Digitizer{5, 110};
inline constexpr ProviderKind NodeMap{5, 111};
inline constexpr ProviderKind ProcessHandler{5, 114};
} // namespace providers

/// The base of every class that writes trace records. Its identity and sequence number enter each of them.
class CLogProvider {
public:
    explicit CLogProvider(ProviderKind kind = providers::Generic, std::int64_t device = 0, std::int64_t instance = 0)
        : identity_(Field(device, kDeviceBits) | Field(kind.layer, kLayerBits) << kDeviceBits |
                    Field(kind.object, kObjectBits) << (kDeviceBits + kLayerBits) |
                    Field(instance, kInstanceBits) << (kDeviceBits + kLayerBits + kObjectBits)) {}
    CLogProvider(const CLogProvider& other)
        : identity_(other.identity_), sequence_(other.Words().sequence), word3_(other.word3_), word4_(other.word4_) {}
    CLogProvider& operator=(const CLogProvider& other) {
        identity_ = other.identity_;
        sequence_.store(other.Words().sequence, std::memory_order_relaxed);
        word3_ = other.word3_;
        word4_ = other.word4_;
        return *this;
    }
    virtual ~CLogProvider() = default;

    /// Takes the next number from the process-wide counter, and returns it. The sequence is never 0 afterwards.
    std::uint32_t NextSequence();

    ProviderWords Words() const { return {identity_, sequence_.load(std::memory_order_relaxed), word3_, word4_}; }

    static constexpr int kSequenceBits = 20;

private:
    static constexpr int kDeviceBits = 6;
    static constexpr int kLayerBits = 6;
    static constexpr int kObjectBits = 10;
    static constexpr int kInstanceBits = 10;

    static constexpr std::uint32_t Field(std::int64_t value, int bits) {
        return static_cast<std::uint32_t>(value) & ((1U << bits) - 1);
    }

    std::uint32_t identity_;
    std::atomic<std::uint32_t> sequence_ = 0;
    // Zero in every provider of the module. Only the kernel driver writes them, in the error blocks of its replies.
    std::uint32_t word3_ = 0;
    std::uint32_t word4_ = 0;
};
