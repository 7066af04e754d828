/*
 * Walks the links between nodes depth first and measures how long the chains are and how many
 * visits a plain recursion would make. `CheckLinks` does this from every node, and the first limit
 * exceeded throws with the node's place.
 */
#include "genapi/engine/linkcheck.h"

#include "genapi/cpointer.h"
#include "genapi/engine/node.h"

#include <algorithm>
#include <unordered_map>

namespace GenApi {
namespace {

constexpr int kMaxChainLength = 32;
constexpr int kMaxVisits = 100'000;

node_vector SourcesOf(Node& node) {
    return node.Sources();
}

node_vector ListedBy(Node& node) {
    const CCategoryPtr category = &node;
    node_vector listed;
    for (IValue* feature : category ? category->GetFeatures() : node.GetSelectedFeatures())
        listed.push_back(feature->GetNode());
    return listed;
}

class Walk {
public:
    /// How far a recursion from a node goes. A length of 0 marks a node whose walk has not returned yet.
    struct Extent {
        int length = 0;
        int visits = 0;
    };

    explicit Walk(node_vector (*linksOf)(Node&)) : linksOf_(linksOf) {}

    Extent Measure(Node& node, int depth) {
        // The new entry has length 0 until the walk returns, so meeting it again means that the
        // node leads back to itself. Finished nodes are reused, but their visits still count for
        // each path: if A leads to B and C, and both lead to D, A has 1 + 2 + 2 = 5.
        if (const auto [known, isNew] = extents_.try_emplace(&node); !isNew) {
            if (known->second.length == 0)
                node.Element().Fail("is part of a cycle of references.");
            return known->second;
        }

        Extent extent{1, 1};
        for (INode* link : linksOf_(node)) {
            // At the depth limit the assumed length makes the sum 33 and fails the test below,
            // which also bounds this recursion.
            const Extent below =
                depth < kMaxChainLength ? Measure(static_cast<Node&>(*link), depth + 1) : Extent{kMaxChainLength, 0};
            extent = {std::max(extent.length, below.length + 1), extent.visits + below.visits};
            if (extent.length > kMaxChainLength)
                node.Element().Fail("is part of too long a chain of references.");
            if (extent.visits > kMaxVisits)
                node.Element().Fail("leads to too many references.");
        }
        // Looks the node up again, because insertions further down may have invalidated the
        // iterator.
        return extents_[&node] = extent;
    }

private:
    node_vector (*linksOf_)(Node&);
    std::unordered_map<const Node*, Extent> extents_;
};

} // namespace

void CheckLinks(const node_vector& nodes) {
    // The two kinds are walked apart, because a selected feature normally reads its selector.
    for (const auto linksOf : {SourcesOf, ListedBy}) {
        // Each kind of link needs its own results, as an extent holds for one kind only.
        Walk walk(linksOf);
        for (INode* node : nodes)
            walk.Measure(static_cast<Node&>(*node), 1);
    }
}

} // namespace GenApi
