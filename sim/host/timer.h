#pragma once

namespace sim {

/// Lets the timer run on real time again.
void ResetTimer();

} // namespace sim
