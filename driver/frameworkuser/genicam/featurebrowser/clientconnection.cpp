/*
 * Opens two named mailboxes per browser client, writes to one and hooks the other for incoming
 * messages. Receive is static and needs only a mailbox id, so a reader does not touch the
 * connection object. EnumerateClients finds clients by parsing mailbox names of the form that the
 * constructor builds, so the two must change together.
 */
#include "driver/frameworkuser/genicam/featurebrowser/clientconnection.h"

#include "driver/frameworkuser/genicam/featurebrowser/browsererror.h"
#include "driver/frameworkuser/genicam/featurebrowser/browsertrace.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "foundation/textconversion.h"
#include "host/constants.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::int64_t kQueueSize = 16;

CLogProvider ProviderOf(HostId system) {
    // The system's number is inquired only while tracing is on; otherwise the provider gets 0. A
    // connection decides this once, when it is created.
    const bool traces = CLog::IsOn(TraceSwitch::FeatureBrowser);
    return CLogProvider(providers::FeatureBrowser, traces ? HostSystemInquire(system, V_NUMBER, nullptr) : 0);
}

UniqueHostObject OpenMailbox(HostId system, const std::wstring& name) {
    // Owned from the start, so that a throw from one of the checks below still frees the mailbox.
    UniqueHostObject mailbox(HostObjectAlloc(system, V_MESSAGE_MAILBOX, V_MAILBOX_READ_WRITE, nullptr));
    CheckHostError(true);
    HostObjectControl(mailbox.Get(), V_OBJECT_NAME, AddressValue(name.c_str()));
    CheckHostError(true);
    HostObjectControl(mailbox.Get(), V_MAILBOX_QUEUE_SIZE, kQueueSize);
    CheckHostError(true);
    return mailbox;
}

/// Nothing for a mailbox that is not named as a client's.
std::optional<std::int64_t> ClientIdOf(HostId mailbox) try {
    // The mailbox is somebody else's, and may have gone by now.
    const HostErrorScope scope;
    // The id is the third field: "M:FBServerToClient:7" gives 7. This counts on a prefix without a
    // colon.
    return std::stoi(SplitWString(InquireHostWString(mailbox, V_OBJECT_NAME), L":").at(2));
} catch (const std::logic_error&) {
    // Covers a name with too few fields, from at(), as well as one whose third field is no number
    // or too large for an int, from stoi.
    return std::nullopt;
}

} // namespace

ClientConnection::ClientConnection(HostId system, const std::wstring& prefix, std::int64_t clientId,
                                   HostHookFunction hook, void* userData)
    : provider_(ProviderOf(system)), hook_(hook), userData_(userData) {
    LogTrace(provider_, BrowserTrace::ConnectionCreated);
    const std::wstring id = std::to_wstring(clientId);
    serverToClient_ = OpenMailbox(system, prefix + L":FBServerToClient:" + id);
    clientToServer_ = OpenMailbox(system, prefix + L":FBClientToServer:" + id);
    // Hooked last, when both mailboxes exist. If opening the second one throws, no hook is set and
    // the first is freed as a member.
    HostObjectHookFunction(RequestMailbox(), V_MESSAGE_RECEIVED, hook_, userData_);
}

ClientConnection::~ClientConnection() {
    LogTrace(provider_, BrowserTrace::ConnectionDestroyed);
    // Runs before the members free the mailboxes, and names the same function and user data as the
    // hooking did.
    HostObjectHookFunction(RequestMailbox(), V_MESSAGE_RECEIVED + V_UNHOOK, hook_, userData_);
}

void ClientConnection::Send(MessageTag tag, std::string_view body) const {
    HostMessageWrite(serverToClient_.Get(), body.data(), std::ssize(body), static_cast<std::int64_t>(tag), V_DEFAULT);
}

FeatureBrowserMessage ClientConnection::Receive(HostId mailbox) {
    std::int64_t length = 0;
    std::int64_t tag = 0;
    std::int64_t status = 0;
    // Without a buffer this call only measures; the next one fetches the body into a buffer of
    // that length.
    HostMessageRead(mailbox, nullptr, 0, &length, &tag, &status, V_DEFAULT);
    std::string body(std::max<std::int64_t>(length, 0), '\0');
    HostMessageRead(mailbox, body.data(), std::ssize(body), &length, &tag, &status, V_DEFAULT);
    // A message that does not fit is not the one that was measured: another reader has come between.
    if (length != std::ssize(body))
        return {};
    return {static_cast<MessageTag>(tag), std::move(body)};
}

std::vector<std::int64_t> EnumerateClients() {
    constexpr int kAttempts = 50;
    constexpr std::int64_t kRetryMs = 10;

    std::vector<std::int64_t> clients;
    for (int attempt = 0; attempt < kAttempts && clients.empty(); ++attempt) {
        const std::int64_t count =
            HostObjectEnumerate(V_DEFAULT, V_ENUMERATE_COUNT, V_MESSAGE_MAILBOX, V_DEFAULT, nullptr);
        // With an odd number, a client has made only one of its two mailboxes so far.
        if (count <= 0 || count % 2 != 0) {
            HostSleep(kRetryMs);
            continue;
        }
        std::vector<HostId> mailboxes(count);
        HostObjectEnumerate(V_DEFAULT, V_ENUMERATE_IDS, V_MESSAGE_MAILBOX, count, mailboxes.data());
        for (const HostId mailbox : mailboxes) {
            // Both mailboxes of a client carry its id, so ids 3, 3, 5, 5 become 3, 5.
            if (const auto id = ClientIdOf(mailbox); id && std::ranges::find(clients, *id) == clients.end())
                clients.push_back(*id);
        }
    }
    return clients;
}
