#pragma once

#include "sim/board/kernel/status.h"

#include <cstdint>
#include <map>
#include <optional>

namespace sim {

/// The values that the kernel driver keeps for a digitizer: gains, references, channel, start mode and trigger state.
class DigitizerSettings {
public:
    Status Set(std::int64_t type, std::int64_t value);
    /// Nothing for a type that is not kept here.
    std::optional<std::int64_t> Get(std::int64_t type) const;

private:
    std::map<std::int64_t, std::int64_t> changed_;
};

} // namespace sim
