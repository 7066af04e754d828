#pragma once

#include "driver/kernel/pixellayout.h"
#include "driver/kernel/wirelayout.h"

#include <array>

/// The statistics of a grab-and-process run, as each of its frame events carries them.
struct ProcessCounters {
    std::int64_t frameCount = 0;      ///< 0 in an event that carries no statistics.
    std::uint64_t rateFrameCount = 0; ///< The frames between the two time stamps.
    std::int64_t framesMissed = 0;
    std::int64_t firstTimeStamp = 0;
    std::int64_t lastTimeStamp = 0;
    std::int64_t frequency = 0; ///< Time-stamp ticks per second.
    std::int64_t framesCorrupted = 0;
    std::int64_t reserved56 = 0;
};
WIRE_SIZE(ProcessCounters, 64);
WIRE_OFFSET(ProcessCounters, frameCount, 0);
WIRE_OFFSET(ProcessCounters, rateFrameCount, 8);
WIRE_OFFSET(ProcessCounters, framesMissed, 16);
WIRE_OFFSET(ProcessCounters, firstTimeStamp, 24);
WIRE_OFFSET(ProcessCounters, lastTimeStamp, 32);
WIRE_OFFSET(ProcessCounters, frequency, 40);
WIRE_OFFSET(ProcessCounters, framesCorrupted, 48);

/// A quotient that the kernel driver leaves to the module, because it does no floating-point arithmetic.
struct CounterPair {
    std::uint64_t count = 0;
    std::uint64_t divisor = 0;

    double Rate() const { return divisor == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(divisor); }
};
WIRE_SIZE(CounterPair, 16);
WIRE_OFFSET(CounterPair, count, 0);
WIRE_OFFSET(CounterPair, divisor, 8);

/// How a grab ended.
enum class GrabKind : std::uint64_t {
    Completed = 0,
    Cancelled = 0x10000000,
    Skipped = 0x20000000,
};

/// One event of the board, as a hook thread hands it to its handler.
struct HOOK_ELEMENT_INFO {
    /// The code of a board event, which is also the most bytes from `eventCode` on that an application may read.
    static constexpr std::int64_t kBoardEvent = 160;
    static constexpr std::int64_t kNoProcessIndex = -1;
    /// Values of `fieldIndex` in field update mode.
    static constexpr std::int64_t kOddField = 6;
    static constexpr std::int64_t kEvenField = 7;

    std::array<std::uint64_t, 2> reserved0{};
    std::int64_t eventCode = 0;
    std::int64_t source = 0;       ///< The device number of the digitizer.
    std::int64_t hostBufferId = 0; ///< The destination as the application knows it.
    std::int64_t processIndex = 0; ///< The destination's place in the list of a grab-and-process run.
    std::int64_t offsetX = 0;      ///< This field and the next three: the modified region.
    std::int64_t offsetY = 0;
    std::int64_t sizeX = 0;
    std::int64_t sizeY = 0;
    double firstRate = 0; ///< This field and the next are written by the hook thread, from the counter pairs.
    double secondRate = 0;
    std::int64_t corrupted = 0;        ///< Non-zero: `errorCode` and `subCode` say why.
    std::int64_t copyFromInternal = 0; ///< Non-zero: the frame lies in an internal grab buffer.
    std::uint64_t bufferMask = 0;      ///< Bit i: the internal grab buffer of video device i.
    std::int64_t callModifiedHook = 0;
    MemoryKind memoryKind = MemoryKind::None; ///< Board: the frame is already in its video-memory destination.
    std::int64_t timeStamp = 0;
    std::int64_t setFrameEnd = 0;
    std::uint8_t signalFrameHook = 0;
    std::array<std::uint8_t, 7> reserved153{};
    std::int64_t fieldIndex = 0;
    std::uint8_t endsFrame = 0; ///< In field update mode, marks the second field.
    std::array<std::uint8_t, 7> reserved169{};
    std::int64_t digitizerIndex = 0; ///< In the system's digitizer table; 0 for none.
    std::int64_t bufferNumber = 0;   ///< In the system's buffer table.
    std::uint64_t reserved192 = 0;
    GrabKind grabKind = GrabKind::Completed;
    std::uint64_t errorCode = 0;
    std::uint64_t subCode = 0;
    ProcessCounters counters;
    CounterPair firstCounters;
    CounterPair secondCounters;
    std::uint64_t tag = 0;
};
WIRE_SIZE_WITH_FLOATS(HOOK_ELEMENT_INFO, 328);
WIRE_OFFSET(HOOK_ELEMENT_INFO, eventCode, 16);
WIRE_OFFSET(HOOK_ELEMENT_INFO, source, 24);
WIRE_OFFSET(HOOK_ELEMENT_INFO, hostBufferId, 32);
WIRE_OFFSET(HOOK_ELEMENT_INFO, processIndex, 40);
WIRE_OFFSET(HOOK_ELEMENT_INFO, offsetX, 48);
WIRE_OFFSET(HOOK_ELEMENT_INFO, offsetY, 56);
WIRE_OFFSET(HOOK_ELEMENT_INFO, sizeX, 64);
WIRE_OFFSET(HOOK_ELEMENT_INFO, sizeY, 72);
WIRE_OFFSET(HOOK_ELEMENT_INFO, firstRate, 80);
WIRE_OFFSET(HOOK_ELEMENT_INFO, secondRate, 88);
WIRE_OFFSET(HOOK_ELEMENT_INFO, corrupted, 96);
WIRE_OFFSET(HOOK_ELEMENT_INFO, copyFromInternal, 104);
WIRE_OFFSET(HOOK_ELEMENT_INFO, bufferMask, 112);
WIRE_OFFSET(HOOK_ELEMENT_INFO, callModifiedHook, 120);
WIRE_OFFSET(HOOK_ELEMENT_INFO, memoryKind, 128);
WIRE_OFFSET(HOOK_ELEMENT_INFO, timeStamp, 136);
WIRE_OFFSET(HOOK_ELEMENT_INFO, setFrameEnd, 144);
WIRE_OFFSET(HOOK_ELEMENT_INFO, signalFrameHook, 152);
WIRE_OFFSET(HOOK_ELEMENT_INFO, fieldIndex, 160);
WIRE_OFFSET(HOOK_ELEMENT_INFO, endsFrame, 168);
WIRE_OFFSET(HOOK_ELEMENT_INFO, digitizerIndex, 176);
WIRE_OFFSET(HOOK_ELEMENT_INFO, bufferNumber, 184);
WIRE_OFFSET(HOOK_ELEMENT_INFO, grabKind, 200);
WIRE_OFFSET(HOOK_ELEMENT_INFO, errorCode, 208);
WIRE_OFFSET(HOOK_ELEMENT_INFO, subCode, 216);
WIRE_OFFSET(HOOK_ELEMENT_INFO, counters, 224);
WIRE_OFFSET(HOOK_ELEMENT_INFO, firstCounters, 288);
WIRE_OFFSET(HOOK_ELEMENT_INFO, secondCounters, 304);
WIRE_OFFSET(HOOK_ELEMENT_INFO, tag, 320);
