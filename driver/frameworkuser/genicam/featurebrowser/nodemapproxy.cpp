/*
 * Carries out what clients ask of one node map: writing its state as JSON, setting a feature,
 * generating source text and registering for events. Each export makes its own writer, so no state
 * passes from one document to the next. A value to set arrives as text and is converted by the
 * node's interface type; the hook controller hears of it only after the node has taken it, still
 * under the lock. Code generation works on the features below a node and turns to the node itself
 * when there are none.
 */
#include "driver/frameworkuser/genicam/featurebrowser/nodemapproxy.h"

#include "driver/frameworkuser/genicam/featurebrowser/featurecodegenerator.h"
#include "driver/frameworkuser/genicam/featurebrowser/utf8text.h"
#include "driver/frameworkuser/genicam/featurehookcontroller.h"
#include "foundation/textconversion.h"

#include <stdexcept>

using namespace GenApi;

namespace {

using Kind = NodeMapJsonWriter::Kind;

/// Turns the failure of a standard conversion into the error of a refused value.
auto Converted(auto convert) try { return convert(); } catch (const std::logic_error&) {
    // The standard conversions throw invalid_argument for a text such as "abc" and out_of_range
    // for a number that is too long. Both are logic errors, and callers expect GenICam errors
    // only.
    throw GenICam::InvalidValueException("The value is not a decimal number in range.");
}

/// The low bytes of the numbers between the commas.
std::vector<std::uint8_t> ParseBytes(const std::string& list) {
    // The cast keeps the low eight bits of each number, so "1,255,256" becomes the bytes 1, 255
    // and 0.
    std::vector<std::uint8_t> bytes;
    for (const std::string& piece : SplitString(list, ","))
        bytes.push_back(static_cast<std::uint8_t>(Converted([&] { return std::stoul(piece); })));
    return bytes;
}

bool IsAddress(INode& node) {
    // The type has to be checked first, because the integer pointer below is empty for any other
    // node and must not be used then.
    if (node.GetPrincipalInterfaceType() != EInterfaceType::Integer)
        return false;
    const ERepresentation representation = CIntegerPtr(&node)->GetRepresentation();
    return representation == ERepresentation::IPV4Address || representation == ERepresentation::MACAddress;
}

// The order of the branches matters. Registers, commands and integers are values too, so the
// general branch would take them all if it came earlier.
void SetFromText(INode& node, const std::string& value) {
    if (node.GetPrincipalInterfaceType() == EInterfaceType::Register) {
        const std::vector<std::uint8_t> bytes = ParseBytes(value);
        CRegisterPtr(&node)->Set(bytes.data(), std::ssize(bytes));
    } else if (const CCommandPtr command = &node) {
        // The text is ignored: setting a command means running it.
        command->Execute();
    } else if (IsAddress(node)) {
        // A value cannot hold a colon, so clients send addresses as plain numbers.
        CIntegerPtr(&node)->SetValue(Converted([&] { return std::stoll(value); }));
    } else if (const CValuePtr other = &node) {
        // Refused unless UTF-8 without a NUL: the application would read such a text back cut short or garbled.
        if (!IsValidUtf8(value) || value.find('\0') != value.npos)
            throw GenICam::InvalidValueException("The value is not a UTF-8 text.");
        other->FromString(value);
    }
}

// The caller erases the features for which this is true: those not implemented, those above Guru,
// and selectors.
bool HasNoCodeOfItsOwn(const INode* feature) {
    return !IsImplemented(feature->GetAccessMode()) || feature->GetVisibility() > EVisibility::Guru ||
           feature->IsSelector();
}

} // namespace

NodeMapProxy::NodeMapProxy(Source source)
    : source_(std::move(source)),
      reporter_(std::make_shared<GenICamEventReporter>(Name(), NodeMap().nodes->_GetNodes())) {}

// The members of a braced list are evaluated from left to right, so the document is complete
// before its errors are copied. Swapping the two would return an empty error map.
NodeMapState NodeMapProxy::ExportSnapshot() const {
    NodeMapJsonWriter writer;
    const DigitizerLock guard = NodeMap().Lock();
    return {writer.ExportDataAndSchema(Name(), source_.userName, *NodeMap().nodes), writer.Errors()};
}

NodeMapState NodeMapProxy::ExportNode(const std::string& nodeName, const std::string& errorText) const {
    NodeMapJsonWriter writer({.kind = Kind::Tree, .documentName = Name(), .errorText = errorText});
    const DigitizerLock guard = NodeMap().Lock();
    INode* node = NodeMap().nodes->_GetNode(nodeName);
    // An unknown name leads to a document without nodes, not to an error.
    return {writer.Export(node != nullptr ? node_vector{node} : node_vector()), writer.Errors()};
}

std::string NodeMapProxy::ExportChanges(const node_vector& nodes) const {
    NodeMapJsonWriter writer({.kind = Kind::Data, .documentName = Name(), .valuesOnly = true});
    const DigitizerLock guard = NodeMap().Lock();
    return writer.Export(nodes);
}

void NodeMapProxy::SetFeature(const std::string& nodeName, const std::string& value) const {
    const DigitizerLock guard = NodeMap().Lock();
    // For a name that no node has, the pointer is empty, and using it throws the GenICam error
    // that the caller is promised.
    INode& node = *CNodePtr(NodeMap().nodes->_GetNode(nodeName));
    SetFromText(node, value);
    if (source_.hookController != nullptr)
        source_.hookController->OnFeatureChangedByClient(&node);
}

std::string NodeMapProxy::GenerateCode(const std::string& nodeName) const {
    const DigitizerLock guard = NodeMap().Lock();
    INode* node = NodeMap().nodes->_GetNode(nodeName);
    if (node == nullptr)
        return {};
    FeatureCodeRequest request{source_.description, CollectFeatures(*node), source_.objectType};
    // The test comes before the erasing, so the node stands in for itself only if it has no
    // features below it. If it has some and all are erased, the request stays empty.
    if (request.features.empty())
        request.features = {node};
    else
        std::erase_if(request.features, HasNoCodeOfItsOwn);
    return FeatureCodeGenerator::Generate(request);
}

void NodeMapProxy::Subscribe() const {
    const DigitizerLock guard = NodeMap().Lock();
    reporter_->RegisterCallbacks();
}
