#include "sim/host/mailbox.h"

#include "sim/host/processwide.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace sim {

Mailbox::Mailbox(HostId ownerSystem) : Object(V_MESSAGE_MAILBOX, ownerSystem, {{V_MAILBOX_QUEUE_SIZE, V_DEFAULT}}) {}

std::shared_ptr<Mailbox::Queue> Mailbox::QueueNamed(const std::wstring& name) {
    struct Directory {
        Lock lock;
        std::map<std::wstring, std::weak_ptr<Queue>> queues;
    };
    auto& directory = ProcessWide<Directory>();
    const std::lock_guard guard(directory.lock);
    std::erase_if(directory.queues, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<Queue> queue = directory.queues[name].lock();
    if (!queue)
        directory.queues[name] = queue = std::make_shared<Queue>();
    return queue;
}

std::shared_ptr<Mailbox::Queue> Mailbox::CurrentQueue() const {
    const std::lock_guard guard(queueLock_);
    return queue_;
}

void Mailbox::Control(std::int64_t type, ControlValue value) {
    Object::Control(type, value);
    if (type == V_OBJECT_NAME && value.integer != 0) {
        StopListening();
        const std::lock_guard guard(queueLock_);
        queue_ = QueueNamed(reinterpret_cast<const wchar_t*>(value.integer));
    }
}

void Mailbox::SetHook(std::int64_t event, Hook hook) {
    if (event == V_MESSAGE_RECEIVED + V_UNHOOK)
        StopListening();
    Object::SetHook(event, hook);
    if (event == V_MESSAGE_RECEIVED)
        StartListening();
}

void Mailbox::StartListening() {
    const auto queue = CurrentQueue();
    const std::lock_guard guard(queue->lock);
    if (hookThread_.joinable())
        return;
    queue->listeners.push_back(this);
    queue->unannounced = queue->messages.size();
    hookThread_ = std::thread([self = shared_from_this(), queue] {
        self->Listen(*queue);
        EndCurrentThread();
    });
}

void Mailbox::StopListening() {
    const auto queue = CurrentQueue();
    std::unique_lock guard(queue->lock);
    std::erase(queue->listeners, this);
    std::thread thread = std::move(hookThread_);
    guard.unlock();
    if (!thread.joinable())
        return;
    WakeAllConditionVariable(&queue->changed);
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

void Mailbox::Listen(Queue& queue) {
    std::unique_lock guard(queue.lock);
    while (hookThread_.get_id() == std::this_thread::get_id()) {
        if (queue.listeners.back() != this || queue.announcing || queue.unannounced == 0) {
            queue.lock.Wait(queue.changed);
            continue;
        }
        --queue.unannounced;
        queue.announcing = true;
        guard.unlock();
        RunHooks(V_MESSAGE_RECEIVED, {{V_OBJECT_ID, Id()}});
        guard.lock();
        queue.announcing = false;
        WakeAllConditionVariable(&queue.changed);
    }
}

void Mailbox::Write(std::string body, std::int64_t tag) {
    const auto queue = CurrentQueue();
    const std::lock_guard guard(queue->lock);
    queue->messages.push_back({std::move(body), tag});
    ++queue->unannounced;
    WakeAllConditionVariable(&queue->changed);
}

std::int64_t Mailbox::Read(void* body, std::int64_t capacity, std::int64_t* tag) {
    const auto queue = CurrentQueue();
    const std::lock_guard guard(queue->lock);
    if (queue->messages.empty())
        return Answer(tag, 0);
    const Message& next = queue->messages.front();
    const std::int64_t length = std::ssize(next.body);
    Answer(tag, next.tag);
    if (body && capacity >= length) {
        std::ranges::copy(next.body, static_cast<char*>(body));
        queue->messages.pop_front();
    } else if (body) {
        Fail(V_ERROR_INVALID_PARAMETER, L"The message does not fit into the buffer.");
    }
    return length;
}

bool Mailbox::WaitForMessage(DWORD timeoutMs) {
    const auto queue = CurrentQueue();
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    const std::lock_guard guard(queue->lock);
    for (ULONGLONG now = 0; queue->messages.empty() && (now = GetTickCount64()) < deadline;)
        queue->lock.Wait(queue->changed, deadline - now);
    return !queue->messages.empty();
}

} // namespace sim
