/*
 * Holds the state that the simulated driver's calls share: who owns an input, which handles are
 * open and which boards exist. The handle table locks itself, while the rest relies on the caller
 * holding the kernel lock.
 */
#include "sim/board/kernel/machine.h"

#include "sim/board/kernel/digitizer.h"

#include <mutex>

namespace sim {

std::shared_ptr<Digitizer> InputState::Owner() const {
    const auto owner = std::ranges::find_if(digitizers, &Digitizer::IsComplete);
    return owner != digitizers.end() ? *owner : nullptr;
}

void DeviceTable::Add(HANDLE handle, std::shared_ptr<Device> device) {
    const std::lock_guard lock(lock_);
    devices_[handle] = std::move(device);
}

// The shared pointer keeps the device alive for the caller even if another thread removes the
// handle meanwhile.
std::shared_ptr<Device> DeviceTable::Find(HANDLE handle) const {
    const std::lock_guard lock(lock_);
    const auto found = devices_.find(handle);
    return found != devices_.end() ? found->second : nullptr;
}

void DeviceTable::Remove(HANDLE handle) {
    const std::lock_guard lock(lock_);
    devices_.erase(handle);
}

// A copy, so that the caller can walk the devices without holding the table's lock.
std::vector<std::shared_ptr<Device>> DeviceTable::All() const {
    const std::lock_guard lock(lock_);
    std::vector<std::shared_ptr<Device>> all;
    for (const auto& [handle, device] : devices_)
        all.push_back(device);
    return all;
}

Machine& Machine::Instance() {
    // Modules still close handles while the process ends.
    static Machine& machine = *std::make_unique<Machine>().release();
    return machine;
}

void Machine::Install(const std::vector<BoardConfig>& configs) {
    cards = configs;
    boards.clear();
    for (const BoardConfig& config : configs) {
        // Foreign cards take no number: own, foreign, own gives boards 0 and 1.
        if (config.subsystemId == kBoardSubsystemId)
            boards.push_back(std::make_shared<Board>(Board{static_cast<int>(boards.size()), config}));
    }
}

} // namespace sim
