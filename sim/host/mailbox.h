#pragma once

#include "sim/common/lock.h"
#include "sim/host/object.h"

#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace sim {

/// An end of a queue of tagged messages. Mailboxes of equal names share one queue, which lasts as long as any of them
/// and never fills up. A mailbox is named before it is used.
///
/// Each message is announced once, on a host thread, to the hook that was set last among the queue's mailboxes; setting
/// a hook announces the messages that wait. One hook of a queue runs at a time, and unhooking waits for it unless the
/// hook does that itself.
class Mailbox : public Object, public std::enable_shared_from_this<Mailbox> {
public:
    explicit Mailbox(HostId ownerSystem);

    void Control(std::int64_t type, ControlValue value) override;
    void SetHook(std::int64_t event, Hook hook) override;
    void OnFree() override { StopListening(); }

    void Write(std::string body, std::int64_t tag);
    /// Describes the next message, with length and tag 0 when there is none. Takes it if `body` has room for it.
    std::int64_t Read(void* body, std::int64_t capacity, std::int64_t* tag);
    bool WaitForMessage(DWORD timeoutMs);

private:
    struct Message {
        std::string body;
        std::int64_t tag;
    };

    /// The lock guards all of it, and the hook threads of its mailboxes.
    struct Queue {
        Lock lock;
        CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
        std::deque<Message> messages;
        std::vector<const Mailbox*> listeners;
        std::size_t unannounced = 0;
        bool announcing = false;
    };

    static std::shared_ptr<Queue> QueueNamed(const std::wstring& name);
    std::shared_ptr<Queue> CurrentQueue() const;
    void StartListening();
    void StopListening();
    void Listen(Queue& queue);

    mutable Lock queueLock_; ///< Guards which queue it is.
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    std::thread hookThread_;
};

} // namespace sim
