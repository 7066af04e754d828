#pragma once

#include "driver/frameworkuser/genicam/featurebrowser/clientconnection.h"
#include "driver/frameworkuser/genicam/featurebrowser/genicampollingnodes.h"
#include "driver/frameworkuser/genicam/featurebrowser/nodemapproxy.h"
#include "foundation/clogprovider.h"

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class GenICamControl;
class VDGeniCamDeviceSystem;

/// Serves the node maps of one system to feature-browser clients, over a pair of host mailboxes for each.
///
/// The system owns it through a `std::shared_ptr`. Any thread may publish, unpublish and close; the host's hook
/// threads, the snapshot tasks and the reporters' threads come in at any time.
///
/// Starting and stopping the server leave the lock between their steps, so the role lock keeps one from running into
/// the other. The lock guards everything but the poller, and is held for the whole of a request. Both locks come before
/// the poller's and a digitizer's lock 0 in the lock order of docs/architecture.md, so nobody calls with lock 0 held,
/// except for `ServerValue` and `IsPolling`. Nothing that takes this lock is waited for under it: connections,
/// application hooks, reporters and snapshot tasks are taken out first, and ended outside. A request keeps the lock
/// while the application's feature hooks run, so what a close from one of them takes out is ended once the request has
/// left the lock.
class NodeMapPublisher : public CLogProvider, public std::enable_shared_from_this<NodeMapPublisher> {
public:
    /// Throws unless the browser program, whose path is given from the tools folder on, is installed.
    NodeMapPublisher(VDGeniCamDeviceSystem& system, const wchar_t* browserProgram);
    ~NodeMapPublisher() override { Close(); }

    /// The first name starts the server. A name that is published already stays as it is. Failures are thrown.
    void Publish(NodeMapProxy::Source source);
    void PublishDevice(GenICamControl& control);

    /// Afterwards no thread of the publisher touches the node map. The last name stops the server.
    void Unpublish(const std::string& name);
    void UnpublishDevice(GenICamControl& control);

    /// Stops everything without telling the clients, and frees every host object.
    void Close();

    std::size_t PublishedCount() const;
    /// What the host said about the server when it was started; -1 before.
    std::int64_t ServerValue() const { return serverValue_; }

    /// Polls all published node maps, and those published later.
    void StartPolling();
    void StopPolling();
    bool IsPolling() const { return poller_.IsRunning(); }

    /// Whether the calling thread serves a client's request, and so holds the lock and a digitizer's lock 0: the
    /// application's feature hooks run there.
    bool ServesCallingThread() const { return servingThread_ == GetCurrentThreadId(); }

private:
    using Connections = std::map<std::int64_t, std::shared_ptr<ClientConnection>>;
    using LockHolder = std::unique_lock<CriticalSection>;

    /// The role lock for a publishing, unpublishing or closing. A thread that serves a request only tries it, since it
    /// holds the lock, which comes later; the system's browser lock, which every other holder takes first, keeps it
    /// free.
    LockHolder TakeRole();

    struct Publication {
        std::shared_ptr<NodeMapProxy> proxy;
        /// The export started at publication. It stays here when a request takes it, so that it can be waited for.
        std::shared_future<NodeMapState> snapshot{};
        bool snapshotPending = false;
    };

    /// A request under way. It names its sender by the mailbox, as the sender can go while the lock is left.
    struct Request : FeatureBrowserMessage {
        HostId mailbox = 0;
    };

    /// What a teardown takes out under the lock, to be ended after it: the connections and the application's hooks,
    /// whose hook threads may be waiting for the lock, and the publications, whose tasks may.
    struct Teardown {
        std::vector<std::shared_ptr<ClientConnection>> connections;
        bool applicationHooks = false;
        std::vector<Publication> publications;
    };

    // Publishing.
    void AddPublication(NodeMapProxy::Source source);
    /// Leaves the lock, and ends the teardown then; inside a request, which holds the lock still, once it has left.
    void EndTeardown(Teardown teardown, LockHolder& holder);
    void EndDeferredTeardown();
    void UnhookApplication();
    static void EndPublication(const Publication& publication);
    std::shared_ptr<NodeMapProxy> FindProxy(const std::string& name) const;
    void NotifyClients(MessageTag tag, const std::string& name) const;
    static std::string NameList(const std::vector<std::string>& names);

    // The server role and the clients.
    /// Leaves the lock when it fails.
    void StartServer(LockHolder& holder);
    void TakeServerRole();
    void StopServer(Teardown& teardown);
    void DropClientsAndHooks(Teardown& teardown);
    void StartHttpServer();
    void StopHttpServer();
    std::shared_ptr<ClientConnection> CreateClientConnection(std::int64_t clientId);
    /// Returns the connection that it replaces, if any.
    std::shared_ptr<ClientConnection> ActivateClient(HostId mailbox);
    const ClientConnection* FindActiveClient(HostId mailbox) const;

    template <void (NodeMapPublisher::*Handler)(HostId)>
    static std::int64_t Hook(std::int64_t hookType, HostId event, void* publisher);
    static const HostHookFunction ClientConnectedHook;
    static const HostHookFunction ClientDisconnectedHook;
    static const HostHookFunction ClientMessageHook;
    void OnClientConnected(HostId event);
    void OnClientDisconnected(HostId event);

    // Requests.
    void OnClientMessage(HostId event);
    void Serve(const Request& request, LockHolder& holder);
    void ServeSnapshot(const Request& request, LockHolder& holder);
    void ServeNodeRequest(const Request& request);
    void ServeSubscription(const Request& request);
    void ServePolling(const Request& request);
    void ServeHello(const Request& request);
    void Reply(const Request& request, MessageTag tag, std::string_view body) const;
    void ReplyWithState(const Request& request, const std::string& name, const NodeMapState& state) const;
    void SendNodeValue(const Request& request, const std::string& name, const std::string& nodeName,
                       const std::string& errorText) const;

    NodeMapState GetNodeMapState(const std::string& name) const;
    NodeMapState GetNodeMapStateTraced(const std::string& name) const;
    void OnNodesChanged(const std::string& name, const GenApi::node_vector& nodes) const;

    const HostId systemId_;
    const std::wstring mailboxPrefix_;
    bool httpEnabled_ = false;
    std::int64_t httpPort_ = 0;

    CriticalSection roleLock_{LockRank::PublisherRole};
    mutable CriticalSection lock_{LockRank::Publisher};
    std::map<std::string, Publication> published_;
    bool serverStarted_ = false;
    bool closed_ = false;
    std::atomic<std::int64_t> serverValue_ = -1;
    UniqueHostObject httpServer_;
    Connections connectedClients_; ///< Those that have not said hello yet.
    Connections activeClients_;
    GenICamPollingNodes poller_;
    std::atomic<DWORD> servingThread_ = 0; ///< The thread whose request holds the lock, if any.
    Teardown deferred_;                    ///< Left by teardowns inside that request.
};
