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

StepWatch::StepWatch() : thread_([this] { Watch(); }) {}

StepWatch::~StepWatch() {
    {
        const std::lock_guard guard(lock_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

StepWatch::Watched::Watched(StepWatch& watch, std::string_view what) : watch_(watch) {
    {
        const std::lock_guard guard(watch_.lock_);
        watch_.step_ = what;
        ++watch_.started_;
    }
    watch_.changed_.notify_all();
}

StepWatch::Watched::~Watched() {
    {
        const std::lock_guard guard(watch_.lock_);
        watch_.step_.clear();
    }
    watch_.changed_.notify_all();
}

void StepWatch::Watch() {
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return ending_ || !step_.empty(); });
        if (ending_)
            return;
        const unsigned call = started_;
        if (!changed_.wait_for(guard, sim::kPatience, [&] { return ending_ || started_ != call || step_.empty(); }))
            EndOnHang(step_);
    }
}

} // namespace test
