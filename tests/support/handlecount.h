#pragma once

#include <windows.h>

#include <set>

namespace test {

/// The number of kernel handles that this process has open.
int CountHandles();
/// Of those, the handles of events.
int CountEvents();
/// The modules of ours that are loaded: those that lie beside the test program. Each links a thread runtime of its own,
/// whose lock of the thread list makes an event the first time two threads meet on it, and keeps it to the end of the
/// process; so each may add one event at a moment that nothing tells.
int CountOwnModules();
/// The identifiers of this process's threads.
std::set<DWORD> ThreadIds();
/// Waits until every thread of this process but those kept has ended. Returns one that is still running at the end of
/// the time-out, or 0.
DWORD WaitForThreadsToEnd(const std::set<DWORD>& kept, DWORD timeoutMs);

} // namespace test
