#include "driver/frameworkuser/genicam/featurevaluerestorer.h"

FeatureValueRestorer::FeatureValueRestorer(std::shared_ptr<GenApi::CNodeMapRef> nodeMap, std::string_view featureName)
    : nodeMap_(std::move(nodeMap)), feature_(nodeMap_->Get() != nullptr ? nodeMap_->_GetNode(featureName) : nullptr) {}

void FeatureValueRestorer::Save() try {
    if (feature_ && IsReadable(feature_->GetAccessMode())) {
        savedValue_ = feature_->ToString();
    }
} catch (const GenICam::GenericException&) {
    // With no value saved, none is put back.
}

void FeatureValueRestorer::Restore() try {
    if (!savedValue_.empty() && IsWritable(feature_->GetAccessMode())) {
        feature_->FromString(savedValue_);
    }
} catch (const GenICam::GenericException&) {
    // The operation that changed the feature has its own outcome to report.
}
