#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace test {

/// A single-use count-down latch. The standard one waits on the library's atomic-wait pool, which with this
/// toolchain's thread library can miss the last count-down and leave a waiter asleep for ever.
class Latch {
public:
    explicit Latch(std::ptrdiff_t count) : count_(count) {}

    void count_down() {
        std::lock_guard guard(lock_);
        if (count_ > 0 && --count_ == 0) {
            reached_.notify_all();
        }
    }

    void wait() {
        std::unique_lock guard(lock_);
        reached_.wait(guard, [this] { return count_ == 0; });
    }

    void arrive_and_wait() {
        count_down();
        wait();
    }

private:
    std::mutex lock_;
    std::condition_variable reached_;
    std::ptrdiff_t count_;
};

} // namespace test
