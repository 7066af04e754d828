#include "tests/faults/boundedrun.h"

#include "sim/board/control.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <future>

namespace test {

void RunOrEnd(std::string_view what, const std::function<void()>& calls) {
    std::future<void> done = std::async(std::launch::async, calls);
    if (done.wait_for(sim::kPatience) != std::future_status::ready)
        EndOnHang(what);
    done.get();
}

void EndOnHang(std::string_view what) {
    ADD_FAILURE() << what << " has not ended after " << sim::kPatience.count() << " ms: a deadlock.";
    std::fflush(stdout);
    std::fflush(stderr);
    // The threads that hang cannot be joined, and the process would not end while they run.
    TerminateProcess(GetCurrentProcess(), 1);
    for (;;) {
    }
}

} // namespace test
