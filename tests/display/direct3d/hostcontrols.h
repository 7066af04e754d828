#pragma once

#include "sim/host/hostcontrol.h"

#include <cstdint>
#include <vector>

namespace test {

/// The values of the controls of one type that the host was told, oldest first.
inline std::vector<std::int64_t> Told(std::int64_t type) {
    std::vector<std::int64_t> values;
    for (const auto& control : sim::HostControlLog(type))
        values.push_back(control.value);
    return values;
}

} // namespace test
