#pragma once

// Commands sent straight to the module's entry, as the host sends them but without the host's own work around them.

#include "host/commandblock.h"
#include "sim/host/command.h"

#include <cstdint>

namespace bench {

/// The module's command entry; throws when the module cannot be loaded.
CommandDecoderFunction ModuleEntry();

/// Starts a command on an object of a board system as the host does: addressed to the system, with the object first.
sim::Command ObjectCommand(CommandCode code, HostId system, HostId object);

/// The time in nanoseconds of handing `block` to the module, over one batch of `calls`. Throws unless the module has
/// answered with success.
double EntryBatchNanoseconds(CommandBlock& block, std::int64_t calls);

} // namespace bench
