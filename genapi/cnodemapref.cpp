/*
 * Forwards node lookups and port connections to a shared node map. They all go through `Require`,
 * so they throw until `_Attach` has supplied a map.
 */
#include "genapi/cnodemapref.h"

#include "genapi/exceptions.h"

#include <utility>

namespace GenApi {

CNodeMapRef::CNodeMapRef(GenICam::gcstring deviceName) : deviceName_(std::move(deviceName)) {}

void CNodeMapRef::_Attach(std::shared_ptr<INodeMap> nodeMap) {
    // A map is never replaced. Attaching null leaves the reference empty, so a later attach still
    // succeeds.
    if (nodeMap_)
        throw GenICam::RuntimeException("Node map already created");
    nodeMap_ = std::move(nodeMap);
}

INode* CNodeMapRef::_GetNode(std::string_view name) const {
    return Require().GetNode(name);
}

const node_vector& CNodeMapRef::_GetNodes() const {
    return Require().GetNodes();
}

bool CNodeMapRef::_Connect(IPort* port, std::string_view portName) const {
    return Require().Connect(port, portName);
}

INodeMap& CNodeMapRef::Require() const {
    if (!nodeMap_)
        throw GenICam::AccessException("Feature not present (reference not valid)");
    return *nodeMap_;
}

} // namespace GenApi
