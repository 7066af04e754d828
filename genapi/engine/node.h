#pragma once

#include "genapi/callbacks.h"
#include "genapi/engine/nodemaplock.h"
#include "genapi/exceptions.h"
#include "genapi/formats/text.h"
#include "genapi/formats/xmlelement.h"

#include <atomic>
#include <mutex>

namespace GenApi {

class NodeMap;
class NodeReader;
class ValueNode;

struct NodeCallback {
    INode* node;
    std::function<void(INode*)> function;
    std::atomic<bool> active = true;
};

/// The access that is left when both restrictions hold.
EAccessMode Combine(EAccessMode first, EAccessMode second);

/// What all kinds of nodes share. A node map makes its nodes in two passes, so that they can refer to each other in
/// any order: construction gives a node its name, `Load` everything else.
///
/// The operations of the public interfaces take the node map's lock; the others expect it to be held.
class Node : public INode {
public:
    Node(NodeMap& map, const XmlElement& element, GenICam::gcstring name);

    EAccessMode GetAccessMode() const final;
    const GenICam::gcstring& GetName() const final { return name_; }
    const GenICam::gcstring& GetDisplayName() const final { return displayName_; }
    const GenICam::gcstring& GetToolTip() const final { return toolTip_; }
    const GenICam::gcstring& GetDescription() const final { return description_; }
    const GenICam::gcstring& GetDocuURL() const final { return docuUrl_; }
    const GenICam::gcstring& GetDeviceName() const final;
    INodeMap* GetNodeMap() const final;
    ENameSpace GetNamespace() const final;
    EVisibility GetVisibility() const final { return visibility_; }
    ECachingMode GetCachingMode() const override;
    std::int64_t GetPollingTime() const final { return pollingTime_; }
    bool IsCachable() const final { return GetCachingMode() != ECachingMode::NoCache; }
    bool IsDeprecated() const final { return deprecated_; }
    bool IsStreamable() const final { return streamable_; }
    bool IsFeature() const final { return feature_; }
    const node_vector& GetChildren(ELinkType) const override { return sources_; }
    bool GetProperty(std::string_view name, GenICam::gcstring& value, GenICam::gcstring& attribute) const final;
    void* QueryInterface(EInterfaceType) override { return nullptr; }

    bool IsSelector() const final { return !selected_.empty(); }
    const value_vector& GetSelectedFeatures() const final { return selected_; }
    const value_vector& GetSelectingFeatures() const final { return selecting_; }

    /// An override also calls its base.
    virtual void Load(NodeReader& reader);

    /// Records that this node reads `source`, and so changes with it.
    void AddSource(Node& source);
    void MarkAsFeature() { feature_ = true; }

    const XmlElement& Element() const { return element_; }
    const node_vector& Sources() const { return sources_; }
    const std::vector<Node*>& Dependants() const { return dependants_; }

    EAccessMode Access() const;
    void Poll(std::int64_t elapsedMilliseconds);
    CallbackHandleType AddCallback(std::function<void(INode*)> function);

    /// Throws an exception whose description names this node.
    template <class Exception>
    [[noreturn]] void Fail(std::string_view problem) const {
        throw Exception(Concat("Node '", name_, "' ", problem));
    }

protected:
    /// What the kind of node and its value source allow, before the description's conditions apply.
    virtual EAccessMode OwnAccess() const { return EAccessMode::RO; }
    /// The name to show when the description gives none.
    virtual const GenICam::gcstring& PlainName() const { return name_; }

    [[nodiscard]] std::lock_guard<NodeMapLock> Lock() const { return std::lock_guard(lock_); }
    void RequireReadable() const;
    void RequireWritable() const;
    /// Whichever node finally stores a value calls this; the nodes above it are its dependants.
    void NoteChange() { lock_.NoteChange(*this); }
    /// Makes this node, which is `self` as a value, the selector of the features that the description names.
    void LoadSelectedFeatures(NodeReader& reader, IValue& self);

private:
    friend class NodeMapLock;

    NodeMap& map_;
    NodeMapLock& lock_;
    const XmlElement& element_;

    GenICam::gcstring name_;
    GenICam::gcstring displayName_;
    GenICam::gcstring toolTip_;
    GenICam::gcstring description_;
    GenICam::gcstring docuUrl_;
    EVisibility visibility_ = EVisibility::Beginner;
    std::int64_t pollingTime_ = kNoPollingTime;
    bool deprecated_ = false;
    bool streamable_ = false;
    bool feature_ = false;

    EAccessMode imposedAccess_ = EAccessMode::RW;
    ValueNode* implementedFlag_ = nullptr;
    ValueNode* availableFlag_ = nullptr;
    ValueNode* lockedFlag_ = nullptr;

    node_vector sources_;
    std::vector<Node*> dependants_;
    value_vector selected_;
    value_vector selecting_;

    // Guarded by the node map's lock.
    std::vector<std::shared_ptr<NodeCallback>> callbacks_;
    std::int64_t millisecondsSincePoll_ = 0;
    bool changeNoted_ = false;
};

} // namespace GenApi
