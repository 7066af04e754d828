#pragma once

#include "sim/board/api.h"

#include <array>
#include <cstdint>
#include <optional>

namespace sim {

/// The configuration space of a PCI function, in 32-bit words.
using PciConfiguration = std::array<std::uint32_t, 64>;

/// The `index`-th function on the bus with the given identity.
SIMBOARD_API std::optional<PciConfiguration> FindPciFunction(std::int64_t vendorId, std::int64_t deviceId,
                                                             std::int64_t index);

} // namespace sim
