// Publishing node maps, and polling them.

#include "driver/frameworkuser/genicam/featurebrowser/nodemappublisher.h"

#include "driver/frameworkuser/genicam/featurebrowser/browsererror.h"
#include "driver/frameworkuser/genicam/featurebrowser/browsertrace.h"
#include "driver/frameworkuser/genicam/featurebrowser/jsonoutput.h"
#include "driver/frameworkuser/genicam/genicamcontrol.h"
#include "driver/frameworkuser/genicam/hostobjectclasstable.h"
#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"
#include "foundation/environment.h"
#include "foundation/errors.h"
#include "foundation/textconversion.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::int32_t kDefaultHttpPort = 9000;

} // namespace

// A configured port of 0 selects the default port. The browser program is looked for right away,
// so a missing one makes the construction fail instead of a later start.
NodeMapPublisher::NodeMapPublisher(VDGeniCamDeviceSystem& system, const wchar_t* browserProgram)
    : CLogProvider(providers::FeatureBrowser, system.DeviceNumber()), systemId_(system.GetSystemId()),
      mailboxPrefix_(Utf8ToWString(system.GetSystemNodeMapName())) {
    const GenICamParameters parameters = system.GetGenICamParameters();
    const auto port = static_cast<std::int32_t>(parameters.featureBrowserServerPort);
    httpEnabled_ = parameters.featureBrowserServer != 0;
    httpPort_ = port != 0 ? port : kDefaultHttpPort;

    const std::wstring path = GetToolsFolder().c_str() + std::wstring(browserProgram);
    if (!FileExists(path.c_str()))
        ThrowBrowserError(errors::FeatureBrowserFailed, L"Could not find file: \"" + path + L"\".");
}

void NodeMapPublisher::PublishDevice(GenICamControl& control) {
    // The host is asked for an object type only if the node map is of kind Application or above
    // and has an object. Otherwise the type stays 0, which stands for none.
    const bool describesObject = control.Kind() >= NodeMapKind::Application && control.HostObjectId() != 0;
    Publish({.name = control.BuildDeviceKey(),
             .userName = control.GetDeviceUserName(),
             .description = control.GetNodeMapDescription(),
             .objectType = describesObject ? InquireHostObjectType(control.HostObjectId()) : 0,
             .nodeMap = {control.NodeMap(), control.Digitizer()},
             .hookController = control.HookController()});
}

void NodeMapPublisher::UnpublishDevice(GenICamControl& control) {
    Unpublish(control.BuildDeviceKey());
}

// The role is held through a whole publish, unpublish or close, including the waits after the main
// lock has been released. A thread that is serving a request must not block on it, since the
// holder may be waiting for that very request to end; it gets a busy error instead.
NodeMapPublisher::LockHolder NodeMapPublisher::TakeRole() {
    LockHolder role(roleLock_, std::defer_lock);
    if (!ServesCallingThread())
        role.lock();
    else if (!role.try_lock())
        ThrowBrowserError(errors::FeatureBrowserFailed, kBrowserBusyText);
    return role;
}

void NodeMapPublisher::Publish(NodeMapProxy::Source source) {
    // An error that is pending from before must not pass for one of the calls made here.
    const HostErrorScope scope;
    // The role is always taken before the main lock. Taking them the other way round anywhere
    // could leave two threads waiting for each other.
    const LockHolder role = TakeRole();
    LockHolder holder(lock_);
    // The servers start with the first node map, not with the publisher. Unpublish stops them when
    // the last one goes.
    if (!serverStarted_) {
        StartServer(holder);
        if (httpEnabled_)
            StartHttpServer();
    }
    // A name that is already published keeps its proxy, and the new source is dropped without an
    // error.
    if (!published_.contains(source.name))
        AddPublication(std::move(source));
}

// The caller holds the lock and has checked that the name is free.
void NodeMapPublisher::AddPublication(NodeMapProxy::Source source) {
    LogTrace(*this, BrowserTrace::Published);
    const auto proxy = std::make_shared<NodeMapProxy>(std::move(source));
    if (!proxy->Reporter().CanReport())
        CheckHostError(true);
    proxy->Reporter().Subscribe(std::bind_front(&NodeMapPublisher::OnNodesChanged, this));

    // The entry goes in before the task starts, because the task is given nothing but the name to
    // find the node map by.
    Publication& publication = published_[proxy->Name()] = {proxy};
    publication.snapshot =
        std::async(std::launch::async, &NodeMapPublisher::GetNodeMapStateTraced, this, proxy->Name());
    publication.snapshotPending = true;
    // A running poller knows only the node maps it was started with, so it is started afresh to
    // take in the new one. This enters the publisher's lock a second time on the same thread.
    if (poller_.IsRunning())
        StartPolling();
    NotifyClients(MessageTag::Published, proxy->Name());
}

