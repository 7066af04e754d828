#include "driver/frameworkuser/genicam/featurebrowser/genicameventreporter.h"

using namespace GenApi;

namespace {

constexpr EVisibility kLevel = EVisibility::Guru;
constexpr std::chrono::milliseconds kBatchDelay{50};

bool IsWatched(const INode& node) {
    return (node.IsFeature() || node.GetPrincipalInterfaceType() == EInterfaceType::EnumEntry) &&
           node.GetVisibility() <= kLevel;
}

} // namespace

GenICamEventReporter::GenICamEventReporter(std::string nodeMapName, node_vector nodes)
    : nodeMapName_(std::move(nodeMapName)), nodes_(std::move(nodes)) {}

void GenICamEventReporter::Subscribe(Event listener) {
    const std::lock_guard guard(lock_);
    listener_ = std::move(listener);
}

void GenICamEventReporter::RegisterCallbacks() {
    if (!callbacks_.empty())
        return;
    const auto callback = [weakSelf = weak_from_this()](INode* changed) {
        if (const auto self = weakSelf.lock())
            self->OnNodeChanged(changed);
    };
    for (INode* node : nodes_) {
        if (IsWatched(*node))
            callbacks_.push_back(Register(node, callback));
    }
}

void GenICamEventReporter::DeregisterCallbacks() {
    for (const CallbackHandleType& callback : std::exchange(callbacks_, {}))
        Deregister(callback);
}

void GenICamEventReporter::Stop() {
    DeregisterCallbacks();
    scheduler_.Stop();
}

void GenICamEventReporter::OnNodeChanged(INode* node) {
    {
        const std::lock_guard guard(lock_);
        pendingNodes_.try_emplace(node->GetName(), node);
    }
    // When this is refused, the report that is pending carries the node.
    scheduler_.Schedule([this] { ReportPendingNodes(); }, kBatchDelay);
}

void GenICamEventReporter::ReportPendingNodes() {
    std::unique_lock guard(lock_);
    const Event listener = listener_;
    if (!listener)
        return;
    node_vector changed;
    for (const auto& [name, node] : pendingNodes_)
        changed.push_back(node);
    pendingNodes_.clear();
    guard.unlock();
    listener(nodeMapName_, changed);
}
