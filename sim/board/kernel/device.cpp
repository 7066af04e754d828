#include "sim/board/kernel/device.h"

#include "foundation/tracering.h"
#include "host/constants.h"
#include "sim/board/physicalmemory.h"

#include <utility>

namespace sim {
namespace {

constexpr std::int64_t kFirmwareRevision = 0x0103;
constexpr std::int64_t kDisplayOutputs = 2;
constexpr std::int64_t kBoardCelsius = 47;
constexpr std::int64_t kProcessorCelsius = 55;
constexpr ColorCoefficients kIdentityCoefficients{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

struct TraceRingMemory {
    TraceRingMemory() {
        header.writeOffset = sizeof header;
        header.totalSize = sizeof *this;
        header.viewerValue = GetCurrentProcessId();
        // A record may begin just below the capacity, so one lies behind it.
        header.capacity = sizeof *this - sizeof(CLogRecord);
    }

    TraceRingHeader header{};
    std::array<CLogRecord, 4096> records{};
};

bool IsColorConversion(std::int64_t type) {
    return type >= V_COLOR_CONVERSION && type <= V_COLOR_CONVERSION_LAST;
}

/// The simulated driver takes no interrupts, so it has only its requests to show, each as a passive-level call.
PerformanceBlock MeasurePerformance(TimePoint since) {
    const auto ticks = [](TimePoint time) { return std::chrono::nanoseconds(time.time_since_epoch()).count(); };
    PerformanceBlock block;
    block.frequency = std::nano::den;
    block.samplingStart = ticks(since);
    block.samplingEnd = ticks(Now());
    block.passiveCount = static_cast<std::int64_t>(Machine::Instance().scenario.requests.Count(kAnyRequest));
    return block;
}

} // namespace

const void* TraceRing() {
    static TraceRingMemory ring;
    return &ring;
}

int Device::CleanUp() {
    const std::size_t left = contexts_.size() + events_.size() + registrations_.size() + buffers_.size() +
                             internalBuffers_.size() + digitizers_.size() + inputConnections_.size();
    for (const auto& [handle, digitizer] : std::exchange(digitizers_, {}))
        digitizer->ShutDown();
    ForEachEventQueue([](EventQueue& queue) { queue.FailWaits(ERROR_OPERATION_ABORTED); });
    for (Allocations* allocations : {&buffers_, &internalBuffers_}) {
        for (const auto& [handle, address] : std::exchange(*allocations, {}))
            FreeBoardMemory(address);
    }
    return static_cast<int>(left) - std::min(static_cast<int>(left), refusedReleases_);
}

void Device::AddLiveObjects(LiveObjects& live) const {
    const auto count = [](const auto& objects) { return static_cast<int>(objects.size()); };
    ++live.devices;
    live.contexts += count(contexts_);
    live.events += count(events_);
    live.eventRegistrations += count(registrations_);
    live.buffers += count(buffers_);
    live.internalBuffers += count(internalBuffers_);
    live.digitizers += count(digitizers_);
    live.inputConnections += count(inputConnections_);
    for (const auto& [handle, digitizer] : digitizers_)
        live.grabs += digitizer->HeldGrabs();
    for (const auto& [hookType, queue] : eventQueues_)
        live.eventWaits += queue.PendingWaits();
}

bool Device::ArmEventWait(EventWaitRecord& record, OVERLAPPED& overlapped) {
    const std::uint64_t hookType = record.hookType;
    const bool complete = eventQueues_[hookType].Arm(record, overlapped);
    // The thread is done with an earlier frame, for which its digitizer may be waiting.
    if (const std::uint64_t device = hookType ^ kKernelHookFrameDone; device < kInputsPerBoard) {
        if (const auto digitizer = board_->inputs[device].Owner())
            digitizer->Wake();
    }
    return complete;
}

void Device::CancelWaitsOfCallingThread() {
    ForEachEventQueue([](EventQueue& queue) { queue.Cancel(GetCurrentThreadId()); });
}

void Device::ForEachEventQueue(const std::function<void(EventQueue&)>& action) {
    for (auto& [hookType, queue] : eventQueues_)
        action(queue);
    for (const auto& [handle, digitizer] : digitizers_)
        digitizer->Wake();
}

Status Device::Serve(DriverVersionRecord& record) {
    record.version = board_->config.driverVersion;
    return kDone;
}

Status Device::Serve(DeviceCloseRecord&) {
    systemId_ = 0;
    return kDone;
}

Status Device::Serve(SystemOpenRecord& record) {
    if (systemId_ != 0)
        return errors::SystemNotFound;
    const BoardConfig& config = board_->config;
    record.systemId = systemId_ = Machine::Instance().NewId();
    record.parameters = config.parameters.value_or(record.parameters);
    record.identity = {.revision = config.revision, .memoryWindowSize = kBoardMemoryWindowSize};
    config.serialNumber.copy(record.identity.serialNumber.data(), record.identity.serialNumber.size());
    openedAt_ = Now();
    return kDone;
}

Status Device::Serve(SystemControlRecord& record) {
    if (record.type == V_THREAD_COMMANDS_ABORT) {
        CancelQueuedWork(record.contextId);
        return kDone;
    }
    if (!IsColorConversion(record.type))
        return kUnknownControl;
    if (record.value == 0)
        return errors::InvalidControlValue;
    board_->colorCoefficients[record.type] =
        record.value == V_DEFAULT ? kIdentityCoefficients : *reinterpret_cast<const ColorCoefficients*>(record.value);
    return kDone;
}

Status Device::Serve(SystemInquireRecord& record) {
    if (record.type == V_PERFORMANCE_STATISTICS) {
        record.performance = MeasurePerformance(openedAt_);
        return kDone;
    }
    if (IsColorConversion(record.type)) {
        record.SetCoefficients(board_->colorCoefficients.try_emplace(record.type, kIdentityCoefficients).first->second);
        return kDone;
    }
    const auto value = InquireSystemValue(record.type);
    record.value = value.value_or(0);
    return value ? kDone : kUnknownInquire;
}

std::optional<std::int64_t> Device::InquireSystemValue(std::int64_t type) const {
    switch (type) {
    case V_TRACE_BUFFER_ADDRESS:
        return AddressValue(TraceRing());
    case V_TRACE_BUFFER_SIZE:
        return sizeof(TraceRingMemory);
    case V_FIRMWARE_BUILDDATE:
        return board_->config.firmwareUserCode;
    case V_FIRMWARE_REVISION:
        return kFirmwareRevision;
    case V_MEMORY_SIZE:
        return kBoardMemoryWindowSize >> 20;
    case V_DISPLAY_OUTPUT_NUM:
        return kDisplayOutputs;
    case V_DIGITIZER_AVAILABLE:
        return std::ranges::count(board_->inputs, nullptr, &InputState::Owner);
    case V_TEMPERATURE:
        return kBoardCelsius;
    case V_TEMPERATURE_CPU:
        return kProcessorCelsius;
    default:
        return std::nullopt;
    }
}

} // namespace sim
