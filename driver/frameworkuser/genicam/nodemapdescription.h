#pragma once

#include <string>

/// The words with which generated code reaches the features of one node map.
struct NodeMapDescription {
    std::string inquireFunction;
    std::string controlFunction;
    std::string objectVariable;
    std::string operationPrefix;
    std::string featurePrefix; ///< Empty for a host object's own node map, else the model name and a colon.
    std::string systemModule = "V_GENTL_SYSTEM";
    std::string interfaceModule = "V_GENTL_INTERFACE";
    std::string deviceModule = "V_GENTL_DEVICE";
    std::string remoteDeviceModule = "V_GENTL_REMOTE_DEVICE";
    std::string streamModule = "V_GENTL_STREAM";
    std::string bufferModule = "V_GENTL_BUFFER";
};
