#pragma once

#include "host/namedexports.h"

#include <atomic>
#include <cstdint>

/// Decides which events reach the host's trace sink; every record carries its address. It is written under the trace
/// lock, and read outside of it only atomically.
inline constinit HostTraceControl hostTraceControl;

/// All that a trace call costs while tracing is off.
inline bool IsHostTraceActive() {
    return std::atomic_ref(hostTraceControl.enabled).load(std::memory_order_relaxed) &&
           !std::atomic_ref(hostTraceControl.suspended).load(std::memory_order_relaxed);
}

/// Switches tracing on for the given categories. Nothing is traced until this is called.
void StartHostTrace(std::uint64_t categoryMask);
void StopHostTrace();

/// Tells the trace reader how to show an event's payload.
enum class TraceType : std::uint64_t {
    None = 0,
    Byte = 2,
    Value32 = 3,
    Integer = 5,
    Attribute = 7,
    Rectangle = 15,
    Error = 29,
    Assertion = 30,
    Warning = 31,
    Operation = 32,
    Description = 33,
    Flags = 34,
    Pointer = 36,
    Status = 40,
};

/// What every event starts with.
struct TraceEvent {
    const char* sourceFile;
    unsigned line;
    std::uint64_t category;
    std::int64_t code;
    std::uint64_t objectId = 0;
    bool flag = false;
};

/// Each of these sends one whole event: header, payload and end record. Any thread may call them; a process-wide lock
/// keeps the records of one event together.
void HostTraceEvent(const TraceEvent& event);
void HostTraceEventText(const TraceEvent& event, TraceType type, const char* text);
void HostTraceEventCall(const TraceEvent& event, TraceType type, const char* context, const char* message);
void HostTraceEventUInt32(const TraceEvent& event, TraceType type, std::uint32_t value);
void HostTraceEventUInt64(const TraceEvent& event, TraceType type, std::uint64_t value);
void HostTraceEventDouble(const TraceEvent& event, TraceType type, double value);
void HostTraceEventByte(const TraceEvent& event, TraceType type, std::uint8_t value);
void HostTraceEventUInt32x4(const TraceEvent& event, TraceType type, const std::uint64_t* values);
void HostTraceEventDoublex4(const TraceEvent& event, TraceType type, const double* values);

/// Sends an event whose payload is the error text record: the message and its place, without a context.
void HostTraceErrorEvent(const TraceEvent& event, TraceType type, const char* message);

/// The steps of one event. `HostTraceBegin` returns whether it holds the trace lock, and sets `sendPayload` when it has
/// sent the header; `HostTraceEnd` must follow in either case.
bool HostTraceBegin(const TraceEvent& event, TraceType type, bool& sendPayload);
void HostTraceErrorText(const char* sourceFile, unsigned line, const char* message);
void HostTraceEnd(bool lockHeld);
