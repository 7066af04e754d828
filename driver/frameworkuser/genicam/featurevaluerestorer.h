#pragma once

#include "genapi/genapi.h"

#include <memory>

/// Puts the saved value of one feature back at the end of the scope. Whatever fails on the way is ignored.
class FeatureValueRestorer {
public:
    FeatureValueRestorer(std::shared_ptr<GenApi::CNodeMapRef> nodeMap, std::string_view featureName);
    FeatureValueRestorer(const FeatureValueRestorer&) = delete;
    FeatureValueRestorer& operator=(const FeatureValueRestorer&) = delete;
    ~FeatureValueRestorer() { Restore(); }

    void Save();
    void Restore();

private:
    const std::shared_ptr<GenApi::CNodeMapRef> nodeMap_; ///< Keeps the node alive.
    const GenApi::CValuePtr feature_;
    GenICam::gcstring savedValue_;
};
