#pragma once

#include <windows.h>

#include <chrono>
#include <future>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace sim {

/// A call that runs on a thread of its own, so that a watch can tell when it blocks.
template <typename Result>
struct WatchedCall {
    std::future<Result> result;
    DWORD thread = 0;

    Result get() { return result.get(); }
};

template <typename Call>
WatchedCall<std::invoke_result_t<Call&>> StartCall(Call call) {
    std::promise<DWORD> started;
    std::future<DWORD> thread = started.get_future();
    auto result = std::async(std::launch::async, [call = std::move(call), started = std::move(started)]() mutable {
        started.set_value(GetCurrentThreadId());
        return call();
    });
    return {std::move(result), thread.get()};
}

/// Watches the calls in which the threads of some modules block, or would: waits for kernel objects and for pending
/// requests, sleeps, and entries into critical sections that another thread holds, or tries of them. A test can then
/// wait until one of its threads has reached such a call, instead of hoping that a pause was long enough for it to get
/// there.
///
/// One watch at a time; the test that makes it owns it. Any thread may ask it.
class BlockedThreads {
public:
    /// Watches the modules for the life of the object.
    explicit BlockedThreads(std::initializer_list<HMODULE> modules);
    ~BlockedThreads();
    BlockedThreads(const BlockedThreads&) = delete;
    BlockedThreads& operator=(const BlockedThreads&) = delete;

    /// Waits until the thread is blocked in a watched call. False on time-out.
    bool AwaitBlocked(DWORD threadId, std::chrono::milliseconds timeout) const;

    /// Waits until the thread has tried to enter a critical section that another thread held. False on time-out.
    bool AwaitRefused(DWORD threadId, std::chrono::milliseconds timeout) const;

    /// The call has come to a watched wait and has not returned.
    template <typename Result>
    bool KeepsWaiting(const WatchedCall<Result>& call, std::chrono::milliseconds timeout) const {
        return AwaitBlocked(call.thread, timeout) &&
               call.result.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
    }

private:
    struct Redirect {
        HMODULE module;
        const char* name;
        void* previous;
    };

    std::vector<Redirect> redirects_;
};

} // namespace sim
