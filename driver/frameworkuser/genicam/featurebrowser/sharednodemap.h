#pragma once

#include "driver/frameworkuser/genicam/digitizerlock.h"
#include "genapi/genapi.h"

#include <memory>

/// A node map as the browser's threads hold it: with the digitizer whose lock 0 they need before they touch a node.
struct SharedNodeMap {
    std::shared_ptr<GenApi::CNodeMapRef> nodes;
    std::weak_ptr<VDDigitizerInfo> digitizer{}; ///< Empty for the node map of any other object.

    DigitizerLock Lock() const { return DigitizerLock(digitizer.lock()); }
};
