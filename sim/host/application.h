#pragma once

#include "host/types.h"

namespace sim {

/// The id of the application allocated last, or 0.
HostId CurrentApplication();

/// Sets the environment variables and registry values of an installation that lies beside vyx.dll, and makes its
/// folders.
void ProvideInstallation();

} // namespace sim
