#include "genapi/engine/nodemaplock.h"

#include "genapi/engine/node.h"

#include <utility>

namespace GenApi {

void NodeMapLock::NoteChange(Node& node) {
    std::size_t next = changed_.size();
    Enqueue(node);
    for (; next < changed_.size(); ++next) {
        for (Node* dependant : changed_[next]->Dependants())
            Enqueue(*dependant);
    }
}

void NodeMapLock::Enqueue(Node& node) {
    if (node.changeNoted_)
        return;
    changed_.push_back(&node);
    node.changeNoted_ = true;
}

void NodeMapLock::ReleaseAndNotify() {
    std::vector<std::shared_ptr<NodeCallback>> calls;
    for (Node* node : changed_) {
        node->changeNoted_ = false;
        calls.insert(calls.end(), node->callbacks_.begin(), node->callbacks_.end());
    }
    changed_.clear();
    LeaveCriticalSection(&section_);

    for (const auto& call : calls) {
        try {
            if (call->active)
                call->function(call->node);
        } catch (...) {
            // This runs in the destructor of a lock guard, and the writer is not to blame for a listener's failure.
        }
    }
}

} // namespace GenApi
