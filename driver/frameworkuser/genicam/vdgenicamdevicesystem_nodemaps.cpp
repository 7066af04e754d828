// Making node maps from the descriptions that the module carries.

#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"

#include "driver/frameworkuser/genicam/featureerrors.h"
#include "driver/frameworkuser/genicam/genicamcontrol.h"
#include "driver/frameworkuser/genicam/genicamvyxtransportlayer.h"
#include "driver/frameworkuser/genicam/hostobjectclasstable.h"
#include "foundation/textconversion.h"
#include "genapi/cnodemapfactory.h"
#include "host/constants.h"

namespace {

constexpr char kDeviceName[] = "Device";
constexpr char kPortName[] = "Device";

// A description with an object id tag fits an object whose class has the same kind, and an object
// type without a class fits none. An untagged description fits only through the two unbound kinds,
// for digitizers and for systems.
bool Describes(const NodeMapResourceInfo& info, std::int64_t objectType) {
    if (info.hasObjectIdTag) {
        const HostObjectClassInfo* objectClass = FindHostObjectClass(objectType);
        return objectClass != nullptr && objectClass->kind == info.kind;
    }
    return (objectType == V_DIGITIZER && info.kind == NodeMapKind::UnboundDigitizer) ||
           (objectType == V_SYSTEM && info.kind == NodeMapKind::UnboundSystem);
}

// Builds a new node map on each call, so that two ports never share one.
std::shared_ptr<GenApi::CNodeMapRef> MakeNodeMap(const GenApi::CNodeMapFactory& factory) {
    auto nodeMap = std::make_shared<GenApi::CNodeMapRef>(kDeviceName);
    nodeMap->_Attach(factory.CreateNodeMap(kDeviceName));
    return nodeMap;
}

} // namespace

// Each description is tried by itself, so a faulty one does not keep the others from getting their
// node maps. Only GenICam exceptions are held back this way; others end the loop.
void VDGeniCamDeviceSystem::CreateNodeMaps(HostId object) {
    std::optional<GenICam::gcstring> firstFailure;
    for (const EmbeddedXmlResource& resource : LoadEmbeddedXmlResources()) {
        try {
            CreateNodeMap(resource, object);
        } catch (const GenICam::GenericException& exception) {
            // Keeps the earliest text: after failures A and B, value_or gives A both times.
            firstFailure = firstFailure.value_or(exception.GetDescription());
        }
    }
    // Recorded last, because a pending error would fail the inquiries made for the other descriptions.
    if (firstFailure) {
        ReportGenICamException(errors::kFeatureControl, *firstFailure,
                               L"GenICam exception occurred while allocating XMLs.", CallingThread());
    }
}

void VDGeniCamDeviceSystem::CreateNodeMap(const EmbeddedXmlResource& resource, HostId object) {
    const NodeMapResourceInfo info = ParseNodeMapResourceName(resource.name);
    // Tested before the factory is made, so that descriptions for other object types cost no
    // parsing.
    if (!Describes(info, InquireHostObjectType(object))) {
        return;
    }
    // Only a digitizer is asked for its number; controls of the other kinds get 0.
    const std::int64_t deviceNumber =
        info.kind == NodeMapKind::Digitizer ? HostDigitizerInquire(object, V_NUMBER, nullptr) : 0;

    const GenApi::CNodeMapFactory factory(GenApi::EContentType::ZippedXml, resource.bytes.data(),
                                          resource.bytes.size());
    // The first port that needs a control takes this node map. The move leaves the pointer null,
    // which makes the loop build a new one from the factory for each later port.
    auto nodeMap = MakeNodeMap(factory);
    // Has to be read before the loop, where the node map is moved away.
    const std::wstring name = Utf8ToWString(nodeMap->Get()->GetModelName());
    for (const auto& port : CreateTransportLayer(name, object, info)) {
        // Uses the same key as RegisterControl below, so a repeated V_CREATE_NODE_MAPS for an
        // object keeps the control it has instead of making a second.
        if (FindControl(port->GetProxyObjectId(), name) != nullptr) {
            continue;
        }
        const auto control =
            std::make_shared<GenICamControl>(*this, info.hasObjectIdTag ? object : 0, deviceNumber, info.kind);
        control->SetResourceInfo(info);
        // Each port needs a node map of its own.
        control->ConnectNodeMap(nodeMap != nullptr ? std::move(nodeMap) : MakeNodeMap(factory), port, kPortName, false);
        // Takes the node map from the control, and so has to follow ConnectNodeMap.
        control->HookController()->Attach(object, control->NodeMap());
        // Comes last, so that an exception in the steps above leaves no half-made control in the
        // registry.
        RegisterControl(port->GetProxyObjectId(), name, control);
    }
}

VDGeniCamDeviceSystem::TransportLayerList
VDGeniCamDeviceSystem::CreateTransportLayer(const std::wstring& /*nodeMapName*/, HostId object,
                                            const NodeMapResourceInfo& info) {
    // Each bound kind gets one transport layer, whose proxy type fits the kind of host object.
    switch (info.kind) {
    case NodeMapKind::Application:
        return {std::make_shared<CVyxTransportLayer<VappTLProxy>>(object)};
    case NodeMapKind::Buffer:
        return {std::make_shared<CVyxTransportLayer<VbufTLProxy>>(object)};
    case NodeMapKind::Digitizer:
        return {std::make_shared<CVyxTransportLayer<VdigTLProxy>>(object)};
    case NodeMapKind::Display:
        return {std::make_shared<CVyxTransportLayer<VdispTLProxy>>(object)};
    case NodeMapKind::Sequence:
        return {std::make_shared<CVyxTransportLayer<VseqTLProxy>>(object)};
    case NodeMapKind::System:
        return {std::make_shared<CVyxTransportLayer<VsysTLProxy>>(object)};
    default:
        // With an empty list the loop in CreateNodeMap does not run, and no control is registered
        // for the description.
        return {};
    }
}
