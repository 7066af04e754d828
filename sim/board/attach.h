#pragma once

#include "sim/board/api.h"

#include <windows.h>

namespace sim {

/// Puts the simulated kernel driver behind a module's device calls, and records its message boxes instead of showing
/// them. The module is the driver DLL, or a program that links the driver's objects. Attaching again does no harm.
SIMBOARD_API void AttachBoard(HMODULE module);

} // namespace sim
