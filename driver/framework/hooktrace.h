#pragma once

#include "foundation/clog.h"

/// The trace records of hook threads and their owner.
enum class HookTrace : std::uint32_t {
    Start = 347,
    Launched = 348,
    Stop = 349,
    StopFound = 350,
    Stopped = 355,
    ThreadBegin = 356,
    ThreadCancel = 357,
    ThreadEnd = 358,
    Wait = 359,
    Woken = 360,
    Deliver = 361,
};

inline void Trace(const CLogProvider& provider, HookTrace code, TraceField first = {}, TraceField second = {}) {
    Trace(TraceSwitch::Hooks, provider, static_cast<std::uint32_t>(code), first, second);
}
