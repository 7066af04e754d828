#include "driver/frameworkuser/genicam/featurebrowser/genicampollingnodes.h"

#include "host/constants.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::int64_t kShortestPeriodMs = 500;
constexpr std::int64_t kThreadPriority = 7;

} // namespace

void GenICamPollingNodes::Add(const SharedNodeMap& nodeMap) {
    const std::lock_guard guard(lock_);
    nodeMaps_.try_emplace(nodeMap.nodes.get(), nodeMap);
}

std::size_t GenICamPollingNodes::Remove(const SharedNodeMap& nodeMap) {
    const std::lock_guard guard(lock_);
    nodeMaps_.erase(nodeMap.nodes.get());
    return nodeMaps_.size();
}

void GenICamPollingNodes::Clear() {
    const std::lock_guard guard(lock_);
    nodeMaps_.clear();
}

bool GenICamPollingNodes::IsEmpty() const {
    const std::lock_guard guard(lock_);
    return nodeMaps_.empty();
}

void GenICamPollingNodes::Start() {
    const std::lock_guard guard(threadLock_);
    Stop();
    ResetEvent(stopEvent_.get());
    periodMs_ = FindPeriod();
    if (periodMs_ == 0)
        return;
    thread_.Reset(HostThreadAlloc(V_INTERNAL_HOST, V_THREAD, V_DEFAULT, ThreadProc, this, nullptr));
    if (thread_) {
        running_ = true;
        HostThreadControl(thread_.Get(), V_THREAD_PRIORITY, kThreadPriority);
    }
}

void GenICamPollingNodes::Stop() {
    const std::lock_guard guard(threadLock_);
    if (thread_) {
        SetEvent(stopEvent_.get());
        HostThreadWait(thread_.Get(), V_THREAD_END_WAIT, nullptr);
        thread_.Reset();
    }
    running_ = false;
    periodMs_ = 0;
}

std::int64_t GenICamPollingNodes::FindPeriod() const {
    std::optional<std::int64_t> shortest;
    try {
        const std::lock_guard guard(lock_);
        for (const auto& [address, nodeMap] : nodeMaps_) {
            const DigitizerLock digitizer = nodeMap.Lock();
            for (const GenApi::INode* node : nodeMap.nodes->_GetNodes()) {
                // The access mode costs a command, so it is asked last.
                const std::int64_t time = node->GetPollingTime();
                if (time != 0 && time != GenApi::kNoPollingTime && GenApi::IsImplemented(node->GetAccessMode()))
                    shortest = std::min(shortest.value_or(time), time);
            }
        }
    } catch (const GenICam::GenericException&) {
        // What has been found so far is polled.
    }
    return shortest ? std::max(*shortest, kShortestPeriodMs) : 0;
}

std::uint32_t GenICamPollingNodes::ThreadProc(void* poller) try {
    const HostThreadScope scope;
    static_cast<GenICamPollingNodes*>(poller)->PollLoop();
    return 0;
} catch (...) {
    return 0;
}

void GenICamPollingNodes::PollLoop() {
    const std::int64_t periodMs = std::min<std::int64_t>(periodMs_, INFINITE - 1);
    while (WaitForSingleObject(stopEvent_.get(), periodMs) == WAIT_TIMEOUT) {
        const std::lock_guard guard(lock_);
        for (const auto& [address, nodeMap] : nodeMaps_) {
            try {
                const DigitizerLock digitizer = nodeMap.Lock();
                GenApi::CNodeMapPtr(nodeMap.nodes->Get())->Poll(periodMs);
            } catch (const GenICam::GenericException&) {
                // One node map's failure does not keep the others from being polled.
            }
        }
    }
}
