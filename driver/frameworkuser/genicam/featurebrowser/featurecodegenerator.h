#pragma once

#include "driver/frameworkuser/genicam/nodemapdescription.h"
#include "genapi/genapi.h"

#include <cstdint>
#include <set>
#include <string>

/// What a client wants source code for.
struct FeatureCodeRequest {
    NodeMapDescription description;
    GenApi::node_vector features;
    /// The type of the host object that the node map describes. With 0 the code reaches features by their names.
    std::int64_t objectType = 0;
};

/// The features below a category or behind a selector, each once, depth first. The node itself is not among them.
GenApi::node_vector CollectFeatures(GenApi::INode& node);

/// Writes the source lines with which an application sets features to their present values and reads them back.
///
/// It changes no feature, and runs on a thread that holds what the nodes need. A GenICam error never leaves it: the
/// text shows it, as "ERROR" in place of one word or as a block that ends a group of lines.
class FeatureCodeGenerator {
public:
    /// Empty when no feature can be written or read.
    static std::string Generate(const FeatureCodeRequest& request);

private:
    /// The texts that go with a feature in the host-object style. Only an enumeration has the last two.
    struct EnumerationTexts {
        std::string featureComment;
        std::string currentEntryComment;
        std::string branches; ///< A switch block or an if chain over the entries.
    };

    /// Writes the lines of one feature.
    using Writer = void (FeatureCodeGenerator::*)(GenApi::INode&);

    explicit FeatureCodeGenerator(const FeatureCodeRequest& request) : request_(request), words_(request.description) {}

    void WriteForEachFeature(Writer writer);
    void WriteLine(const std::string& line);

    static bool IsControlType(GenApi::INode& feature);
    static bool IsInquireType(GenApi::INode& feature);
    static bool IsReadableValue(GenApi::INode& feature);
    static bool IsCommand(GenApi::INode& feature);
    /// Unlike the others, this lets GenICam errors pass.
    static bool IsWritableControl(GenApi::INode& feature);
    bool HasWritableFeature() const;
    bool HasReadableFeature() const;

    static std::string VariableName(GenApi::INode& feature);
    static std::string HostTypeName(GenApi::INode& feature);
    static std::string CTypeName(GenApi::INode& feature);
    static std::string ValueLiteral(GenApi::INode& feature);
    static std::string FeatureName(GenApi::INode& feature);
    static std::string SelectorSuffix(GenApi::INode& feature);
    std::string FeatureOperation(GenApi::INode& feature) const;

    // The feature-access style.
    void WriteAccessControlSection();
    void WriteAccessInquireSection();
    void WriteFeatureCall(const std::string& function, const std::string& operation, GenApi::INode& feature,
                          const std::string& type, const std::string& argument);
    void WriteSelectorSettings(GenApi::INode& feature);
    void WriteControlDeclarations(GenApi::INode& feature);
    void WriteControlCalls(GenApi::INode& feature);
    void WriteSizeInquiries(GenApi::INode& feature);
    void WriteInquireDeclarations(GenApi::INode& feature);
    void WriteInquireCalls(GenApi::INode& feature);
    void WriteCleanup(GenApi::INode& feature);

    // The host-object style.
    static EnumerationTexts WriteEnumeration(GenApi::INode& feature);
    void WriteObjectCall(const std::string& function, GenApi::INode& feature, const std::string& argument);
    void WriteObjectControl(GenApi::INode& feature);
    void WriteObjectDeclarations(GenApi::INode& feature);
    void WriteObjectInquire(GenApi::INode& feature);

    const FeatureCodeRequest& request_;
    const NodeMapDescription& words_;
    /// The selectors that the present section has set.
    std::set<GenICam::gcstring> writtenSelectors_;
    std::string text_;
};
