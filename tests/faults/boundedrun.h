#pragma once

#include <functional>
#include <string_view>

namespace test {

/// Runs the calls on a thread of their own and waits for them. Calls that hang cannot be joined, so then the test fails
/// with the message and the process ends: a deadlock shows as this failure, never as a silent hang.
void RunOrEnd(std::string_view what, const std::function<void()>& calls);

/// Fails with the message and ends the process, for a wait that did not end.
[[noreturn]] void EndOnHang(std::string_view what);

} // namespace test
