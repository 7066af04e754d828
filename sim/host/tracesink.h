#pragma once

namespace sim {

void ClearTraceLog();

} // namespace sim
