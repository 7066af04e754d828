#include "genapi/callbacks.h"

#include "genapi/cpointer.h"
#include "genapi/engine/node.h"

#include <utility>

namespace GenApi {

CallbackHandleType Register(INode* node, std::function<void(INode*)> function) {
    return static_cast<Node&>(*CNodePtr(node)).AddCallback(std::move(function));
}

void Deregister(const CallbackHandleType& handle) {
    if (const auto callback = handle.lock())
        callback->active = false;
}

} // namespace GenApi
