#include "display/vyxdx/head/displaytracer.h"

#include "foundation/lazyinstance.h"

#include <dxerr9.h>

#include <array>
#include <bit>
#include <new>
#include <string_view>

namespace {

constinit LazyInstance<TraceHookTable> hookTable;

/// The table, when tracing is on and there is one.
const TraceHookTable* ActiveHookTable() {
    return IsHostTraceActive() ? DisplayTracer::HookTable() : nullptr;
}

void TraceReport(std::int64_t code, TraceType type, const char* context, const char* message, TracePlace place) {
    if (const auto hooks = ActiveHookTable())
        hooks->call(MakeTraceEvent(trace_category::kGeneral, code, place), type, context, message);
}

/// An operation's event number is a hash of its name (FNV-1a), so that it is the same in every build and no list of
/// numbers has to be kept. It lies above the fixed codes and below the entry and exit bits.
std::int64_t EventNumber(std::string_view operation) {
    constexpr std::uint32_t kOffsetBasis = 2166136261;
    constexpr std::uint32_t kPrime = 16777619;
    constexpr std::uint32_t kFirstNumber = 0x1000000;

    std::uint32_t hash = kOffsetBasis;
    for (const unsigned char character : operation)
        hash = (hash ^ character) * kPrime;
    return kFirstNumber + hash % kFirstNumber;
}

} // namespace

const TraceHookTable* DisplayTracer::HookTable() {
    try {
        return &hookTable.Get();
    } catch (const std::bad_alloc&) {
        // Without memory for the table the library does not trace; a trace never ends an operation.
        return nullptr;
    }
}

void DisplayTracer::ReleaseHookTable() {
    hookTable.Destroy();
}

void TraceDisplayError(const char* message, TracePlace place) {
    TraceReport(trace_code::kError, TraceType::Error, place.file_name(), message, place);
}

void TraceDisplayWarning(const char* message, TracePlace place) {
    TraceReport(trace_code::kWarning, TraceType::Warning, place.file_name(), message, place);
}

void TraceDisplayAssertion(const char* condition, const char* message, TracePlace place) {
    TraceReport(trace_code::kAssertion, TraceType::Assertion, condition, message, place);
}

void TraceDirectXError(const TraceEvent& event, HRESULT result) {
    if (const auto hooks = ActiveHookTable())
        hooks->text(event, TraceType::Description, DXGetErrorDescription9A(result));
}

void TraceLockEvent(std::int64_t code, TracePlace place) {
    if (const auto hooks = ActiveHookTable())
        hooks->event(MakeTraceEvent(trace_category::kGeneral, code, place));
}

TraceEvent TracedCall::Event(std::int64_t codeBits) const {
    return MakeTraceEvent(category_, codeBits | EventNumber(operation_), place_);
}

void TracedCall::SendEntry() const {
    if (const auto hooks = DisplayTracer::HookTable())
        hooks->text(Event(trace_code::kEntryBit), TraceType::Operation, operation_);
}

void TracedCall::SendEvent(std::int64_t codeBits) const {
    if (const auto hooks = DisplayTracer::HookTable())
        hooks->event(Event(codeBits));
}

void TracedCall::SendValue(std::int64_t codeBits, TraceType type, std::uint64_t value) const {
    const auto hooks = DisplayTracer::HookTable();
    if (!hooks)
        return;
    if (type == TraceType::Byte)
        hooks->byte(Event(codeBits), type, static_cast<std::uint8_t>(value));
    else if (type == TraceType::Value32)
        hooks->uint32(Event(codeBits), type, static_cast<std::uint32_t>(value));
    else
        hooks->uint64(Event(codeBits), type, value);
}

void TracedCall::SendRectangle(const DisplayRect& rect) const {
    const auto values = std::bit_cast<std::array<std::uint64_t, 4>>(rect);
    if (const auto hooks = DisplayTracer::HookTable())
        hooks->uint32x4(Event(0), TraceType::Rectangle, values.data());
}
