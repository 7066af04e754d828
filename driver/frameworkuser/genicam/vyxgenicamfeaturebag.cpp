/*
 * Collects the settings of a GenApi node map as name and value texts and prints them as a
 * persistence file. StoreToBag walks the nodes under the node map's lock, and for each one
 * StoreNode turns the selectors through their combinations and appends the values to one list. The
 * order of that list matters, because printing keeps it: selector values stand before the feature
 * values that depend on them.
 */
#include "driver/frameworkuser/genicam/vyxgenicamfeaturebag.h"

#include "genapi/cselectorset.h"

#include <charconv>
#include <mutex>
#include <ostream>

using namespace GenApi;

namespace {

std::string DescribeDevice(const INodeMap& nodeMap) {
    const DeviceVersion version = nodeMap.GetDeviceVersion();
    return nodeMap.GetDeviceName() + " = " + nodeMap.GetVendorName() + "::" + nodeMap.GetModelName() + " -- " +
           nodeMap.GetToolTip() + " -- Device version = " + std::to_string(version.major) + "." +
           std::to_string(version.minor) + "." + std::to_string(version.subMinor) +
           " -- Product GUID = " + nodeMap.GetProductGuid() + " -- Product version GUID = " + nodeMap.GetVersionGuid();
}

} // namespace

void CVyxFeatureBag::StoreToBag(INodeMap& nodeMap) {
    // Replaced on each call, while the settings are added to those already in the bag.
    info_ = DescribeDevice(nodeMap);
    // No other thread may meet the selectors while they are being turned.
    const std::lock_guard guard(nodeMap.GetLock());
    for (INode* node : nodeMap.GetNodes()) {
        if (node->IsStreamable()) {
            StoreNode(*node);
        }
    }
}

void CVyxFeatureBag::StoreNode(INode& node) {
    // Null for a node without a value interface, which the loop below then passes over.
    const CValuePtr value = &node;
    CSelectorSet selectors(&node);
    bool hasSelectors = false;
    try {
        selectors.SetFirst();
        // The body runs once even for a feature without selectors, which is stored by that single
        // pass.
        do {
            // Asked again for every combination, since the access mode can change with the
            // selectors.
            if (value && node.GetAccessMode() == EAccessMode::RW && node.IsFeature()) {
                // The selectors go in ahead of the feature, so that a reader working from the top
                // sets them first: selector Red, gain 1.5, selector Green, gain 2.
                hasSelectors |= PersistFeatures(selectors.GetSelectorList(true));
                PersistFeature(*value);
            }
        } while (selectors.SetNext());
    } catch (...) {
        // Without this, an exception would leave the device on whatever combination the walk had
        // reached.
        selectors.Restore();
        throw;
    }
    selectors.Restore();
    if (hasSelectors) {
        // Writes the restored selector values once more, so that loading the file also ends on the
        // original selection and not on the last combination.
        PersistFeatures(selectors.GetSelectorList(true));
    }
}

bool CVyxFeatureBag::PersistFeatures(const value_vector& values) {
    for (IValue* value : values) {
        PersistFeature(*value);
    }
    return !values.empty();
}

void CVyxFeatureBag::PersistFeature(IValue& value) {
    const INode& node = *value.GetNode();
    // Floats avoid ToString so that the stored text reads back as exactly the same number.
    const bool isFloat = node.GetPrincipalInterfaceType() == EInterfaceType::Float;
    settings_.push_back(
        {node.GetName(), isFloat ? FormatDoubleValue(CFloatPtr(&value)->GetValue()) : value.ToString()});
}

std::ostream& operator<<(std::ostream& stream, const CVyxFeatureBag& bag) {
    stream << "# {05D8C294-F295-4dfb-9D01-096BD04049F4}\n"
           << "# GenApi persistence file (version 3.1.0)\n"
           << "# " << bag.info_ << '\n';
    for (const auto& [name, value] : bag.settings_) {
        stream << name << '\t' << value << '\n';
    }
    return stream;
}

std::string FormatDoubleValue(double value) {
    constexpr int kFirstPrecision = 6;
    constexpr int kLastPrecision = 18;

    // Long enough for the longest result: sign, 18 digits, point and an exponent such as e-308
    // make 25 characters. No terminator is written, so the text ends at `end`.
    char text[32];
    // For 1234567, six digits give 1.23457e+06, which reads back as another number; seven give
    // 1234567, and the loop stops.
    for (int precision = kFirstPrecision;; ++precision) {
        char* end = std::to_chars(text, std::end(text), value, std::chars_format::general, precision).ptr;
        double readBack = 0;
        std::from_chars(text, end, readBack);
        // The limit on the precision ends the loop for NaN, which never equals itself.
        if (readBack == value || precision == kLastPrecision) {
            return {text, end};
        }
    }
}
