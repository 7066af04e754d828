#pragma once

#include "host/types.h"

// The host library's exports that the display tracer looks up by name, each with the type of its entry point.

/// The block whose address goes with every trace record. A trace receiver switches tracing on through it.
struct HostTraceControl {
    std::uint64_t context = 0;
    std::uint64_t categoryMask = 0;
    bool enabled = false;
    bool suspended = false;
    bool connected = false;
};

enum class HostTraceRecord : std::int64_t {
    Header = 1, ///< Wide text.
    End = 2,    ///< Wide text.
    Value = 3,  ///< Wide text.
    Text = 4,   ///< Narrow, encoded text.
};

/// "VappAllocW" and "VappAlloc", which differ only in the character width of the server text.
using VappAllocFunction = HostId (*)(const void* server, std::int64_t initFlags, HostId* application);
/// "VappFree".
using VappFreeFunction = void (*)(HostId application);
/// "VappInquire".
using VappInquireFunction = std::int64_t (*)(HostId application, std::int64_t type, void* result);
/// "VfuncMDTrace".
using VfuncMDTraceFunction = void (*)(HostTraceControl* control, HostTraceRecord kind, const void* text);
/// "VfuncTraceTimerRead".
using VfuncTraceTimerReadFunction = void (*)(double* seconds);
