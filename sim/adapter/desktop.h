#pragma once

#include "sim/adapter/adapter.h"

/// The machine's display outputs, as Windows' display-path and display-mode calls show them. The real desktop is never
/// touched. Any thread may call.
namespace sim {

/// Puts the simulated outputs behind a module's display-path and display-mode calls. Attaching again does no harm.
SIMADAPTER_API void AttachDesktop(HMODULE module);

/// One output of an adapter: a display path, and the display device that goes with it.
struct DisplayOutput {
    /// Outputs with the same number belong to one adapter.
    DWORD adapter = 0;
    /// That of another maker's adapter unless the output is a board's.
    DWORD subsystemId = 0x00011234;
    bool active = false;
    /// An output that is turned on without a place goes to the right of the others.
    POINT position = {0, 0};
    SIZE size = {1280, 720};
    DWORD bits = 16;

    bool refusesActivation = false;
    bool refusesModeChange = false;
    /// Its path comes without a source mode even while it is active.
    bool hidesSourceMode = false;
};

/// At first, and after `ResetAdapter`, there is one active output of another maker.
SIMADAPTER_API void SetDisplayOutputs(const std::vector<DisplayOutput>& outputs);
SIMADAPTER_API std::vector<DisplayOutput> DisplayOutputs();

/// Makes queries of the display paths fail, after they have scribbled over the caller's arrays.
SIMADAPTER_API void FailDisplayPathQueries(FaultSchedule schedule = {});

struct DesktopCalls {
    int queries = 0;
    int pathChanges = 0;
    int modeChanges = 0;
};

/// The calls since the outputs were last set, refused ones included.
SIMADAPTER_API DesktopCalls CountDesktopCalls();

void ResetDesktop();

} // namespace sim
