/*
 * Lets a test read, await and answer message boxes through the machine's scenario, under the
 * kernel lock.
 */
#include "sim/board/messageboxes.h"

#include "sim/board/kernel/machine.h"

namespace sim {

std::vector<RecordedMessageBox> MessageBoxes() {
    const KernelLock lock;
    return Machine::Instance().scenario.messageBoxes;
}

bool WaitForMessageBoxes(std::size_t count, std::chrono::milliseconds timeout) {
    const KernelLock lock;
    Machine& machine = Machine::Instance();
    // The wait gives up the kernel lock, so another thread can record its box meanwhile.
    return machine.progress.WaitUntil(Now() + timeout, [&] { return machine.scenario.messageBoxes.size() >= count; });
}

void SetMessageBoxAnswer(int button) {
    const KernelLock lock;
    Machine::Instance().scenario.messageBoxAnswer = button;
}

} // namespace sim
