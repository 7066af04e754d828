#pragma once

#include "sim/common/lock.h"
#include "sim/host/object.h"

#include <array>
#include <atomic>
#include <initializer_list>
#include <map>

namespace sim {

/// Integer settings by type that any thread reads without a lock, for the application, whose settings the module reads
/// around every register read. Changes and resets take `lock_`, one at a time. A type, once entered, keeps its slot for
/// good, so a reader finds it in the part of the table that has been published and reads one atomic value, which a
/// change writes at once. A reader that meets a reset reads again once it is over, so that it sees all settings from
/// before it or all from after it. A type that has never been given reads as 0.
class SettingTable {
public:
    std::int64_t Get(std::int64_t type) const;
    void Set(std::int64_t type, std::int64_t value);
    /// Leaves only `settings`; every other type reads as 0 again.
    void Reset(std::initializer_list<Setting> settings);

private:
    /// More types than an application sets; further ones go to `overflow_`.
    static constexpr std::size_t kSlots = 256;

    struct Slot {
        std::atomic<std::int64_t> type = 0;
        std::atomic<std::int64_t> value = 0;
    };

    const Slot* FindSlot(std::int64_t type) const;
    Slot* FindSlot(std::int64_t type);
    std::int64_t Read(std::int64_t type) const;
    /// Stores a value in the slot of its type, entering the type if it is new. Under `lock_`.
    void Enter(std::int64_t type, std::int64_t value);

    std::array<Slot, kSlots> slots_{};
    /// The slots in use; each is filled before it is counted.
    std::atomic<std::size_t> used_ = 0;
    /// Odd while a reset is under way.
    std::atomic<std::uint64_t> resets_ = 0;
    std::atomic<bool> overflowed_ = false;
    mutable ExclusiveLock lock_;
    std::map<std::int64_t, std::int64_t> overflow_;
};

} // namespace sim
