#pragma once

#include "genapi/genapi.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class JsonOutput;

/// By node name, the description of the first GenICam error met while the node was written.
using NodeErrorMap = std::map<GenICam::gcstring, std::string>;

/// Describes nodes to browser clients as JSON. It serves one export, on a thread that holds what the nodes need.
///
/// A node that fails does not end the document: its record takes fallback values or closes early, and the error goes
/// into the error map.
class NodeMapJsonWriter {
public:
    enum class Kind {
        Tree,   ///< Full records, nested as the categories and selectors are.
        Data,   ///< Flat records by node name.
        Schema, ///< The nesting alone, with names and display names.
    };

    struct Options {
        Kind kind = Kind::Tree;
        std::string documentName{};
        std::string userName{};
        std::string errorText{};     ///< Unless it is empty, every full record carries it.
        bool valuesOnly = false;     ///< Flat records leave out what never changes.
        bool schemaChildren = false; ///< Schema nodes list what lies below them.
        /// The highest visibility at the top of the document. Nested lists always go up to Guru.
        GenApi::EVisibility level = GenApi::EVisibility::Guru;
    };

    NodeMapJsonWriter();
    explicit NodeMapJsonWriter(Options options);
    ~NodeMapJsonWriter();

    /// The pretty writer is called through the compact one's interface, so its text is compact too.
    std::string Export(const GenApi::node_vector& nodes, bool pretty = false);
    /// The data document of every node and the schema below "Root", in one object.
    std::string ExportDataAndSchema(const std::string& documentName, const std::string& userName,
                                    const GenApi::CNodeMapRef& nodeMap);

    const NodeErrorMap& Errors() const { return errors_; }

private:
    /// Empty when the access mode cannot be read.
    using Access = std::optional<GenApi::EAccessMode>;

    static constexpr GenApi::EVisibility kNestedLevel = GenApi::EVisibility::Guru;

    static GenApi::node_vector GetVisibleChildren(const GenApi::node_vector& nodes, GenApi::EVisibility level);
    static GenApi::node_vector GetVisibleFeatures(const GenApi::value_vector& features, GenApi::EVisibility level);
    /// The listed features of a category, or those that a selector selects.
    static GenApi::node_vector GetNestedNodes(GenApi::INode& node);
    static GenApi::node_vector GetVisibleEntries(GenApi::INode& enumeration);

    // Documents.
    void Begin(std::size_t capacity, bool pretty);
    void WriteTree(const GenApi::node_vector& nodes);
    void WriteNodes(const GenApi::node_vector& nodes);
    void WriteSchema(const GenApi::node_vector& nodes);

    // Schema nodes.
    static bool IsSelectedFeature(const GenApi::INode& node);
    bool InsertVisited(const std::string& parentPath, const GenApi::INode& node);
    void WriteSchemaNode(const std::string& parentPath, const std::string& selectingName, GenApi::INode& node);
    void WriteSchemaBranches(const std::string& parentPath, GenApi::INode& node);
    void WriteSchemaChildren(const std::string& parentPath, const std::string& selectingName,
                             const GenApi::node_vector& nodes);

    // Flat records.
    void WriteNodeValue(GenApi::INode& node);
    void WriteFlatHeader(GenApi::INode& node, const std::string& name);
    void WriteFlatKeys(GenApi::INode& node);
    void WriteFlatAccessMode(Access access);
    void WriteFlatInteger(GenApi::INode& node, Access access, bool readable);
    void WriteFlatFloat(GenApi::INode& node, Access access, bool readable);
    void WriteFlatEnumeration(GenApi::INode& node, bool readable);
    void WriteFlatEntry(GenApi::INode& node);

    // Full records.
    void WriteNodeFull(GenApi::INode& node);
    void WriteFullChildren(const GenApi::node_vector& nodes);
    void WriteFullHeader(GenApi::INode& node);
    void WriteFullKeys(GenApi::INode& node);
    void WriteFullInteger(GenApi::INode& node);
    void WriteFullFloat(GenApi::INode& node);
    void WriteFullEnumeration(GenApi::INode& node, bool readable);

    // What both kinds of record have.
    void WriteRegisterValue(GenApi::INode& node, bool readable);
    void WriteEnumerationValues(GenApi::INode& node);
    std::optional<std::string> ReadCurrentEntryName(GenApi::INode& node);
    std::string ReadText(GenApi::INode& node, const GenICam::gcstring& (GenApi::INode::*text)() const);

    void EnterError(const GenApi::INode& node, const GenICam::GenericException& exception);

    /// What `read` gives, or the fallback when it fails.
    template <typename T, typename Read>
    T ReadOr(const GenApi::INode& node, T fallback, Read read) {
        try {
            return read();
        } catch (const GenICam::GenericException& exception) {
            EnterError(node, exception);
            return fallback;
        }
    }

    /// Writes the inside of a record, as far as that goes.
    template <typename Write>
    void WriteGuarded(const GenApi::INode& node, Write write) {
        try {
            write();
        } catch (const GenICam::GenericException& exception) {
            EnterError(node, exception);
        } catch (const std::exception&) {
            // The record ends here, and there is nothing that a client could show about it.
        }
    }

    Options options_;
    NodeErrorMap errors_;
    /// By parent path, the schema nodes written there.
    std::map<GenICam::gcstring, std::set<GenICam::gcstring>> visited_;
    std::unique_ptr<JsonOutput> json_;
};
