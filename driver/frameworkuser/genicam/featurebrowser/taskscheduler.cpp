/*
 * Runs delayed tasks one after another on a single host thread. Schedule files a task under the
 * lock and sets the event; the thread runs what is due, then sleeps until the next due time or the
 * next signal. Tasks run outside the lock, so they can schedule others. Stop drops what is pending
 * and waits for the thread, so a task must not call it.
 */
#include "driver/frameworkuser/genicam/featurebrowser/taskscheduler.h"

#include "host/constants.h"

#include <algorithm>
#include <vector>

TaskScheduler::TaskScheduler(Policy policy) : policy_(policy) {
    if (wakeUp_)
        thread_.Reset(HostThreadAlloc(V_INTERNAL_HOST, V_THREAD, V_INTERNAL_THREAD, ThreadEntry, this, nullptr));
}

TaskScheduler::TaskId TaskScheduler::Schedule(std::function<void()> run, std::chrono::milliseconds delay) {
    const std::lock_guard guard(lock_);
    // A running task has left the map already, so under OnePending it can schedule its successor.
    if (stopping_ || (policy_ == Policy::OnePending && !pending_.empty()))
        return kRefused;
    // Skips the reserved value when the counter wraps around.
    if (++lastTaskId_ == kRefused)
        ++lastTaskId_;
    pending_[lastTaskId_] = {Clock::now() + delay, std::move(run)};
    SetEvent(wakeUp_.get());
    return lastTaskId_;
}

void TaskScheduler::Stop() {
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
        pending_.clear();
    }
    if (thread_) {
        SetEvent(wakeUp_.get());
        HostThreadWait(thread_.Get(), V_THREAD_END_WAIT, nullptr);
        thread_.Reset();
    }
}

std::uint32_t TaskScheduler::ThreadEntry(void* scheduler) {
    static_cast<TaskScheduler*>(scheduler)->ThreadLoop();
    return 0;
}

void TaskScheduler::ThreadLoop() {
    while (!stopping_) {
        try {
            // An event set while the tasks run stays set, so the wait then returns at once.
            WaitForSingleObject(wakeUp_.get(), RunDueTasks());
        } catch (...) {
            // Out of memory: the tasks of this pass are lost, and later ones must still run.
        }
    }
}

DWORD TaskScheduler::RunDueTasks() {
    std::vector<Task> due;
    Clock::time_point next = Clock::time_point::max();
    {
        const std::lock_guard guard(lock_);
        const Clock::time_point now = Clock::now();
        for (auto task = pending_.begin(); task != pending_.end();) {
            if (task->second.due <= now) {
                due.push_back(std::move(task->second));
                task = pending_.erase(task);
            } else {
                next = std::min(next, task->second.due);
                ++task;
            }
        }
    }
    for (const Task& task : due) {
        try {
            task.run();
        } catch (...) {
            // Nobody waits for a task's outcome, and the tasks after it must still run.
        }
    }

    if (next == Clock::time_point::max())
        return INFINITE;
    // Rounded up: 0.4 ms left gives 1, where 0 would make the loop spin until the task is due.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
    return std::clamp<std::int64_t>(remaining.count(), 0, INFINITE - 1);
}
