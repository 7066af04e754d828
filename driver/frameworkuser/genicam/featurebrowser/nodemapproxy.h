#pragma once

#include "driver/frameworkuser/genicam/featurebrowser/genicameventreporter.h"
#include "driver/frameworkuser/genicam/featurebrowser/nodemapjsonwriter.h"
#include "driver/frameworkuser/genicam/featurebrowser/sharednodemap.h"
#include "driver/frameworkuser/genicam/nodemapdescription.h"

#include <memory>
#include <string>

class FeatureHookController;

/// A document for a client, with the nodes that failed while it was written.
struct NodeMapState {
    std::string text;
    NodeErrorMap errors;
};

/// One published node map, and what clients can do with it.
///
/// The publisher shares it with the threads that work on it. Each operation takes the digitizer's lock 0 before it
/// looks up or touches a node. A name that no node has is no error unless it is said to be.
class NodeMapProxy {
public:
    struct Source {
        std::string name;
        std::string userName;
        NodeMapDescription description;
        std::int64_t objectType = 0; ///< Of the host object that the node map describes, or 0.
        SharedNodeMap nodeMap;
        std::shared_ptr<FeatureHookController> hookController; ///< May be null.
    };

    explicit NodeMapProxy(Source source);

    const std::string& Name() const { return source_.name; }
    const SharedNodeMap& NodeMap() const { return source_.nodeMap; }
    GenICamEventReporter& Reporter() const { return *reporter_; }

    NodeMapState ExportSnapshot() const;
    /// The tree document of one node. Its records carry the error text unless that is empty.
    NodeMapState ExportNode(const std::string& nodeName, const std::string& errorText = {}) const;
    std::string ExportChanges(const GenApi::node_vector& nodes) const;

    /// Sets a feature from a client's text, and tells the application. Whatever is wrong with the name or the value is
    /// thrown as a GenICam error.
    void SetFeature(const std::string& nodeName, const std::string& value) const;

    /// The source text for the features below a node, or else for the node itself. It may be empty.
    std::string GenerateCode(const std::string& nodeName) const;

    void Subscribe() const;

private:
    const Source source_;
    const std::shared_ptr<GenICamEventReporter> reporter_;
};
