// The mailbox protocol. Whatever a client sends is untrusted, and what makes no sense is dropped.

#include "driver/frameworkuser/genicam/featurebrowser/nodemappublisher.h"

#include "driver/frameworkuser/genicam/featurebrowser/browsertrace.h"
#include "foundation/scopeguard.h"
#include "foundation/textconversion.h"

void NodeMapPublisher::OnClientMessage(HostId event) {
    // Declared before the holder, so that they end outside the lock.
    std::shared_ptr<ClientConnection> replaced;
    // The locals end in reverse order: the serving mark is cleared, the lock is left, the deferred
    // teardown ends, and the replaced connection goes last.
    const ScopeGuard endDeferred([this] { EndDeferredTeardown(); });
    LockHolder holder(lock_);
    servingThread_ = GetCurrentThreadId();
    // Declared after the holder, so the mark is cleared while the lock is still held. Cleared
    // later, it could wipe the mark of the next request's thread.
    const ScopeGuard served([this] { servingThread_ = 0; });
    // A teardown empties both maps under the lock, so a message that waited for the lock meanwhile
    // ends here.
    if (activeClients_.empty() && connectedClients_.empty())
        return;

    HostId mailbox = 0;
    HostGetHookInfo(event, V_OBJECT_ID, &mailbox);
    const Request request{ClientConnection::Receive(mailbox), mailbox};
    // A Hello moves its sender to the active clients first, and the lookup below then finds it, so
    // the same message is also answered with the list of names. Any other message from a client
    // that has not said Hello is received and dropped.
    if (request.tag == MessageTag::Hello)
        replaced = ActivateClient(mailbox);
    if (FindActiveClient(mailbox) != nullptr)
        Serve(request, holder);
}

void NodeMapPublisher::Serve(const Request& request, LockHolder& holder) {
    using enum MessageTag;
    switch (request.tag) {
    case Snapshot:
    case Snapshot2:
        return ServeSnapshot(request, holder);
    case SetFeature:
    case Node:
    case Code:
        return ServeNodeRequest(request);
    case Subscribe:
    case Unsubscribe:
        return ServeSubscription(request);
    case Polling:
        return ServePolling(request);
    case Hello:
        return ServeHello(request);
    // Tags that only the publisher sends, such as Published or NodeError, end here too.
    default:
        return;
    }
}

// The first request for a name takes the export that was started at publication; later ones export
// afresh, so that they show the current values.
void NodeMapPublisher::ServeSnapshot(const Request& request, LockHolder& holder) {
    const auto found = published_.find(request.body);
    if (found == published_.end())
        return;

    NodeMapState state;
    // The flag is cleared under the lock, so just one request waits for the task. Another that
    // comes in during the wait makes its own export.
    if (Publication& publication = found->second; std::exchange(publication.snapshotPending, false)) {
        // The task takes the lock itself.
        const std::shared_future<NodeMapState> snapshot = publication.snapshot;
        // The future was copied before this, as the name can be unpublished while the lock is
        // left. From here on neither the publication nor the iterator may be used.
        holder.unlock();
        state = snapshot.get();
        holder.lock();
        // Other requests may have been served during the wait, and each of them leaves the mark at
        // 0.
        servingThread_ = GetCurrentThreadId();
    } else {
        state = GetNodeMapState(request.body);
    }
    LogTrace(*this, BrowserTrace::SnapshotReply);
    // There is no text when the name was unpublished before the task came to it.
    if (!state.text.empty())
        ReplyWithState(request, request.body, state);
}

void NodeMapPublisher::ServeNodeRequest(const Request& request) {
    LogTrace(*this, request.tag == MessageTag::SetFeature ? BrowserTrace::SetRequest
                    : request.tag == MessageTag::Node     ? BrowserTrace::NodeRequest
                                                          : BrowserTrace::CodeRequest);
    // The body is the published name, the node and, for SetFeature, the value: "Cam:Gain:5" sets
    // Gain of Cam to "5". Without a third piece the value is the empty string. Fewer than two
    // pieces, or an unknown name, end the request without a reply.
    const std::vector<std::string> pieces = SplitString(request.body, ":");
    const auto proxy = pieces.size() >= 2 ? FindProxy(pieces[0]) : nullptr;
    if (proxy == nullptr)
        return;

    const std::string& nodeName = pieces[1];
    if (request.tag == MessageTag::SetFeature) {
        try {
            proxy->SetFeature(nodeName, pieces.size() > 2 ? pieces[2] : std::string());
        } catch (const GenICam::GenericException& exception) {
            // Only a failed setting is answered here, with the node's export and the description
            // of the error. Exceptions of other types go up to the hook, which drops them.
            SendNodeValue(request, proxy->Name(), nodeName, exception.GetDescription());
        }
    } else if (request.tag == MessageTag::Node) {
        ReplyWithState(request, proxy->Name(), proxy->ExportNode(nodeName));
    } else if (const std::string code = proxy->GenerateCode(nodeName); !code.empty()) {
        Reply(request, request.tag, code);
    }
}

