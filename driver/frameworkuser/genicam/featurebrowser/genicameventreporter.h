#pragma once

#include "driver/frameworkuser/genicam/featurebrowser/taskscheduler.h"
#include "genapi/genapi.h"

#include <memory>
#include <string>
#include <vector>

/// Gathers the changes of one node map, and hands them to its listener in one batch 50 ms after the first.
///
/// It must be owned by a `std::shared_ptr`: a node callback under way on another thread keeps it alive. That thread may
/// hold any lock, so the owner calls `Stop`, which waits, before it lets go. The listener runs on the scheduler's
/// thread with no lock of this class held. The lock guards the listener and the pending nodes; the callbacks are
/// registered and deregistered by one thread at a time.
class GenICamEventReporter : public std::enable_shared_from_this<GenICamEventReporter> {
public:
    /// Receives the node map's name and the changed nodes in the order of their names. There may be none.
    using Event = std::function<void(const std::string&, const GenApi::node_vector&)>;

    /// The nodes must stay alive until `Stop` has returned.
    GenICamEventReporter(std::string nodeMapName, GenApi::node_vector nodes);
    ~GenICamEventReporter() { Stop(); }

    /// False when the host could not start the thread that reports.
    bool CanReport() const { return scheduler_.HasThread(); }

    /// Replaces the listener. Changes that came while there was none go out with the next batch.
    void Subscribe(Event listener);

    /// Starts to watch the visible features and enumeration entries, unless they are watched already.
    void RegisterCallbacks();
    void DeregisterCallbacks();

    /// Drops the batch that is pending and waits for the one that is being reported.
    void Stop();

private:
    void OnNodeChanged(GenApi::INode* node);
    void ReportPendingNodes();

    const std::string nodeMapName_;
    const GenApi::node_vector nodes_;
    std::vector<GenApi::CallbackHandleType> callbacks_;

    CriticalSection lock_;
    Event listener_;
    std::map<GenICam::gcstring, GenApi::INode*> pendingNodes_;

    TaskScheduler scheduler_{TaskScheduler::Policy::OnePending};
};
