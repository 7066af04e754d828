/*
 * Implements what all kinds of nodes share: loading common properties, recording links, working
 * out access and announcing changes. Loading fills `sources_` with the nodes that this one reads
 * and `dependants_` with those that a change here affects. The access mode is not stored but
 * worked out on each request from the flag nodes, the node's own access and the imposed one.
 */
#include "genapi/engine/node.h"

#include "genapi/engine/nodemap.h"
#include "genapi/engine/nodereader.h"

#include <algorithm>
#include <utility>

namespace GenApi {
namespace {

/// A flag that cannot be read is not set.
bool IsSet(ValueNode& flag) {
    return IsReadable(flag.Access()) && flag.ReadAs<std::int64_t>() != 0;
}

} // namespace

EAccessMode Combine(EAccessMode first, EAccessMode second) {
    // Read-only and write-only together leave nothing to do, so the result is `NA`. Otherwise the
    // minimum picks the stricter mode, which relies on the order of the enumerators.
    if (IsAvailable(first) && IsAvailable(second) && first != second && first != EAccessMode::RW &&
        second != EAccessMode::RW)
        return EAccessMode::NA;
    return std::min(first, second);
}

Node::Node(NodeMap& map, const XmlElement& element, GenICam::gcstring name)
    : map_(map), lock_(map.GetLock()), element_(element), name_(std::move(name)) {}

void Node::Load(NodeReader& reader) {
    toolTip_ = reader.Text("ToolTip");
    description_ = reader.Text("Description");
    displayName_ = reader.Text("DisplayName", PlainName());
    docuUrl_ = reader.Text("DocuURL");
    visibility_ = reader.Keyword("Visibility", kVisibilities, EVisibility::Beginner);
    deprecated_ = reader.Flag("IsDeprecated");
    streamable_ = reader.Flag("Streamable");
    pollingTime_ = reader.Literal<std::int64_t>("PollingTime").value_or(kNoPollingTime);

    imposedAccess_ = reader.Keyword("ImposedAccessMode", kAccessModes, EAccessMode::RW);
    implementedFlag_ = reader.NumberSource("pIsImplemented");
    availableFlag_ = reader.NumberSource("pIsAvailable");
    lockedFlag_ = reader.NumberSource("pIsLocked");
    // The link runs backwards: the description names the invalidator here, but the invalidator
    // must know this node. It does not become a source, since its value is not read.
    for (const XmlElement* link : reader.TakeAll("pInvalidator"))
        reader.Resolve(*link).dependants_.push_back(this);
}

void Node::LoadSelectedFeatures(NodeReader& reader, IValue& self) {
    for (const XmlElement* link : reader.TakeAll("pSelected")) {
        ValueNode& feature = reader.ResolveAs<ValueNode>(*link);
        selected_.push_back(&feature);
        feature.selecting_.push_back(&self);
        // A new selector value makes the feature show another value, so the feature counts as a
        // dependant.
        dependants_.push_back(&feature);
    }
}

void Node::AddSource(Node& source) {
    sources_.push_back(&source);
    source.dependants_.push_back(this);
}

const GenICam::gcstring& Node::GetDeviceName() const {
    return map_.GetDeviceName();
}

INodeMap* Node::GetNodeMap() const {
    return &map_;
}

ENameSpace Node::GetNamespace() const {
    return element_.Attribute("NameSpace") == "Standard" ? ENameSpace::Standard : ENameSpace::Custom;
}

ECachingMode Node::GetCachingMode() const {
    ECachingMode mode = ECachingMode::WriteThrough;
    for (const INode* source : sources_) {
        const ECachingMode sourceMode = source->GetCachingMode();
        // One uncached source makes the whole node uncached. A node without sources is
        // `WriteThrough`.
        if (sourceMode == ECachingMode::NoCache)
            return sourceMode;
        mode = std::max(mode, sourceMode);
    }
    return mode;
}

bool Node::GetProperty(std::string_view name, GenICam::gcstring& value, GenICam::gcstring& attribute) const {
    bool found = false;
    for (const XmlElement& child : element_.children) {
        if (child.name != name)
            continue;
        const std::string_view first = child.attributes.empty() ? std::string_view() : child.attributes.front().second;
        // Children of the same name are joined by tabs: texts `A` and `B` give `A`, tab, `B`. A
        // child without attributes adds an empty part, so values and attributes stay aligned.
        // Without a match both outputs keep their contents.
        value = found ? Concat(value, "\t", child.text) : child.text;
        attribute = found ? Concat(attribute, "\t", first) : GenICam::gcstring(first);
        found = true;
    }
    return found;
}

EAccessMode Node::GetAccessMode() const {
    const auto guard = Lock();
    return Access();
}

// Expects the lock to be held; `GetAccessMode` takes it. The flags go from strongest to weakest,
// so a node that is not implemented reads none of the others.
EAccessMode Node::Access() const {
    if (implementedFlag_ && !IsSet(*implementedFlag_))
        return EAccessMode::NI;
    if (availableFlag_ && !IsSet(*availableFlag_))
        return EAccessMode::NA;
    const EAccessMode mode = Combine(OwnAccess(), imposedAccess_);
    // The lock flag is read only when the node would otherwise be writable. A locked `RW` node
    // becomes `RO`, and a locked `WO` node becomes `NA`.
    return lockedFlag_ && IsWritable(mode) && IsSet(*lockedFlag_) ? Combine(mode, EAccessMode::RO) : mode;
}

void Node::RequireReadable() const {
    if (!IsReadable(Access()))
        Fail<GenICam::AccessException>("is not readable.");
}

void Node::RequireWritable() const {
    if (!IsWritable(Access()))
        Fail<GenICam::AccessException>("is not writable.");
}

void Node::Poll(std::int64_t elapsedMilliseconds) {
    if (pollingTime_ <= 0 || elapsedMilliseconds <= 0)
        return;
    // With a polling time of 1000 and steps of 400, the third step finds only 200 left and
    // announces a change. The count restarts at 0, so the surplus of 200 is dropped. Subtracting
    // instead of adding keeps a huge step from overflowing.
    if (elapsedMilliseconds < pollingTime_ - millisecondsSincePoll_) {
        millisecondsSincePoll_ += elapsedMilliseconds;
        return;
    }
    millisecondsSincePoll_ = 0;
    NoteChange();
}

CallbackHandleType Node::AddCallback(std::function<void(INode*)> function) {
    const auto guard = Lock();
    // Deregistering takes no lock, so it leaves its entry to be removed here.
    std::erase_if(callbacks_, [](const auto& callback) { return !callback->active; });
    // The entry is shared, so a handle can outlive its removal from this list.
    const auto& callback = callbacks_.emplace_back(std::make_shared<NodeCallback>());
    callback->node = this;
    callback->function = std::move(function);
    return callback;
}

} // namespace GenApi
