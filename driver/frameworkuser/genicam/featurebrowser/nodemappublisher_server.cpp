// The server role in the host application, the clients' connections, and the HTTP front end.

#include "driver/frameworkuser/genicam/featurebrowser/nodemappublisher.h"

#include "driver/frameworkuser/genicam/featurebrowser/browsererror.h"
#include "driver/frameworkuser/genicam/featurebrowser/browsertrace.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "foundation/cregistrykey.h"
#include "foundation/errors.h"
#include "foundation/process.h"
#include "host/constants.h"

#include <algorithm>

namespace {

// Values of V_FEATURE_BROWSER_SERVER.
constexpr std::int64_t kNoServer = 0;
constexpr std::int64_t kServerActive = 7;
constexpr std::int64_t kServerStopped = V_DISABLE;

constexpr wchar_t kWebFolder[] = L"tools/featurebrowser/resources/app/dist";

std::int64_t ClientIdOf(HostId event) {
    std::int64_t id = 0;
    // The id stays 0 if the host does not fill it in.
    HostAppGetHookInfo(V_DEFAULT, event, V_CLIENT_ID, &id);
    return id;
}

// The maps are keyed by client id, but a message event names only the mailbox, so clients are
// searched for by it.
auto HasMailbox(HostId mailbox) {
    return [mailbox](const auto& client) { return client.second->RequestMailbox() == mailbox; };
}

} // namespace

/// Nobody waits for the outcome of a hook, so an event that fails is dropped, and leaves no error on the host's thread.
template <void (NodeMapPublisher::*Handler)(HostId)>
std::int64_t NodeMapPublisher::Hook(std::int64_t /*hookType*/, HostId event, void* publisher) try {
    // A request runs the application's hooks, and one of them may close the browser.
    if (const auto self = static_cast<NodeMapPublisher*>(publisher)->weak_from_this().lock()) {
        // The shared pointer keeps the publisher alive until the handler returns. Once the last
        // owner has let go, there is nothing to lock, and the event is ignored.
        const HostErrorScope scope;
        (*self.*Handler)(event);
    }
    return 0;
} catch (...) {
    return 0;
}

// The host calls a plain function, so each event has its own instance of Hook, and the publisher
// comes back as the user pointer. Unhooking passes the same function and pointer as hooking.
const HostHookFunction NodeMapPublisher::ClientConnectedHook = Hook<&NodeMapPublisher::OnClientConnected>;
const HostHookFunction NodeMapPublisher::ClientDisconnectedHook = Hook<&NodeMapPublisher::OnClientDisconnected>;
const HostHookFunction NodeMapPublisher::ClientMessageHook = Hook<&NodeMapPublisher::OnClientMessage>;

// The lock is held throughout, so an event that arrives after the hooking waits in its handler
// until the start has succeeded or been undone.
void NodeMapPublisher::StartServer(LockHolder& holder) try {
    TakeServerRole();
    HostAppHookFunction(V_DEFAULT, V_CLIENT_CONNECTED, ClientConnectedHook, this);
    CheckHostError(true);
    HostAppHookFunction(V_DEFAULT, V_CLIENT_DISCONNECTED, ClientDisconnectedHook, this);
    CheckHostError(true);
    serverStarted_ = true;
} catch (...) {
    Teardown teardown;
    // StopServer would do nothing here, as serverStarted_ is not set yet, so the clients and hooks
    // are taken out directly.
    DropClientsAndHooks(teardown);
    EndTeardown(std::move(teardown), holder);
    throw;
}

void NodeMapPublisher::TakeServerRole() {
    std::int64_t marker = kServerStopped;
    HostAppInquireEx(V_DEFAULT, V_FEATURE_BROWSER_SERVER, &marker);
    CheckHostError(true);

    // Only kServerActive and kServerStopped are written here, so a marker of 0 means that no
    // publisher has taken the role before. A marker of 7 means that a server is active, and its
    // clients must be picked up below.
    const bool isFirst = marker == kNoServer;
    LogTrace(*this, BrowserTrace::ServerStarted, {isFirst ? Tag("MAST") : Tag("SLAV"), 0});
    if (isFirst) {
        HostAppControl(V_DEFAULT, V_FEATURE_BROWSER_SERVER_VALUE, 0);
        // A failed reset of the value is tolerated, and its error is cleared so that the check
        // after the next call does not see it.
        if (CheckHostError(false))
            HostErrorReset(0, 0);
    }
    HostAppControl(V_DEFAULT, V_FEATURE_BROWSER_SERVER, kServerActive);
    CheckHostError(isFirst);
    // Starts from the old value, so an inquiry that writes nothing leaves it as it was.
    std::int64_t value = serverValue_;
    HostAppInquireEx(V_DEFAULT, V_FEATURE_BROWSER_SERVER_VALUE, &value);
    serverValue_ = value;

    // The clients of another server have had their connect events already.
    if (!isFirst) {
        // These clients too count as connected only, until they say Hello.
        for (const std::int64_t id : EnumerateClients())
            connectedClients_.emplace(id, CreateClientConnection(id));
    }
}

