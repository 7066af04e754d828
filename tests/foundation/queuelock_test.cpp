/*
 * Races six threads for a queue lock and for a lazily made object. A latch releases them together,
 * and each block of `jthread` objects joins them at its end, so the checks after it read settled
 * results.
 */
#include "foundation/lazyinstance.h"
#include "tests/support/latch.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 6;

TEST(QueueLock, LetsOneCallerInAtATime) {
    constexpr int kRounds = 2'000;
    QueueLock lock;
    std::atomic<int> inside = 0;
    int total = 0;
    test::Latch start(kThreads);
    {
        std::vector<std::jthread> callers;
        for (int i = 0; i < kThreads; ++i) {
            callers.emplace_back([&] {
                start.arrive_and_wait();
                for (int round = 0; round < kRounds; ++round) {
                    const QueueLock::Guard guard(lock);
                    // `fetch_add` returns the count before the addition, which is 0 only for a
                    // caller that is alone.
                    ASSERT_EQ(inside.fetch_add(1), 0);
                    // A plain int on purpose: an update lost between two callers would leave the
                    // total below 12,000.
                    ++total;
                    inside.fetch_sub(1);
                }
            });
        }
    }
    EXPECT_EQ(total, kThreads * kRounds);
}

struct Counted {
    static inline std::atomic<int> made = 0;
    Counted() { ++made; }
};

TEST(LazyInstance, IsMadeOnceByThreadsThatRaceForIt) {
    static constinit LazyInstance<Counted> instance;
    test::Latch start(kThreads);
    // Sized beforehand, so each thread writes its own element and nothing reallocates.
    std::vector<Counted*> seen(kThreads);
    {
        std::vector<std::jthread> callers;
        for (int i = 0; i < kThreads; ++i) {
            callers.emplace_back([&, i] {
                start.arrive_and_wait();
                seen[i] = &instance.Get();
            });
        }
    }
    EXPECT_EQ(Counted::made, 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), instance.Peek()), kThreads);

    instance.Destroy();
    EXPECT_EQ(instance.Peek(), nullptr);
    instance.Get();
    EXPECT_EQ(Counted::made, 2) << "a destroyed instance is made anew";
    instance.Destroy();
}

} // namespace
