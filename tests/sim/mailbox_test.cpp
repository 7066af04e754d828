// The host's message mailboxes, as the feature browser's clients and server use them.

#include "foundation/uniquehandle.h"
#include "tests/support/simulation.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

using namespace test;

namespace {

using Mailboxes = Simulation;

UniqueHostObject NamedMailbox(const wchar_t* name) {
    UniqueHostObject mailbox(HostObjectAlloc(V_DEFAULT_HOST, V_MESSAGE_MAILBOX, V_MAILBOX_READ_WRITE, nullptr));
    HostObjectControl(mailbox.Get(), V_OBJECT_NAME, AddressValue(name));
    return mailbox;
}

std::int64_t NextLength(HostId mailbox, std::int64_t* tag = nullptr) {
    return HostMessageRead(mailbox, nullptr, 0, nullptr, tag, nullptr, V_DEFAULT);
}

TEST_F(Mailboxes, EqualNamesShareOneQueueThatASizeQueryLeavesAsItIs) {
    const UniqueHostObject writer = NamedMailbox(L"sys:FBClientToServer:1");
    const UniqueHostObject reader = NamedMailbox(L"sys:FBClientToServer:1");
    const UniqueHostObject other = NamedMailbox(L"sys:FBServerToClient:1");
    std::string body(3 << 20, 'x');
    body.back() = 'y';
    HostMessageWrite(writer.Get(), body.data(), std::ssize(body), 5, V_DEFAULT);
    HostMessageWrite(writer.Get(), nullptr, 0, 9, V_DEFAULT);

    std::int64_t tag = 0;
    EXPECT_EQ(NextLength(reader.Get(), &tag), std::ssize(body));
    EXPECT_EQ(NextLength(reader.Get()), std::ssize(body));
    EXPECT_EQ(tag, 5);
    EXPECT_EQ(NextLength(other.Get(), &tag), 0);
    EXPECT_EQ(tag, 0);

    std::string received(body.size() - 1, '\0');
    EXPECT_EQ(HostMessageRead(reader.Get(), received.data(), std::ssize(received), nullptr, &tag, nullptr, V_DEFAULT),
              std::ssize(body));
    EXPECT_TRUE(FailedWith(V_ERROR_INVALID_PARAMETER)) << "A buffer that is too small takes nothing.";
    received.resize(body.size());
    HostMessageRead(writer.Get(), received.data(), std::ssize(received), nullptr, &tag, nullptr, V_DEFAULT);
    EXPECT_EQ(received, body);
    EXPECT_EQ(NextLength(reader.Get(), &tag), 0);
    EXPECT_EQ(tag, 9);
}

/// A hook that holds on until it is let go, and can unhook itself.
struct HeldHook {
    static std::int64_t Run(std::int64_t, HostId event, void* self) {
        auto& hook = *static_cast<HeldHook*>(self);
        HostGetHookInfo(event, V_OBJECT_ID, &hook.mailbox);
        hook.thread = std::this_thread::get_id();
        SetEvent(hook.entered.get());
        WaitForSingleObject(hook.release.get(), INFINITE);
        if (hook.unhooksItself)
            HostObjectHookFunction(hook.mailbox, V_MESSAGE_RECEIVED + V_UNHOOK, Run, self);
        hook.finished = true;
        return 0;
    }

    UniqueHandle entered = CreateAutoResetEvent();
    UniqueHandle release = CreateAutoResetEvent();
    HostId mailbox = 0;
    std::thread::id thread;
    bool unhooksItself = false;
    std::atomic<bool> finished = false;
};

TEST_F(Mailboxes, AHookRunsOnAHostThreadAndUnhookingWaitsForIt) {
    const UniqueHostObject writer = NamedMailbox(L"queue");
    const UniqueHostObject listener = NamedMailbox(L"queue");
    HeldHook hook;
    HostObjectHookFunction(listener.Get(), V_MESSAGE_RECEIVED, HeldHook::Run, &hook);
    HostMessageWrite(writer.Get(), "a", 1, 1, V_DEFAULT);
    ASSERT_EQ(WaitForSingleObject(hook.entered.get(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(hook.mailbox, listener.Get());
    EXPECT_NE(hook.thread, std::this_thread::get_id());

    // Unhooking may not return while the hook holds on; a while without its return is all that a test can see.
    constexpr DWORD kWhileMs = 100;
    const UniqueHandle unhooked = CreateAutoResetEvent();
    std::atomic<bool> finishedWhenUnhooked = false;
    std::thread unhooking([&] {
        HostObjectHookFunction(listener.Get(), V_MESSAGE_RECEIVED + V_UNHOOK, HeldHook::Run, &hook);
        finishedWhenUnhooked = hook.finished.load();
        SetEvent(unhooked.get());
    });
    EXPECT_EQ(WaitForSingleObject(unhooked.get(), kWhileMs), WAIT_TIMEOUT);
    SetEvent(hook.release.get());
    unhooking.join();
    EXPECT_TRUE(finishedWhenUnhooked);

    // A hook that unhooks itself does not wait for itself.
    hook.finished = false;
    hook.unhooksItself = true;
    HostObjectHookFunction(listener.Get(), V_MESSAGE_RECEIVED, HeldHook::Run, &hook);
    ASSERT_EQ(WaitForSingleObject(hook.entered.get(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(NextLength(writer.Get()), 1) << "The hook was told of the message; it is still there.";
    SetEvent(hook.release.get());
    HostMessageWrite(writer.Get(), "b", 1, 1, V_DEFAULT);
    while (!hook.finished)
        std::this_thread::yield();
    EXPECT_EQ(WaitForSingleObject(hook.entered.get(), 0), WAIT_TIMEOUT) << "An unhooked hook hears of nothing.";
}

} // namespace
