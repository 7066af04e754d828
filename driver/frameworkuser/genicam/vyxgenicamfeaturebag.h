#pragma once

#include "genapi/genapi.h"

#include <iosfwd>
#include <string>
#include <vector>

/// A snapshot of the settings of a node map, which prints as a GenApi persistence file. One thread uses it at a time.
class CVyxFeatureBag {
public:
    /// Adds every streamable read-write feature under each combination of its selectors, and leaves the selectors as
    /// they were. A GenICam exception passes, and leaves the bag partly filled.
    void StoreToBag(GenApi::INodeMap& nodeMap);
    void PersistFeature(GenApi::IValue& value);

    friend std::ostream& operator<<(std::ostream& stream, const CVyxFeatureBag& bag);

private:
    struct Setting {
        std::string name;
        std::string value;
    };

    void StoreNode(GenApi::INode& node);
    /// Answers whether there were any.
    bool PersistFeatures(const GenApi::value_vector& values);

    std::string info_;
    std::vector<Setting> settings_;
};

/// The text in general notation with the fewest digits, but at least six, that reads back as `value`.
std::string FormatDoubleValue(double value);
