/*
 * Collects the module's trace records in one process-wide log, under a lock, for callers to copy
 * or clear.
 */
#include "sim/host/tracesink.h"

#include "sim/common/lock.h"
#include "sim/host/hostcontrol.h"
#include "sim/host/processwide.h"

#include <cstring>
#include <mutex>

namespace sim {
namespace {

struct TraceLog {
    Lock lock;
    std::vector<HostTraceEntry> entries;
};

// Each byte becomes one character of the same value. Going through `unsigned char` keeps 0xE9 at
// 0x00E9 instead of extending its sign.
std::wstring Widen(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    return {bytes, bytes + std::strlen(text)};
}

} // namespace

void ClearTraceLog() {
    auto& log = ProcessWide<TraceLog>();
    const std::lock_guard guard(log.lock);
    log.entries.clear();
}

// Returns a copy, so the caller can read it while other threads go on tracing.
std::vector<HostTraceEntry> HostTraceLog() {
    auto& log = ProcessWide<TraceLog>();
    const std::lock_guard guard(log.lock);
    return log.entries;
}

} // namespace sim

using namespace sim;

void VfuncMDTrace(HostTraceControl*, HostTraceRecord kind, const void* text) {
    auto& log = ProcessWide<TraceLog>();
    const std::lock_guard guard(log.lock);
    // Only `Text` records arrive as narrow strings; other kinds are read as wide ones.
    log.entries.push_back({kind, kind == HostTraceRecord::Text ? Widen(static_cast<const char*>(text))
                                                               : static_cast<const wchar_t*>(text)});
}
