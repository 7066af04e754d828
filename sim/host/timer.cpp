/*
 * Keeps one process-wide clock for the host, which runs on real time or moves by a fixed step per
 * read. Readers and setters share it under its lock, and both modes add to the same offset, so
 * changing the mode does not make the time jump.
 */
#include "sim/host/timer.h"

#include "sim/common/lock.h"
#include "sim/host/hostcontrol.h"
#include "sim/host/processwide.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace sim {
namespace {

/// Seconds since the host first read the time: real ones until it is stepped, plus all that it was advanced by.
struct Timer {
    // The caller must hold `lock`.
    double Now() const {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        return offset + (stepPerRead ? 0 : elapsed.count());
    }

    Lock lock;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double offset = 0;
    std::optional<double> stepPerRead;
};

void SetStep(std::optional<double> stepPerRead) {
    auto& timer = ProcessWide<Timer>();
    const std::lock_guard guard(timer.lock);
    // Folds the time so far into the offset before the start and the mode change. With offset 2
    // and 3 seconds elapsed it becomes 5, and the new start keeps those 3 from counting twice.
    timer.offset = timer.Now();
    timer.start = std::chrono::steady_clock::now();
    timer.stepPerRead = stepPerRead;
}

} // namespace

void ResetTimer() {
    SetStep(std::nullopt);
}

void StepHostTimer(double secondsPerRead) {
    SetStep(secondsPerRead);
}

void AdvanceHostTimer(double seconds) {
    auto& timer = ProcessWide<Timer>();
    const std::lock_guard guard(timer.lock);
    timer.offset += seconds;
}

} // namespace sim

using namespace sim;

double HostTimerRead(HostId, std::int64_t, double* seconds) {
    auto& timer = ProcessWide<Timer>();
    const std::lock_guard guard(timer.lock);
    const double now = timer.Now();
    // A read returns the time before its own step: from 0 with step 0.1, reads give 0, then 0.1.
    timer.offset += timer.stepPerRead.value_or(0);
    if (seconds)
        *seconds = now;
    return now;
}

void VfuncTraceTimerRead(double* seconds) {
    // Tracing must not move a stepped timer.
    auto& timer = ProcessWide<Timer>();
    const std::lock_guard guard(timer.lock);
    *seconds = timer.Now();
}

void HostSleep(std::int64_t milliseconds) {
    auto& timer = ProcessWide<Timer>();
    std::unique_lock guard(timer.lock);
    // A stepped timer moves instead of sleeping: 250 ms adds 0.25, and `Sleep` gets 0.
    if (timer.stepPerRead)
        timer.offset += std::exchange(milliseconds, 0) / 1000.0;
    // Released first, so other threads can read the time during the sleep.
    guard.unlock();
    Sleep(static_cast<DWORD>(milliseconds));
}
