#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace test {

/// Runs the calls on a thread of their own and waits for them. Calls that hang cannot be joined, so then the test fails
/// with the message and the process ends: a deadlock shows as this failure, never as a silent hang.
void RunOrEnd(std::string_view what, const std::function<void()>& calls);

/// Fails with the message and ends the process, for a wait that did not end.
[[noreturn]] void EndOnHang(std::string_view what);

/// Watches calls that must run on the caller's own thread, one at a time, and ends the process through `EndOnHang`
/// with the name of the call that hangs. Its one thread runs from construction to destruction, so that a footprint
/// taken in between holds it throughout. The owner's thread calls `Run`.
class StepWatch {
public:
    StepWatch();
    ~StepWatch();

    StepWatch(const StepWatch&) = delete;
    StepWatch& operator=(const StepWatch&) = delete;

    template <typename Call>
    auto Run(std::string_view what, Call&& call) {
        const Watched watched(*this, what);
        return call();
    }

private:
    struct Watched {
        Watched(StepWatch& watch, std::string_view what);
        ~Watched();

        StepWatch& watch_;
    };

    void Watch();

    std::mutex lock_; ///< Guards the fields below.
    std::condition_variable changed_;
    std::string step_;     ///< Empty while no call runs.
    unsigned started_ = 0; ///< Counts the calls, so that the watch tells one from the next.
    bool ending_ = false;
    std::thread thread_;
};

} // namespace test
