#pragma once

#include "display/vyxdx/head/displayrect.h"
#include "display/vyxdx/head/displaystatus.h"
#include "utillib/vyxtracer/hosttrace.h"

#include <source_location>
#include <type_traits>

/// The nine functions through which the display library traces.
struct TraceHookTable {
    decltype(&HostTraceEvent) event = HostTraceEvent;
    decltype(&HostTraceEventText) text = HostTraceEventText;
    decltype(&HostTraceEventCall) call = HostTraceEventCall;
    decltype(&HostTraceEventUInt32) uint32 = HostTraceEventUInt32;
    decltype(&HostTraceEventUInt64) uint64 = HostTraceEventUInt64;
    decltype(&HostTraceEventDouble) real = HostTraceEventDouble;
    decltype(&HostTraceEventByte) byte = HostTraceEventByte;
    decltype(&HostTraceEventUInt32x4) uint32x4 = HostTraceEventUInt32x4;
    decltype(&HostTraceEventDoublex4) realx4 = HostTraceEventDoublex4;
};

/// The process-wide hook table. Any thread may trace through it without a lock once it exists.
struct DisplayTracer {
    /// Null when there is no memory to make the table: the caller then does not trace.
    static const TraceHookTable* HookTable();
    /// Only while no other thread uses the display library, since a table that is being read goes too.
    static void ReleaseHookTable();
};

namespace trace_category {
constexpr std::uint64_t kSettings = 0x2;
constexpr std::uint64_t kLockCount = 0x20;
constexpr std::uint64_t kLockProtocol = 0x100;
constexpr std::uint64_t kRestore = 0x400;
constexpr std::uint64_t kGeneral = 0x4000000;
constexpr std::uint64_t kDevice = 0x8000000;
} // namespace trace_category

namespace trace_code {
constexpr std::int64_t kError = 69;
constexpr std::int64_t kAssertion = 72;
constexpr std::int64_t kWarning = 73;
constexpr std::int64_t kSettingName = 78;
constexpr std::int64_t kSettingValue = 79;
constexpr std::int64_t kRestoreError = 80;
constexpr std::int64_t kLock = 81;
constexpr std::int64_t kUnlock = 82;
constexpr std::int64_t kExitBit = 0x40000000;
constexpr std::int64_t kEntryBit = 0x80000000;
} // namespace trace_code

using TracePlace = std::source_location;

inline TraceEvent MakeTraceEvent(std::uint64_t category, std::int64_t code, TracePlace place = TracePlace::current()) {
    return {place.file_name(), place.line(), category, code};
}

void TraceDisplayError(const char* message, TracePlace place = TracePlace::current());
void TraceDisplayWarning(const char* message, TracePlace place = TracePlace::current());
void TraceDisplayAssertion(const char* condition, const char* message, TracePlace place = TracePlace::current());
/// Traces the platform's description of a DirectX result.
void TraceDirectXError(const TraceEvent& event, HRESULT result);

/// Traces an operation from its entry to its exit, and what it has to say in between. It lives on the operation's
/// stack:
///
///     TracedCall trace("VDirectXObject::PreRestore");
///     ...
///     return trace.Exit(status);
///
/// Without `Exit`, the end of the scope is traced as an exit that has no result.
class TracedCall {
public:
    explicit TracedCall(const char* operation, std::uint64_t category = trace_category::kGeneral,
                        TracePlace place = TracePlace::current())
        : operation_(operation), category_(category), place_(place), active_(IsHostTraceActive()) {
        if (active_)
            SendEntry();
    }
    TracedCall(const TracedCall&) = delete;
    TracedCall& operator=(const TracedCall&) = delete;
    ~TracedCall() {
        if (active_)
            SendEvent(trace_code::kExitBit);
    }

    /// Traces the exit with its result, and passes the result on.
    template <typename Result>
    Result Exit(Result result) {
        if (active_)
            Send(trace_code::kExitBit, TypeOf<Result>(), result);
        active_ = false;
        return result;
    }

    /// Traces a number, a flag, a pointer or a status.
    template <typename Type>
    void Value(Type value, TraceType type = TypeOf<Type>()) const {
        if (active_)
            Send(0, type, value);
    }

    /// Traces a rectangle, if there is one.
    void Rectangle(const DisplayRect* rect) const {
        if (active_ && rect)
            SendRectangle(*rect);
    }

    /// Traces an event without a text, and passes on the status with which the operation declines a request.
    DisplayStatus Refuse(DisplayStatus status) const {
        if (active_)
            SendEvent(0);
        return status;
    }

    /// Whether a DirectX call failed; a failure is traced with its description.
    bool Failed(HRESULT result) const {
        if (active_ && FAILED(result))
            TraceDirectXError(Event(0), result);
        return FAILED(result);
    }

private:
    template <typename Type>
    static constexpr TraceType TypeOf() {
        if constexpr (std::is_same_v<Type, DisplayStatus>)
            return TraceType::Status;
        else if constexpr (std::is_same_v<Type, bool>)
            return TraceType::Byte;
        else if constexpr (std::is_pointer_v<Type>)
            return TraceType::Pointer;
        else
            return sizeof(Type) <= sizeof(std::uint32_t) ? TraceType::Value32 : TraceType::Integer;
    }

    template <typename Type>
    void Send(std::int64_t codeBits, TraceType type, Type value) const {
        if constexpr (std::is_pointer_v<Type>)
            SendValue(codeBits, type, reinterpret_cast<std::uintptr_t>(value));
        else
            SendValue(codeBits, type, static_cast<std::uint64_t>(value));
    }

    TraceEvent Event(std::int64_t codeBits) const;
    void SendEntry() const;
    void SendEvent(std::int64_t codeBits) const;
    void SendValue(std::int64_t codeBits, TraceType type, std::uint64_t value) const;
    void SendRectangle(const DisplayRect& rect) const;

    const char* operation_;
    std::uint64_t category_;
    TracePlace place_;
    bool active_;
};

/// Traces that a lock is about to be taken, or has been left.
void TraceLockEvent(std::int64_t code, TracePlace place = TracePlace::current());
