/*
 * Ties a node map to its host object: it builds the path that publishes the object, names the host
 * functions that serve its features, and keeps the manifest table. The path is built by recursion
 * from the object up to its system and then cached. One lock guards both the cache and the table,
 * and is not held while the host is asked for names.
 */
#include "driver/frameworkuser/genicam/genicamcontrol.h"

#include "driver/frameworkuser/genicam/hostobjectclasstable.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"
#include "foundation/textconversion.h"
#include "host/constants.h"

#include <functional>
#include <mutex>

namespace {

// For example, the name "System A", number 0 and object 5 give "System A 0{5}".
std::string PathStep(std::string_view name, std::int64_t number, HostId object) {
    return std::string(name) + " " + std::to_string(number) + "{" + std::to_string(object) + "}";
}

} // namespace

GenICamControl::GenICamControl(VDGeniCamDeviceSystem& system, HostId hostObjectId, std::int64_t deviceNumber,
                               NodeMapKind kind)
    : GenICamProxy(deviceNumber, system.WaitsForCommands()),
      CLogProvider(providers::NodeMap, system.DeviceNumber(), deviceNumber), system_(system), kind_(kind),
      digitizer_(system.FindDigitizerByHostId(hostObjectId)), hostObjectId_(hostObjectId),
      hookController_(std::make_shared<FeatureHookController>(GenTLModule::RemoteDevice)),
      browser_(system.GetSystemId()) {
    const GenICamParameters parameters = system.GetGenICamParameters();
    streamStopCheckPeriodMs = parameters.streamStopCheckPeriodMs;
    streamStopDelayMs = parameters.streamStopDelayMs;
    streamStopIdleExitTimeMs_ = parameters.streamStopIdleExitTimeMs;
}

GenICamControl::~GenICamControl() {
    // Both are stopped in the destructor's body because the members are destroyed only after it,
    // so the watchdog ends while the control's fields still exist.
    browser_.Stop();
    StopWatchdog();
}

void GenICamControl::Rebind(HostId hostObjectId) {
    hostObjectId_ = hostObjectId;
    hookController_->Attach(hostObjectId, NodeMap());
}

GenICamControl::ObjectNames GenICamControl::PublishedNames() {
    // An empty path counts as not built yet.
    if (const std::lock_guard guard(lock_); !names_.path.empty()) {
        return names_;
    }
    const ObjectNames names = BuildSystemName(hostObjectId_);
    const std::lock_guard guard(lock_);
    // Two threads may both have built the names outside the lock. The first to store them wins, so
    // that both return the same ones.
    if (names_.path.empty()) {
        names_ = names;
    }
    return names_;
}

GenICamControl::ObjectNames GenICamControl::BuildSystemName(HostId object) {
    ObjectNames names;
    if (object == 0) {
        return names;
    }
    const std::int64_t type = InquireHostObjectType(object);
    names.ownName = WStringToUtf8(InquireHostWString(object, V_OBJECT_NAME));
    const HostObjectClassInfo* objectClass = FindHostObjectClass(type);
    // An object of a class that is not in the table keeps its own name but gets no path.
    if (objectClass == nullptr) {
        return names;
    }

    // A system ends the recursion, since its path has no owner in front.
    if (type == V_SYSTEM) {
        const std::wstring board = InquireText(std::bind_front(HostSystemInquire, object), V_SYSTEM_NAME);
        names.path = PathStep("System " + WStringToUtf8(board), HostSystemInquire(object, V_NUMBER, nullptr), object);
    } else {
        const HostId owner = HostObjectInquire(object, V_OWNER_SYSTEM, nullptr);
        // Only a digitizer has its number asked of the host. Another object uses its id twice, so
        // object 7 ends in "7{7}".
        const std::int64_t number = type == V_DIGITIZER ? HostDigitizerInquire(object, V_NUMBER, nullptr) : object;
        names.path = BuildSystemName(owner).path + "\\" + PathStep(objectClass->shortName, number, object);
    }
    return names;
}

NodeMapDescription GenICamControl::GetNodeMapDescription() const {
    const GenICam::gcstring& model = GenApi::CDeviceInfoPtr(NodeMap()->Get())->GetModelName();
    NodeMapDescription description;
    // A model name equal to a class's control function marks the node map of that host object
    // itself, whose features need no prefix.
    for (const HostObjectClassInfo* objectClass : {FindHostObjectClass(V_SYSTEM), FindHostObjectClass(V_DIGITIZER)}) {
        if (model == objectClass->controlFunction) {
            description.inquireFunction = objectClass->inquireFunction;
            description.controlFunction = objectClass->controlFunction;
            description.objectVariable = objectClass->className;
            return description;
        }
    }
    // Any other model is reached through the digitizer's functions, with the model name before the
    // feature: model "CamA" gives the prefix "CamA:".
    description.inquireFunction = "VdigInquireFeature";
    description.controlFunction = "VdigControlFeature";
    description.objectVariable = "VyxDigitizer";
    description.featurePrefix = model + ":";
    return description;
}

std::int64_t GenICamControl::GetManifestEntryCount() const {
    const std::lock_guard guard(lock_);
    return std::ssize(manifestTable_);
}

void GenICamControl::AddManifestEntry(ManifestEntry entry) {
    const std::lock_guard guard(lock_);
    manifestTable_.push_back(std::move(entry));
}

std::optional<ManifestEntry> GenICamControl::GetManifestEntry(std::int64_t index) const {
    const std::lock_guard guard(lock_);
    if (index < 0 || index >= std::ssize(manifestTable_)) {
        return std::nullopt;
    }
    // Returned as a copy, since another thread may add an entry and move the table's storage once
    // the lock is released.
    return manifestTable_[index];
}
