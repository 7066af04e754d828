#include "sim/board/control.h"

#include "sim/board/kernel/device.h"

#include <utility>

namespace sim {
namespace {

InputState* FindInput(Input input) {
    const auto& boards = Machine::Instance().boards;
    if (input.board < 0 || input.board >= std::ssize(boards) || input.device < 0 || input.device >= kInputsPerBoard)
        return nullptr;
    return &boards[input.board]->inputs[input.device];
}

std::shared_ptr<Digitizer> FindOwner(Input input) {
    const InputState* state = FindInput(input);
    return state ? state->Owner() : nullptr;
}

template <typename Change>
void ChangeInput(Input input, Change change) {
    const KernelLock lock;
    InputState* state = FindInput(input);
    if (!state)
        return;
    const bool wasPresent = state->present;
    change(*state);
    for (const auto& digitizer : state->digitizers) {
        if (state->present != wasPresent)
            digitizer->ReportSignalChange();
        digitizer->Wake();
    }
}

void ForEachEventQueue(const std::function<void(EventQueue&)>& action) {
    const KernelLock lock;
    for (const auto& device : Machine::Instance().devices.All())
        device->ForEachEventQueue(action);
}

} // namespace

void SetBoards(const std::vector<BoardConfig>& boards) {
    const KernelLock lock;
    Machine::Instance().Install(boards);
}

void ResetBoards() {
    const KernelLock lock;
    Machine::Instance().Install({BoardConfig{}});
    Machine::Instance().scenario = {};
}

void ReturnFromSleep() {
    ForEachEventQueue(&EventQueue::ReportReturnFromSleep);
}

void SetSignal(Input input, const VideoSignal& signal) {
    ChangeInput(input, [&](InputState& state) { state.signal = signal; });
}

void SetSignalPresent(Input input, bool present) {
    ChangeInput(input, [&](InputState& state) { state.present = present; });
}

void SetStalled(Input input, bool stalled) {
    ChangeInput(input, [&](InputState& state) { state.stalled = stalled; });
}

void CorruptNextFrame(Input input) {
    ChangeInput(input, [](InputState& state) { state.corruptNextFrame = true; });
}

void SetClock(Clock clock) {
    const KernelLock lock;
    Machine::Instance().scenario.clock = clock;
    for (const auto& board : Machine::Instance().boards) {
        for (const InputState& input : board->inputs)
            std::ranges::for_each(input.digitizers, &Digitizer::Wake);
    }
}

int StepFrames(Input input, int count) {
    const KernelLock lock;
    const auto digitizer = FindOwner(input);
    int grabbed = 0;
    for (int frame = 0; digitizer && frame < count; ++frame)
        grabbed += digitizer->PassFrame(Now() + kPatience);
    return grabbed;
}

bool WaitForQueuedGrabs(Input input, int count, std::chrono::milliseconds timeout) {
    const KernelLock lock;
    return Machine::Instance().progress.WaitUntil(Now() + timeout, [&] {
        const auto digitizer = FindOwner(input);
        return digitizer && digitizer->StartableGrabs() >= count;
    });
}

bool WaitForGrabsHandled(Input input, std::chrono::milliseconds timeout) {
    const KernelLock lock;
    return Machine::Instance().progress.WaitUntil(Now() + timeout, [&] {
        const auto digitizer = FindOwner(input);
        return digitizer && digitizer->QueuedGrabs() == 0 && digitizer->IsLastFrameHandled();
    });
}

LiveObjects CountLiveObjects() {
    const KernelLock lock;
    LiveObjects live{.abandoned = Machine::Instance().scenario.abandonedObjects};
    for (const auto& device : Machine::Instance().devices.All())
        device->AddLiveObjects(live);
    return live;
}

std::string DescribeLiveObjects() {
    const LiveObjects live = CountLiveObjects();
    const std::pair<const char*, int> counts[] = {
        {"devices", live.devices},       {"contexts", live.contexts},
        {"events", live.events},         {"eventRegistrations", live.eventRegistrations},
        {"buffers", live.buffers},       {"internalBuffers", live.internalBuffers},
        {"digitizers", live.digitizers}, {"inputConnections", live.inputConnections},
        {"grabs", live.grabs},           {"eventWaits", live.eventWaits},
        {"abandoned", live.abandoned},
    };
    std::string text;
    for (const auto& [name, count] : counts) {
        if (count != 0)
            text.append(text.empty() ? "" : " ").append(name).append("=").append(std::to_string(count));
    }
    return text;
}

std::vector<LoggedRequest> RequestLog(std::uint32_t code) {
    const KernelLock lock;
    return Machine::Instance().scenario.requests.Latest(code);
}

std::size_t RequestCount(std::uint32_t code) {
    const KernelLock lock;
    return Machine::Instance().scenario.requests.Count(code);
}

bool WaitForRequests(std::uint32_t code, std::size_t count, std::chrono::milliseconds timeout) {
    const KernelLock lock;
    Machine& machine = Machine::Instance();
    return machine.progress.WaitUntil(Now() + timeout, [&] { return machine.scenario.requests.Count(code) >= count; });
}

void ClearRequestLog() {
    const KernelLock lock;
    Machine::Instance().scenario.requests = {};
}

void FailRequests(const Fault& fault) {
    const KernelLock lock;
    Machine::Instance().scenario.fault = fault;
    Machine::Instance().scenario.struck.reset();
}

bool ClearFault() {
    const KernelLock lock;
    Machine::Instance().scenario.fault.reset();
    return std::exchange(Machine::Instance().scenario.struck, std::nullopt).has_value();
}

std::optional<StruckRequest> LastStruckRequest() {
    const KernelLock lock;
    return Machine::Instance().scenario.struck;
}

void FailEventWaits() {
    ForEachEventQueue([](EventQueue& queue) { queue.FailWaits(ERROR_GEN_FAILURE); });
}

} // namespace sim
