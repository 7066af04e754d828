#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The trace ring, as the module shares it with the kernel driver that provides it and the viewer that reads it.

/// The head of the ring. Records follow it back to back.
struct TraceRingHeader {
    /// Where the next record is reserved, counted from the start of the header.
    std::uint32_t writeOffset;
    std::uint32_t totalSize;
    /// What the log viewer finds the ring by.
    std::uint32_t viewerValue;
    std::uint8_t creatorData1[8];
    /// A record may begin at any offset below this.
    std::uint32_t capacity;
    std::uint8_t creatorData2[64];
};
static_assert(sizeof(TraceRingHeader) == 88 && offsetof(TraceRingHeader, totalSize) == 4);
static_assert(offsetof(TraceRingHeader, viewerValue) == 8 && offsetof(TraceRingHeader, capacity) == 20);

/// Packs one to four characters, the first into the most significant byte in use.
consteval std::uint32_t Tag(std::string_view text) {
    std::uint32_t tag = 0;
    for (const char character : text)
        tag = tag << 8 | static_cast<std::uint8_t>(character);
    return tag;
}

inline constexpr std::uint32_t kUnusedTag = Tag(" ");

struct CLogRecord {
    struct Field {
        std::uint32_t tag;
        std::uint32_t padding;
        std::uint64_t value;
    };

    std::uint32_t identity;
    std::uint32_t sequence : 20;
    std::uint32_t userMode : 1;
    std::uint32_t providerWord4 : 3;
    std::uint32_t sequenceHigh : 8;
    std::uint64_t threadId : 24;
    std::uint64_t zero : 8;
    std::uint64_t processor : 8;
    std::uint64_t providerWord3 : 20;
    std::uint64_t unused : 4;
    std::uint32_t code;
    std::uint32_t padding;
    /// The processor's time-stamp counter, or 0 while the record is being written.
    std::uint64_t timeStamp;
    Field fields[3];
};
static_assert(sizeof(CLogRecord) == 80 && offsetof(CLogRecord, code) == 16);
static_assert(offsetof(CLogRecord, timeStamp) == 24 && offsetof(CLogRecord, fields) == 32);
