#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/criticalsection.h"

/// A table of owned records indexed by object number. Entry 0 never holds a record, and a new record takes the lowest
/// free number. Any thread may call it. The lock guards the table only: no record is destroyed while it is held.
/// GetAt, which every command calls, takes no lock for the first numbers: it reads a copy of their pointers that
/// Insert and Remove change under the lock together with the table, so that it sees the table as a locked read would.
template <typename T>
class VDInfoList {
public:
    /// Enters the record and returns its number. `setNumber` tells the record its number before others can find it.
    template <typename SetNumber>
    std::int64_t Insert(std::shared_ptr<T> record, SetNumber setNumber) {
        std::lock_guard guard(lock_);
        const std::int64_t number = std::find(entries_.begin() + 1, entries_.end(), nullptr) - entries_.begin();
        if (!Contains(number)) {
            entries_.emplace_back();
        }
        setNumber(*record, number);
        // Published after setNumber, so that a reader of the copy finds the record complete.
        Mirror(number, record.get());
        entries_[number] = std::move(record);
        return number;
    }

    std::int64_t Insert(std::shared_ptr<T> record) {
        return Insert(std::move(record), [](T&, std::int64_t) {});
    }

    /// Empties the entry and hands its record, if any, to the caller.
    std::shared_ptr<T> Remove(std::int64_t number) {
        std::lock_guard guard(lock_);
        if (!Contains(number)) {
            return nullptr;
        }
        Mirror(number, nullptr);
        return std::move(entries_[number]);
    }

    /// The record, kept alive even if another thread removes it; null when the number names none.
    std::shared_ptr<T> Find(std::int64_t number) const {
        std::lock_guard guard(lock_);
        return Contains(number) ? entries_[number] : nullptr;
    }

    /// Like Find, for callers that know the record is not removed while they use it.
    T* GetAt(std::int64_t number) const {
        if (number >= 0 && number < kMirroredNumbers) {
            return mirror_[number].load(std::memory_order_acquire);
        }
        std::lock_guard guard(lock_);
        return Contains(number) ? entries_[number].get() : nullptr;
    }

    /// The records present now, by ascending number.
    std::vector<std::shared_ptr<T>> Records() const {
        std::lock_guard guard(lock_);
        std::vector<std::shared_ptr<T>> records = entries_;
        std::erase(records, nullptr);
        return records;
    }

    /// The number of records; the reserved entry is not counted.
    std::int64_t RecordCount() const {
        std::lock_guard guard(lock_);
        return std::ssize(entries_) - std::ranges::count(entries_, nullptr);
    }

    /// The table's recursive lock, for callers that make several calls as one step. GetAt does not wait for it.
    CriticalSection& Lock() const { return lock_; }

private:
    static constexpr std::int64_t kMirroredNumbers = 16;

    void Mirror(std::int64_t number, T* record) {
        if (number < kMirroredNumbers) {
            mirror_[number].store(record, std::memory_order_release);
        }
    }
    bool Contains(std::int64_t number) const { return number >= 0 && number < std::ssize(entries_); }

    mutable CriticalSection lock_{LockRank::SystemList};
    std::vector<std::shared_ptr<T>> entries_{1};
    std::array<std::atomic<T*>, kMirroredNumbers> mirror_{};
};
