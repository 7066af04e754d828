#pragma once

#include "foundation/criticalsection.h"
#include "foundation/uniquehandle.h"
#include "host/owners.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

/// Runs delayed tasks on a host thread of its own.
///
/// Any thread may schedule, a task included; one thread at a time stops it. The lock guards the pending tasks and is
/// not held while one runs.
class TaskScheduler {
public:
    enum class Policy {
        OnePending, ///< Refuses a task while another waits.
        AnyNumber,
    };

    using TaskId = std::uint32_t;
    static constexpr TaskId kRefused = 0;

    explicit TaskScheduler(Policy policy = Policy::AnyNumber);
    ~TaskScheduler() { Stop(); }

    /// False when the host could not start the thread, and once it has been stopped.
    bool HasThread() const { return static_cast<bool>(thread_); }

    /// Tasks that fall due together run in the order in which they were scheduled.
    TaskId Schedule(std::function<void()> run, std::chrono::milliseconds delay);

    /// Drops the pending tasks and waits for those that are running. Nothing runs afterwards.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;

    struct Task {
        Clock::time_point due;
        std::function<void()> run;
    };

    static std::uint32_t ThreadEntry(void* scheduler);
    void ThreadLoop();
    /// Returns the milliseconds until the next task is due, or INFINITE.
    DWORD RunDueTasks();

    const Policy policy_;
    const UniqueHandle wakeUp_ = CreateAutoResetEvent();
    std::atomic<bool> stopping_ = false;
    CriticalSection lock_;
    TaskId lastTaskId_ = kRefused;
    std::map<TaskId, Task> pending_;
    UniqueHostThread thread_;
};
