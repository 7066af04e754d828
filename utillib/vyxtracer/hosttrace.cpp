/*
 * Turns trace events into text records and sends them to the host library through one process-wide
 * wrapper. An event passes a cheap check without the lock, then HostTraceBegin takes the lock and
 * sends the header if the category is wanted, the payload follows, and HostTraceEnd sends the end
 * record and unlocks. The lock is thus held across separate calls, which keeps records of
 * different threads apart. Payload fields each start with ";", and texts are encoded so that they
 * cannot contain it.
 */
#include "utillib/vyxtracer/hosttrace.h"

#include "foundation/criticalsection.h"
#include "foundation/cvyxstring.h"
#include "foundation/scopeguard.h"
#include "foundation/waittime.h"
#include "host/constants.h"
#include "utillib/vyxtracer/cvyxwrapper.h"
#include "utillib/vyxtracer/tracetext.h"

#include <array>
#include <charconv>
#include <limits>

namespace {

constexpr int kHeaderFormatVersion = 5;
constexpr std::uint32_t kLargest32BitValue = std::numeric_limits<std::uint32_t>::max();

constexpr std::uint64_t kLastDisplayId = V_FIRST_DISPLAY + 63;
constexpr std::uint64_t kPseudoObjectBit = 0x800000;

CriticalSection traceLock;

std::uint32_t Low(std::uint64_t value) {
    return static_cast<std::uint32_t>(value);
}

void Send(HostTraceRecord kind, const void* text) {
    CVyxWrapper::Instance().FuncMDTrace(&hostTraceControl, kind, text);
}

template <typename... Values>
void SendFormatted(HostTraceRecord kind, const wchar_t* format, Values... values) {
    CVYXString text;
    text.Format(format, values...);
    Send(kind, text.c_str());
}

// The first test that fits decides, and the prefix letter tells the kinds apart: V_FIRST_DISPLAY +
// 10 gives "va", and 0x800005, if outside the display range, gives "p5". Other ids are plain hex.
std::array<wchar_t, 32> ObjectIdText(std::uint64_t id) {
    std::array<wchar_t, 32> text{};
    if (id >= V_FIRST_DISPLAY && id <= kLastDisplayId)
        SPrintfW(text.data(), text.size(), L"v%x", Low(id - V_FIRST_DISPLAY));
    else if (id & kPseudoObjectBit)
        SPrintfW(text.data(), text.size(), L"p%x", Low(id - kPseudoObjectBit));
    else if (id == V_DEFAULT_HOST)
        text[0] = L'h';
    else
        SPrintfW(text.data(), text.size(), L"%llx", id);
    return text;
}

std::string TextField(const char* text) {
    CVYXString wide;
    wide.AssignMultiByte(text);
    return ';' + EncodeTraceText(wide.c_str());
}

std::string LineField(unsigned line) {
    std::array<char, 2 * sizeof line> digits{};
    const auto end = std::to_chars(digits.begin(), digits.end(), line, 16).ptr;
    return ';' + std::string(digits.begin(), end);
}

template <typename SendPayload>
void SendEvent(const TraceEvent& event, TraceType type, SendPayload sendPayload) {
    if (!IsHostTraceActive())
        return;
    bool wanted = false;
    const bool lockHeld = HostTraceBegin(event, type, wanted);
    // Runs on every way out of the scope, so the lock that HostTraceBegin left held is released
    // even when no payload is wanted.
    const ScopeGuard end([lockHeld] { HostTraceEnd(lockHeld); });
    if (wanted)
        sendPayload();
}

template <typename... Values>
void SendValueEvent(const TraceEvent& event, TraceType type, const wchar_t* format, Values... values) {
    SendEvent(event, type, [&] { SendFormatted(HostTraceRecord::Value, format, values...); });
}

void SwitchTrace(bool on, std::uint64_t categoryMask) {
    const std::lock_guard lock(traceLock);
    // A plain write is enough here, as the mask is read under the lock. The three flags below are
    // also read without it and so need atomic writes.
    hostTraceControl.categoryMask = categoryMask;
    std::atomic_ref(hostTraceControl.connected) = on;
    std::atomic_ref(hostTraceControl.suspended) = false;
    std::atomic_ref(hostTraceControl.enabled) = on;
}

} // namespace

void StartHostTrace(std::uint64_t categoryMask) {
    SwitchTrace(true, categoryMask);
}

void StopHostTrace() {
    SwitchTrace(false, 0);
}

