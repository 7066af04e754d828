#pragma once

namespace test {

/// The number of kernel handles that this process has open.
int CountHandles();
/// Of those, the handles of events.
int CountEvents();

} // namespace test
