#pragma once

#include "genapi/inode.h"

#include <functional>
#include <memory>

namespace GenApi {

struct NodeCallback;

/// Names a registered callback. It stays harmless after the callback or its node map has gone.
using CallbackHandleType = std::weak_ptr<NodeCallback>;

/// Calls `function` with `node` after each write of the node or of a node it depends on, and when it is polled.
///
/// The call is made on the thread that caused the change, after that thread has released the node map's lock. An
/// exception that leaves `function` is dropped: the write has been made, and the other callbacks must hear of it.
CallbackHandleType Register(INode* node, std::function<void(INode*)> function);

template <class Object>
struct Member_NodeCallback {
    Object* object;
    void (Object::*member)(INode*);

    void operator()(INode* node) const { (object->*member)(node); }
};

template <class Object>
CallbackHandleType Register(INode* node, Object& object, void (Object::*member)(INode*)) {
    return Register(node, Member_NodeCallback<Object>{&object, member});
}

/// No call starts after this. It takes no lock, and does not wait for a call that another thread is making.
void Deregister(const CallbackHandleType& handle);

} // namespace GenApi
