#pragma once

#include "host/types.h"

#include <cstddef>
#include <cstdint>

// The interface of the library that shows node maps in a window inside the application's process.

/// Tells that the user has changed `node`. `nodeMap` is the one of the node's descriptor.
using ControllerCallbackFunction = void(void* userData, void* nodeMap, void* node);

/// One node map to show. The texts are never null, and stay valid until the controller has ended.
struct ControllerDescriptor {
    enum class Kind : std::int32_t {
        HostObject = 2, ///< Its features are control and inquire types.
        Named = 3,      ///< Its features are reached by name.
    };

    Kind kind = Kind::HostObject;
    std::int32_t reserved4 = 0;
    HostId hostObjectId = 0;
    void* nodeMap = nullptr; ///< A `GenApi::CNodeMapRef`.
    std::int64_t reserved24 = 0;
    const char* name = "";
    void* userData = nullptr;
    ControllerCallbackFunction* callback = nullptr;
    std::int64_t field56 = 4;
    const char* windowTitle = "";
    const char* controlPrefix = "";
    const char* inquirePrefix = "";
    const char* thirdPrefix = "";
};
static_assert(sizeof(ControllerDescriptor) == 96 && offsetof(ControllerDescriptor, nodeMap) == 16 &&
              offsetof(ControllerDescriptor, name) == 32 && offsetof(ControllerDescriptor, callback) == 48 &&
              offsetof(ControllerDescriptor, windowTitle) == 64);

/// "CreateGenicamControllerV3": writes the controller's handle, and returns when the controller has ended. The unnamed
/// arguments are 0.
using CreateControllerFunction = void(HostId system, std::int64_t, const ControllerDescriptor* descriptors,
                                      std::int64_t count, std::int32_t, std::int64_t, std::int64_t* controller);
/// "DeleteGenicamControllerV3": makes that call return.
using DeleteControllerFunction = void(std::int64_t controller, std::int64_t);
