#pragma once

#include "driver/frameworkuser/genicam/featurebrowser/featurebrowsermessage.h"
#include "foundation/clogprovider.h"
#include "host/owners.h"

#include <string_view>
#include <vector>

/// The two mailboxes of one browser client. It never changes, so any thread may call it.
///
/// Its destructor waits for a running message hook. So it is never destroyed under a lock that the hook takes, and the
/// hook keeps no reference to its own connection.
class ClientConnection {
public:
    /// Hooks the client-to-server mailbox. A host error is thrown, and leaves no mailbox behind.
    ClientConnection(HostId system, const std::wstring& prefix, std::int64_t clientId, HostHookFunction hook,
                     void* userData);
    ~ClientConnection();

    HostId RequestMailbox() const { return clientToServer_.Get(); }
    void Send(MessageTag tag, std::string_view body) const;

    /// Takes the next message; one with no tag when there is none.
    static FeatureBrowserMessage Receive(HostId mailbox);

private:
    const CLogProvider provider_;
    UniqueHostObject serverToClient_;
    UniqueHostObject clientToServer_;
    const HostHookFunction hook_;
    void* const userData_;
};

/// The ids in the names of all mailboxes of the host, each once. It waits up to half a second for a first client.
std::vector<std::int64_t> EnumerateClients();
