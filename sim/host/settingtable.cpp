#include "sim/host/settingtable.h"

#include <mutex>
#include <utility>

namespace sim {

const SettingTable::Slot* SettingTable::FindSlot(std::int64_t type) const {
    const std::size_t used = used_.load(std::memory_order_acquire);
    for (std::size_t index = 0; index < used; ++index) {
        if (slots_[index].type.load(std::memory_order_relaxed) == type)
            return &slots_[index];
    }
    return nullptr;
}

std::int64_t SettingTable::Read(std::int64_t type) const {
    if (const Slot* slot = FindSlot(type))
        return slot->value.load(std::memory_order_acquire);
    if (!overflowed_.load(std::memory_order_acquire))
        return 0;
    const std::lock_guard guard(lock_);
    const auto found = overflow_.find(type);
    return found != overflow_.end() ? found->second : 0;
}

std::int64_t SettingTable::Get(std::int64_t type) const {
    for (;;) {
        const std::uint64_t before = resets_.load(std::memory_order_acquire);
        if (before % 2 == 0) {
            const std::int64_t value = Read(type);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (resets_.load(std::memory_order_relaxed) == before)
                return value;
        }
        YieldProcessor();
    }
}

SettingTable::Slot* SettingTable::FindSlot(std::int64_t type) {
    return const_cast<Slot*>(std::as_const(*this).FindSlot(type));
}

void SettingTable::Set(std::int64_t type, std::int64_t value) {
    const std::lock_guard guard(lock_);
    Enter(type, value);
}

void SettingTable::Enter(std::int64_t type, std::int64_t value) {
    if (Slot* slot = FindSlot(type))
        return slot->value.store(value, std::memory_order_release);
    const std::size_t used = used_.load(std::memory_order_relaxed);
    if (used == kSlots) {
        overflow_[type] = value;
        overflowed_.store(true, std::memory_order_release);
        return;
    }
    slots_[used].type.store(type, std::memory_order_relaxed);
    slots_[used].value.store(value, std::memory_order_relaxed);
    used_.store(used + 1, std::memory_order_release);
}

void SettingTable::Reset(std::initializer_list<Setting> settings) {
    const std::lock_guard guard(lock_);
    resets_.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (Slot& slot : slots_)
        slot.value.store(0, std::memory_order_relaxed);
    overflow_.clear();
    for (const auto& [type, value] : settings)
        Enter(type, value);
    resets_.fetch_add(1, std::memory_order_release);
}

} // namespace sim