void NodeMapPublisher::StopServer(Teardown& teardown) {
    // Makes a second stop do nothing, so the role is given up once for each start.
    if (!std::exchange(serverStarted_, false))
        return;
    LogTrace(*this, BrowserTrace::ServerStopped);
    DropClientsAndHooks(teardown);
    // Before the hooks are removed: a close inside a request would otherwise return with the server still marked.
    HostAppControl(V_DEFAULT, V_FEATURE_BROWSER_SERVER, kServerStopped);
}

/// Unhooking waits for a hook that may be waiting for the lock, so that is left to the end of the teardown.
void NodeMapPublisher::DropClientsAndHooks(Teardown& teardown) {
    for (Connections* clients : {&activeClients_, &connectedClients_}) {
        // The maps are left empty at once, so a message hook that gets the lock next finds no
        // client and returns.
        for (auto& [id, client] : std::exchange(*clients, {}))
            teardown.connections.push_back(std::move(client));
    }
    teardown.applicationHooks = true;
}

void NodeMapPublisher::UnhookApplication() {
    HostAppHookFunction(V_DEFAULT, V_CLIENT_CONNECTED + V_UNHOOK, ClientConnectedHook, this);
    HostAppHookFunction(V_DEFAULT, V_CLIENT_DISCONNECTED + V_UNHOOK, ClientDisconnectedHook, this);
}

void NodeMapPublisher::StartHttpServer() {
    if (httpServer_)
        return;
    HostId server = 0;
    HostObjectAlloc(systemId_, V_HTTP_SERVER, V_DEFAULT, &server);
    // Owned from here on, so the host object is freed on whichever way the function is left.
    httpServer_.Reset(server);
    CVYXString folder;
    if (server == 0 || !CRegistryKey(RegistryRoot::Install, L"", false).QueryString(L"InstallDir", folder))
        return;
    folder.AppendPath(kWebFolder);

    // Only an administrator may listen on every interface.
    const std::wstring hostPart = IsProcessAdministrator() ? L"0.0.0.0" : L"localhost";
    const std::wstring address = L"http://" + hostPart + L":" + std::to_wstring(httpPort_);
    HostObjectControl(server, V_HTTP_ADDRESS, AddressValue(address.c_str()));
    HostObjectControl(server, V_HTTP_ROOT_FOLDER, AddressValue(folder.c_str()));
    HostObjectControl(server, V_HTTP_START, V_DEFAULT);

    const std::wstring url = InquireHostWString(server, V_HTTP_ADDRESS);
    // Preset to stopped, so an inquiry that writes nothing counts as a failed start.
    std::int64_t status = V_HTTP_STOP;
    HostObjectInquire(server, V_HTTP_STATUS, &status);
    if (status != V_HTTP_START)
        ThrowBrowserError(errors::HttpServerFailed, L"URL: " + url);
}

void NodeMapPublisher::StopHttpServer() {
    const std::lock_guard guard(lock_);
    if (httpServer_) {
        // The server is stopped before its host object is freed. Without a server the call does
        // nothing.
        HostObjectControl(httpServer_.Get(), V_HTTP_STOP, V_DEFAULT);
        httpServer_.Reset();
    }
}

// The connection gets the message hook with this publisher as its user pointer, so its messages
// arrive in OnClientMessage.
std::shared_ptr<ClientConnection> NodeMapPublisher::CreateClientConnection(std::int64_t clientId) {
    return std::make_shared<ClientConnection>(systemId_, mailboxPrefix_, clientId, ClientMessageHook, this);
}

void NodeMapPublisher::OnClientConnected(HostId event) {
    const std::int64_t id = ClientIdOf(event);
    LogTrace(*this, BrowserTrace::ClientConnected, {Tag("C_Id"), id});
    // The client may be known already: one that TakeServerRole enumerated can have its connect
    // event waiting for the lock.
    const std::lock_guard guard(lock_);
    // An event can still arrive while the server stops.
    if (serverStarted_ && !connectedClients_.contains(id))
        connectedClients_.emplace(id, CreateClientConnection(id));
}

void NodeMapPublisher::OnClientDisconnected(HostId event) {
    const std::int64_t id = ClientIdOf(event);
    LogTrace(*this, BrowserTrace::ClientDisconnected, {Tag("C_Id"), id});
    LockHolder holder(lock_);
    const auto destroyedOutsideTheLock = activeClients_.extract(id);
    // Needed although the holder would leave the lock by itself: the extracted entry is declared
    // after it, so it would be destroyed first, with the lock still held. A connection's hook
    // thread may be waiting for that lock.
    holder.unlock();
}

std::shared_ptr<ClientConnection> NodeMapPublisher::ActivateClient(HostId mailbox) {
    const auto client = std::ranges::find_if(connectedClients_, HasMailbox(mailbox));
    if (client == connectedClients_.end())
        return nullptr;
    // For a new id the index creates an empty slot, so null is returned. For an id that is active
    // already, the old connection goes to the caller, which lets it end outside the lock.
    auto replaced = std::exchange(activeClients_[client->first], client->second);
    connectedClients_.erase(client);
    return replaced;
}

// The pointer is good only while the lock is held, since a disconnect or teardown can take the
// client out afterwards.
const ClientConnection* NodeMapPublisher::FindActiveClient(HostId mailbox) const {
    const auto client = std::ranges::find_if(activeClients_, HasMailbox(mailbox));
    return client != activeClients_.end() ? client->second.get() : nullptr;
}