// The body is the published name alone. Neither call is told which client asked, and
// OnNodesChanged sends to all active clients.
void NodeMapPublisher::ServeSubscription(const Request& request) {
    const bool subscribes = request.tag == MessageTag::Subscribe;
    LogTrace(*this, subscribes ? BrowserTrace::SubscribeRequest : BrowserTrace::UnsubscribeRequest);
    if (const auto proxy = FindProxy(request.body))
        subscribes ? proxy->Subscribe() : proxy->Reporter().DeregisterCallbacks();
}

void NodeMapPublisher::ServePolling(const Request& request) {
    const std::vector<std::string> pieces = SplitString(request.body, ":");
    if (pieces.size() != 2 || pieces[0] != "poll")
        return;
    // "poll:true" starts the polling, and any other second piece stops it, "poll:false" included.
    // A bare "poll" has one piece and was dropped above.
    const bool starts = pieces[1] == "true";
    LogTrace(*this, starts ? BrowserTrace::PollingStartRequest : BrowserTrace::PollingStopRequest);
    starts ? StartPolling() : StopPolling();
}

void NodeMapPublisher::ServeHello(const Request& request) {
    std::vector<std::string> names;
    names.reserve(published_.size());
    for (const auto& [name, publication] : published_)
        names.push_back(name);
    LogTrace(*this, BrowserTrace::ListRequest);
    Reply(request, MessageTag::Published, NameList(names));
}

// The client is looked up for each reply, as it may have gone while the lock was left or a feature
// hook ran. The reply is then dropped.
void NodeMapPublisher::Reply(const Request& request, MessageTag tag, std::string_view body) const {
    if (const ClientConnection* client = FindActiveClient(request.mailbox))
        client->Send(tag, body);
}

void NodeMapPublisher::ReplyWithState(const Request& request, const std::string& name,
                                      const NodeMapState& state) const {
    // The text goes out under the request's own tag, and the errors follow as one NodeError
    // message for each node.
    Reply(request, request.tag, state.text);
    for (const auto& [nodeName, errorText] : state.errors)
        SendNodeValue(request, name, nodeName, errorText);
}

void NodeMapPublisher::SendNodeValue(const Request& request, const std::string& name, const std::string& nodeName,
                                     const std::string& errorText) const {
    const auto proxy = FindProxy(name);
    // Checked before the export, which would be wasted when nobody is left to receive it.
    if (proxy == nullptr || FindActiveClient(request.mailbox) == nullptr)
        return;
    LogTrace(*this, BrowserTrace::ErrorFollowUp);
    Reply(request, MessageTag::NodeError, proxy->ExportNode(nodeName, errorText).text);
}

NodeMapState NodeMapPublisher::GetNodeMapState(const std::string& name) const {
    LogTrace(*this, BrowserTrace::Snapshot, {Tag("STRT"), 0});
    const auto proxy = FindProxy(name);
    // An unpublished name gives an empty state, which ServeSnapshot recognises by its missing
    // text.
    NodeMapState state = proxy != nullptr ? proxy->ExportSnapshot() : NodeMapState();
    LogTrace(*this, BrowserTrace::Snapshot, {Tag("END"), 0});
    return state;
}

NodeMapState NodeMapPublisher::GetNodeMapStateTraced(const std::string& name) const {
    const HostThreadScope scope;
    return GetNodeMapState(name);
}

void NodeMapPublisher::OnNodesChanged(const std::string& name, const GenApi::node_vector& nodes) const {
    // The lock covers the lookup and the copying of the clients, but neither the export nor the
    // sending, so requests are not held up by them. The shared pointer keeps the proxy alive if
    // its name is unpublished meanwhile.
    LockHolder holder(lock_);
    const auto proxy = activeClients_.empty() ? nullptr : FindProxy(name);
    holder.unlock();
    if (proxy == nullptr)
        return;

    LogTrace(*this, BrowserTrace::NodesChanged, {Tag("NB_F"), nodes.size()});
    const HostErrorScope scope;
    const std::string text = proxy->ExportChanges(nodes);
    holder.lock();
    // Taken after the export, so a client that became active during it is included. The copy keeps
    // connections alive while they are sent to, and if it is the last owner, they end outside the
    // lock.
    const Connections clients = activeClients_;
    holder.unlock();
    for (const auto& [id, client] : clients)
        client->Send(MessageTag::NodesChanged, text);
}