// The entry is taken out under the lock, so no later lookup finds it, but it lives on in the
// teardown until its threads are done. With two node maps published, removing one leaves the
// servers running; removing the second stops them.
void NodeMapPublisher::Unpublish(const std::string& name) {
    const LockHolder role = TakeRole();
    LockHolder holder(lock_);
    Teardown teardown;
    if (auto entry = published_.extract(name)) {
        LogTrace(*this, BrowserTrace::Unpublished);
        NotifyClients(MessageTag::Unpublished, name);
        teardown.publications.push_back(std::move(entry.mapped()));
    }
    if (published_.empty()) {
        StopServer(teardown);
        StopHttpServer();
    }
    EndTeardown(std::move(teardown), holder);
}

void NodeMapPublisher::Close() {
    const LockHolder role = TakeRole();
    LockHolder holder(lock_);
    // A second call finds the flag set and returns before it touches the servers.
    if (std::exchange(closed_, true))
        return;
    LogTrace(*this, BrowserTrace::PublisherDestroyed);
    Teardown teardown;
    for (auto& [name, publication] : std::exchange(published_, {}))
        teardown.publications.push_back(std::move(publication));
    StopServer(teardown);
    StopHttpServer();
    EndTeardown(std::move(teardown), holder);
}

// Takes over a lock that is held and has released it on return, whichever way it goes. A thread
// that serves a request only stores the work, and EndDeferredTeardown does it later; any other
// thread does it here and waits.
void NodeMapPublisher::EndTeardown(Teardown teardown, LockHolder& holder) {
    if (servingThread_ == GetCurrentThreadId()) {
        // The poller and the threads that the teardown waits for may be waiting for the locks that the request holds.
        std::ranges::move(teardown.connections, std::back_inserter(deferred_.connections));
        std::ranges::move(teardown.publications, std::back_inserter(deferred_.publications));
        // One request may cause several teardowns, so the flag is added to what is stored and not
        // assigned.
        deferred_.applicationHooks |= teardown.applicationHooks;
        holder.unlock();
        return;
    }
    // Under the lock, since a start of polling adds every node map that is published at the time.
    for (const Publication& publication : teardown.publications) {
        // Remove returns 0 once the poller has no node map left, and there is then no reason to
        // keep its thread.
        if (poller_.Remove(publication.proxy->NodeMap()) == 0)
            poller_.Stop();
    }
    // From here on this waits for other threads, which may need the lock to finish, as a lookup
    // through FindProxy does.
    holder.unlock();
    // The connections end first. EndPublication relies on no request being able to reach the
    // publication.
    teardown.connections.clear();
    if (teardown.applicationHooks)
        UnhookApplication();
    for (const Publication& publication : teardown.publications)
        EndPublication(publication);
}

/// Called by a request once it has left the lock.
void NodeMapPublisher::EndDeferredTeardown() {
    // The serving mark must be gone by now, or EndTeardown would only store the work again. The
    // exchange leaves nothing behind, so the work is done once.
    LockHolder holder(lock_);
    EndTeardown(std::exchange(deferred_, {}), holder);
}

/// No request can reach the publication any more. This waits for the threads that still may.
void NodeMapPublisher::EndPublication(const Publication& publication) {
    // A publication may have no snapshot task, and waiting on an invalid future is not allowed.
    if (publication.snapshot.valid())
        publication.snapshot.wait();
    publication.proxy->Reporter().Stop();
}

std::size_t NodeMapPublisher::PublishedCount() const {
    const std::lock_guard guard(lock_);
    return published_.size();
}

// The caller shares ownership, so the proxy stays usable after the lock is released, even if the
// name is unpublished meanwhile. An unknown name gives null.
std::shared_ptr<NodeMapProxy> NodeMapPublisher::FindProxy(const std::string& name) const {
    const std::lock_guard guard(lock_);
    const auto found = published_.find(name);
    return found != published_.end() ? found->second.proxy : nullptr;
}

// This takes no lock itself: the callers hold it while the list of clients is walked. The text is
// built once and is a JSON list even for a single name.
void NodeMapPublisher::NotifyClients(MessageTag tag, const std::string& name) const {
    if (activeClients_.empty())
        return;
    const std::string text = NameList({name});
    for (const auto& [id, client] : activeClients_)
        client->Send(tag, text);
}

std::string NodeMapPublisher::NameList(const std::vector<std::string>& names) {
    JsonOutput json;
    json.Value(names);
    return json.Text();
}

// The poll thread never takes the publisher's lock, so both of these hold it throughout. No node map can then be added
// after it has been unpublished.

void NodeMapPublisher::StartPolling() {
    // All published node maps are added again after the list was cleared, so none is in it twice.
    // StopPolling takes the same lock once more on this thread.
    const std::lock_guard guard(lock_);
    StopPolling();
    for (const auto& [name, publication] : published_)
        poller_.Add(publication.proxy->NodeMap());
    poller_.Start();
}

void NodeMapPublisher::StopPolling() {
    const std::lock_guard guard(lock_);
    poller_.Clear();
    poller_.Stop();
}
