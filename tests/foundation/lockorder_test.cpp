#include "foundation/criticalsection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

enum class Step { Lock, TryLock, Unlock };

struct Move {
    Step step;
    std::size_t lock; ///< An index into the fixture's locks.
};

/// Locks of the ranks that the cases need, with a second lock 0 and an unranked one.
struct Locks {
    static constexpr std::size_t kBrowser = 0;
    static constexpr std::size_t kPublisher = 1;
    static constexpr std::size_t kLock0 = 2;
    static constexpr std::size_t kOtherLock0 = 3;
    static constexpr std::size_t kLock1 = 4;
    static constexpr std::size_t kUnranked = 5;

    std::array<CriticalSection, 6> all{CriticalSection(LockRank::Browser),    CriticalSection(LockRank::Publisher),
                                       CriticalSection(LockRank::Digitizer0), CriticalSection(LockRank::Digitizer0),
                                       CriticalSection(LockRank::Digitizer1), CriticalSection()};
};

using Moves = std::vector<Move>;

void Play(Locks& locks, const Moves& moves) {
    for (const auto& [step, index] : moves) {
        CriticalSection& lock = locks.all.at(index);
        if (step == Step::Lock)
            lock.lock();
        else if (step == Step::TryLock)
            ASSERT_TRUE(lock.try_lock());
        else
            lock.unlock();
    }
}

/// Plays the moves on a thread of their own, which holds nothing before, over fresh locks.
void PlayOnNewThread(const Moves& moves) {
    Locks locks;
    std::jthread([&] { Play(locks, moves); });
}

TEST(LockOrder, LetsEveryThreadKeepTheOrder) {
    using enum Step;
    const std::vector<Moves> cases = {
        // In order, with a lock taken again under a later one.
        {{Lock, Locks::kBrowser}, {Lock, Locks::kLock0}, {Lock, Locks::kLock1}, {Lock, Locks::kLock0}},
        // An earlier lock after the later one has been left, also when it was entered twice.
        {{Lock, Locks::kLock1},
         {Lock, Locks::kLock1},
         {Unlock, Locks::kLock1},
         {Unlock, Locks::kLock1},
         {Lock, Locks::kBrowser}},
        // Left in any order.
        {{Lock, Locks::kBrowser}, {Lock, Locks::kLock0}, {Unlock, Locks::kBrowser}, {Lock, Locks::kLock1}},
        // Two locks of one rank, and a lock without a rank anywhere.
        {{Lock, Locks::kLock0}, {Lock, Locks::kOtherLock0}, {Lock, Locks::kUnranked}, {Lock, Locks::kLock0}},
        {{Lock, Locks::kLock1}, {Lock, Locks::kUnranked}},
        // A try never waits, so it may go against the order.
        {{Lock, Locks::kLock0}, {TryLock, Locks::kBrowser}, {Lock, Locks::kLock1}},
    };
    for (const Moves& moves : cases)
        PlayOnNewThread(moves);
}

TEST(LockOrder, CountsOnlyTheCallersHolds) {
    Locks locks;
    Play(locks, {{Step::Lock, Locks::kLock1}});
    std::jthread([&] { Play(locks, {{Step::Lock, Locks::kBrowser}, {Step::Unlock, Locks::kBrowser}}); });
    Play(locks, {{Step::Unlock, Locks::kLock1}});
}

TEST(LockOrder, StopsTheCheckedBuildAtOnceWhenALockIsTakenAgainstIt) {
    using enum Step;
    const std::vector<Moves> cases = {
        {{Lock, Locks::kLock0}, {Lock, Locks::kBrowser}},
        // A lock held twice and left once is still held.
        {{Lock, Locks::kPublisher},
         {Lock, Locks::kLock1},
         {Lock, Locks::kLock1},
         {Unlock, Locks::kLock1},
         {Lock, Locks::kLock0}},
        // What a try holds counts, and a lock without a rank between changes nothing.
        {{Lock, Locks::kLock0}, {TryLock, Locks::kLock1}, {Lock, Locks::kUnranked}, {Lock, Locks::kOtherLock0}},
    };
    for (const Moves& moves : cases) {
        if constexpr (kLockOrderChecked)
            EXPECT_DEATH(PlayOnNewThread(moves), "Lock of rank \\d+ taken while one of rank \\d+ is held");
        else
            PlayOnNewThread(moves); // The release build pays for no check.
    }
}

} // namespace
