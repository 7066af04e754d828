#pragma once

#include <cstdint>
#include <string>

/// What a mailbox message is. The fields of a request stand between colons, and a reply has its request's tag.
enum class MessageTag : std::int64_t {
    None = 0,

    // From a client.
    Snapshot = 1,    ///< map. The reply is the data-and-schema document.
    Snapshot2 = 2,   ///< The same.
    SetFeature = 3,  ///< map:feature:value. Only a failure is answered.
    Node = 4,        ///< map:node. The reply is the node's tree document.
    Subscribe = 5,   ///< map. It holds for all clients.
    Unsubscribe = 6, ///< map. The same.
    Code = 7,        ///< map:node. The reply is source text.
    Polling = 8,     ///< poll:true, or poll and any other word.
    Hello = 9,       ///< Makes the client active. The reply is `Published` with all names.

    // From the publisher.
    Published = 0x10000000,    ///< An array of node-map names.
    Unpublished = 0x10000001,  ///< The same.
    NodesChanged = 0x10000002, ///< A data document with values only.
    NodeError = 0x10000003,    ///< The tree document of one node, with the error's text.
};

struct FeatureBrowserMessage {
    MessageTag tag = MessageTag::None;
    std::string body;
};