bool HostTraceBegin(const TraceEvent& event, TraceType type, bool& sendPayload) {
    sendPayload = false;
    // Leaves before the wrapper is first used, so the host library is not loaded on behalf of an
    // event while tracing is disconnected.
    if (!std::atomic_ref(hostTraceControl.connected))
        return false;
    // The host library is loaded before the lock is taken: a load failure waits for the user to close its message, and
    // every other thread's trace would wait with it. Also for a category that is off, whose event still sends its end.
    CVyxWrapper::Instance();

    std::unique_lock lock(traceLock);
    // Looks at the connection again, because StopHostTrace may have run between the first look and
    // taking the lock. The mask test uses all 64 category bits, although the header carries just
    // the lower 32.
    if (hostTraceControl.connected && (event.category & hostTraceControl.categoryMask)) {
        const double milliseconds = CVyxWrapper::Instance().FuncTraceTimerRead() * kMillisecondsPerSecond;
        // The temporary id text lives until the end of this statement, which includes the send. A
        // negative code appears as its low 32 bits: -1 becomes ffffffff.
        SendFormatted(HostTraceRecord::Header, L"%d;%x;%x;%.3f;%s;%x;%s;%x", kHeaderFormatVersion, Low(event.category),
                      Low(GetCurrentThreadId()), milliseconds, ObjectIdText(event.objectId).data(), Low(event.code),
                      event.flag ? L"i" : L"n", Low(static_cast<std::uint64_t>(type)));
        sendPayload = true;
    }
    // Gives up ownership without unlocking, so the lock stays held until HostTraceEnd. If
    // something throws before this point, the destructor still unlocks.
    lock.release();
    return true;
}

// Takes no lock itself, so it belongs between HostTraceBegin and HostTraceEnd, and only when the
// former has set sendPayload.
void HostTraceErrorText(const char* sourceFile, unsigned line, const char* message) {
    Send(HostTraceRecord::Text, (TextField(message) + TextField(sourceFile) + LineField(line)).c_str());
}

void HostTraceEnd(bool lockHeld) {
    if (!lockHeld)
        return;
    // Adopts the lock taken in HostTraceBegin, so this must run on the same thread. It is released
    // after the end record has been sent.
    const std::lock_guard lock(traceLock, std::adopt_lock);
    if (hostTraceControl.connected)
        Send(HostTraceRecord::End, L"\n");
}

void HostTraceEvent(const TraceEvent& event) {
    SendEvent(event, TraceType::None, [] {});
}

void HostTraceEventText(const TraceEvent& event, TraceType type, const char* text) {
    SendEvent(event, type, [&] { Send(HostTraceRecord::Text, TextField(text).c_str()); });
}

void HostTraceEventCall(const TraceEvent& event, TraceType type, const char* context, const char* message) {
    SendEvent(event, type, [&] {
        const auto record =
            TextField(message) + TextField(event.sourceFile) + TextField(context) + LineField(event.line);
        Send(HostTraceRecord::Text, record.c_str());
    });
}

void HostTraceErrorEvent(const TraceEvent& event, TraceType type, const char* message) {
    SendEvent(event, type, [&] { HostTraceErrorText(event.sourceFile, event.line, message); });
}

void HostTraceEventUInt32(const TraceEvent& event, TraceType type, std::uint32_t value) {
    SendValueEvent(event, type, L";%x", value);
}

void HostTraceEventUInt64(const TraceEvent& event, TraceType type, std::uint64_t value) {
    // The lower half is padded to eight digits so that it keeps its place: 0x100000005 is sent as
    // ";100000005", while 5 takes the short form ";5".
    if (value > kLargest32BitValue)
        SendValueEvent(event, type, L";%x%08x", Low(value >> 32), Low(value));
    else
        HostTraceEventUInt32(event, type, Low(value));
}

void HostTraceEventDouble(const TraceEvent& event, TraceType type, double value) {
    // Large values switch to six significant digits to stay short: 5000000000 gives ";5e+09", and
    // 1.5 gives ";1.500". Negative values keep three decimals whatever their size.
    SendValueEvent(event, type, value > kLargest32BitValue ? L";%.6g" : L";%.3f", value);
}

void HostTraceEventByte(const TraceEvent& event, TraceType type, std::uint8_t value) {
    HostTraceEventUInt32(event, type, value);
}

// Reads four elements from the pointer and sends the low 32 bits of each, so 0x100000002 arrives
// as 2.
void HostTraceEventUInt32x4(const TraceEvent& event, TraceType type, const std::uint64_t* values) {
    SendValueEvent(event, type, L";%x;%x;%x;%x", Low(values[0]), Low(values[1]), Low(values[2]), Low(values[3]));
}

void HostTraceEventDoublex4(const TraceEvent& event, TraceType type, const double* values) {
    SendValueEvent(event, type, L";%.6g;%.6g;%.6g;%.6g", values[0], values[1], values[2], values[3]);
}
