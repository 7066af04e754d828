#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>

/// The place of a lock in the module's one lock order, which docs/architecture.md states under "Lock order". A thread
/// that holds a ranked lock takes no lock of an earlier rank, except one that it holds already. Locks of one rank, such
/// as lock 0 of two digitizers, are not ordered among themselves. A lock that guards its own data only, and is left
/// before any call, has no rank.
enum class LockRank : std::uint8_t {
    None,
    DigitizerAllocation, ///< The driver's digitizer-allocation lock.
    SystemAllocation,    ///< A system's allocation lock.
    Process,             ///< A grab-and-process handler's process lock.
    ProcessWorker,       ///< Its worker lock.
    ProcessHook,         ///< Its hook lock.
    Browser,             ///< A GenICam system's browser lock.
    PublisherRole,       ///< The node-map publisher's role lock.
    Publisher,           ///< The node-map publisher's lock.
    PollerThread,        ///< The node-map poller's thread lock.
    PollerSet,           ///< The node-map poller's lock.
    Digitizer0,          ///< A digitizer's lock 0.
    Digitizer1,          ///< A digitizer's lock 1, over its grab memory.
    Global,              ///< The driver's global lock.
    SystemList,          ///< The driver's system list.
    Count
};

/// The checked build, which turns on the standard library's assertions, checks the order too. The release build keeps
/// the plain critical section, with nothing added.
#ifdef _GLIBCXX_ASSERTIONS
inline constexpr bool kLockOrderChecked = true;
#else
inline constexpr bool kLockOrderChecked = false;
#endif

/// The release build's: it holds nothing and checks nothing.
template <bool Checked>
class LockOrderCheck {
public:
    constexpr explicit LockOrderCheck(LockRank /*rank*/) {}
    void BeforeEnter() const {}
    void Entered() {}
    void BeforeLeave() {}
};

/// Follows one lock for the thread that holds it, and stops the process at once when a thread is about to wait for it
/// against the order. Only the owner changes the depth; others read only the owner's id, which is never theirs.
template <>
class LockOrderCheck<true> {
public:
    constexpr explicit LockOrderCheck(LockRank rank) : rank_(rank) {}

    void BeforeEnter() const {
        if (rank_ == LockRank::None || owner_.load(std::memory_order_relaxed) == GetCurrentThreadId())
            return;
        if (const std::uint64_t later = HeldRanks::Get() >> Shift(rank_) >> kCountBits; later != 0)
            Fail(static_cast<LockRank>(Index(rank_) + 1 + std::countr_zero(later) / kCountBits));
    }
    void Entered() {
        if (rank_ == LockRank::None || depth_++ != 0)
            return;
        owner_.store(GetCurrentThreadId(), std::memory_order_relaxed);
        HeldRanks::Set(HeldRanks::Get() + (std::uint64_t{1} << Shift(rank_)));
    }
    void BeforeLeave() {
        if (rank_ == LockRank::None || --depth_ != 0)
            return;
        owner_.store(0, std::memory_order_relaxed);
        HeldRanks::Set(HeldRanks::Get() - (std::uint64_t{1} << Shift(rank_)));
    }

private:
    /// How many locks of each rank the calling thread holds, in four bits a rank. They live in a fiber-local slot of
    /// the module's own, which a thread leaves nothing in to be freed, and which goes back when the module unloads. A
    /// thread-local slot would not do: the module's thread library claims the only one that the module may take.
    class HeldRanks {
    public:
        static std::uint64_t Get() {
            // Reading a slot may clear the thread's last error, which a caller may not have read yet.
            const DWORD error = GetLastError();
            const auto held = reinterpret_cast<std::uintptr_t>(FlsGetValue(Slot().index_));
            SetLastError(error);
            return held;
        }
        static void Set(std::uint64_t held) {
            FlsSetValue(Slot().index_, reinterpret_cast<void*>(static_cast<std::uintptr_t>(held)));
        }

    private:
        HeldRanks() : index_(FlsAlloc(nullptr)) {}
        ~HeldRanks() { FlsFree(index_); }

        static const HeldRanks& Slot() {
            static const HeldRanks slot;
            return slot;
        }

        const DWORD index_;
    };

    static constexpr unsigned kCountBits = 4;
    static_assert(static_cast<unsigned>(LockRank::Count) * kCountBits <= 64);

    static constexpr unsigned Index(LockRank rank) { return static_cast<unsigned>(rank); }
    static constexpr unsigned Shift(LockRank rank) { return Index(rank) * kCountBits; }

    /// A wait here could deadlock with a thread that keeps the order, so it is a fault whether it happens or not.
    [[noreturn]] void Fail(LockRank held) const {
        std::array<char, 96> text{};
        std::snprintf(text.data(), text.size(), "Lock of rank %u taken while one of rank %u is held\n", Index(rank_),
                      Index(held));
        OutputDebugStringA(text.data());
        std::fputs(text.data(), stderr);
        std::fflush(stderr);
        __builtin_trap();
    }

    const LockRank rank_;
    std::atomic<DWORD> owner_ = 0;
    unsigned depth_ = 0;
};
