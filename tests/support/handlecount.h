#pragma once

namespace test {

/// The number of kernel handles that this process has open.
int CountHandles();

} // namespace test
