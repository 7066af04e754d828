#pragma once

#include "genapi/inodemap.h"

#include <windows.h>

#include <vector>

namespace GenApi {

class Node;

/// The lock of a node map. It collects the nodes that change while it is held, and fires their callbacks once it has
/// been released for good.
class NodeMapLock final : public ILock {
public:
    NodeMapLock() { InitializeCriticalSection(&section_); }
    NodeMapLock(const NodeMapLock&) = delete;
    NodeMapLock& operator=(const NodeMapLock&) = delete;
    ~NodeMapLock() { DeleteCriticalSection(&section_); }

    void lock() override {
        EnterCriticalSection(&section_);
        ++depth_;
    }

    void unlock() override {
        if (--depth_ == 0 && !changed_.empty())
            ReleaseAndNotify();
        else
            LeaveCriticalSection(&section_);
    }

    /// Notes a change of the node and of all that depends on it. The caller holds the lock.
    void NoteChange(Node& node);

private:
    void Enqueue(Node& node);
    void ReleaseAndNotify();

    CRITICAL_SECTION section_;
    int depth_ = 0;
    std::vector<Node*> changed_;
};

} // namespace GenApi
