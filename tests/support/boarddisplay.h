#pragma once

#include "sim/adapter/adapter.h"
#include "sim/board/physicalmemory.h"
#include "sim/host/hostcontrol.h"

namespace test {

/// Gives the host a display that the first board drives, on the simulated adapter. Call it before the system opens.
inline HostId AddBoardDisplay() {
    sim::AttachAdapter();
    // Nothing draws there, so the frame buffer needs no room of its own.
    return sim::AddHostDisplay(sim::BoardMemoryBase(0) + 1);
}

} // namespace test
