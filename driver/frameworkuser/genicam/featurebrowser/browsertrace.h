/*
 * Numbers the feature browser's trace records and sends them through a LogTrace that sets the
 * trace switch itself, so that a caller gives only the provider, the record and, if it has one, a
 * field.
 */
#pragma once

#include "foundation/clog.h"

/// The trace records of the feature browser service.
enum class BrowserTrace : std::uint32_t {
    // LogTrace passes the bare number on, so renumbering an entry changes what a trace holds.
    Published = 418,
    Unpublished = 419,
    Snapshot = 420,
    SnapshotReply = 421,
    ServerStarted = 422,
    ServerStopped = 423,
    ConnectionCreated = 424,
    ConnectionDestroyed = 425,
    ClientConnected = 426,
    ClientDisconnected = 427,
    ListRequest = 428,
    SetRequest = 429,
    NodeRequest = 430,
    CodeRequest = 431,
    SubscribeRequest = 432,
    UnsubscribeRequest = 433,
    PollingStartRequest = 434,
    PollingStopRequest = 435,
    NodesChanged = 436,
    ErrorFollowUp = 437,
    PublisherDestroyed = 438,
};

inline void LogTrace(const CLogProvider& provider, BrowserTrace code, TraceField field = {}) {
    Trace(TraceSwitch::FeatureBrowser, provider, static_cast<std::uint32_t>(code), field);
}
