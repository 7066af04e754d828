#pragma once

#include "sim/host/object.h"

namespace sim {

/// The host's display on one adapter, a built-in object with the id V_FIRST_DISPLAY plus the adapter's index.
class Display : public Object {
public:
    explicit Display(std::uint64_t frameBufferAddress);
};

std::int64_t DisplayCount();
void RemoveDisplays();

} // namespace sim
