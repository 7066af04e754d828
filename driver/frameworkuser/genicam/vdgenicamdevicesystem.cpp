#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/frameworkuser/genicam/genicamcontrol.h"
#include "driver/frameworkuser/genicam/genicamenvironment.h"
#include "foundation/environment.h"
#include "foundation/textconversion.h"
#include "host/constants.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

VDGeniCamDeviceSystem::VDGeniCamDeviceSystem(const wchar_t* descriptor, std::int64_t deviceNumber,
                                             std::int64_t initFlags, const wchar_t* extraText)
    : VDDeviceSystem(descriptor, deviceNumber, initFlags, extraText),
      xmlMutex_(CreateMutexW(nullptr, FALSE, L"VYX_XML_Mutex")), freeEvents_(*this) {
    ReadRegistryParameters();
    newFeatureBrowserInUse_ =
        genICamParameters_.useNewFeatureBrowser != 0 && FileExists((GetToolsFolder() + kFeatureBrowserProgram).c_str());

    VDDriverThreadContext& thread = CallingThread();
    genICamReady_ = CheckGenICamInstallation(thread);
    if (!thread.HasError()) {
        PrepareGenICamEnvironment(thread);
    }
}

VDGeniCamDeviceSystem::~VDGeniCamDeviceSystem() {
    // The hooked objects may outlive this one, and their free events must not reach it: not even those that the host
    // has begun to run, which still call the hooks removed here.
    freeEvents_.Leave();
    std::unique_lock guard(stateLock_);
    const std::multiset<HostId> hookedObjects = std::exchange(hookedObjects_, {});
    guard.unlock();
    for (const HostId object : hookedObjects) {
        const HostErrorScope scope;
        HostObjectHookFunction(object, V_OBJECT_FREE + V_UNHOOK, OnHostObjectFreed, freeEvents_.Key());
    }
    DeletePublisher();
}

VDDriverThreadContext& VDGeniCamDeviceSystem::CallingThread() const {
    VDDriverThreadContext* thread = GetCallingThreadContext(SystemNumber());
    if (thread == nullptr) {
        throw std::logic_error("The calling thread has no context.");
    }
    return *thread;
}

void VDGeniCamDeviceSystem::ReadRegistryParameters() {
    GenICamParameters parameters = GetGenICamParameters();
    parameters.ReadFromRegistry();
    const std::lock_guard guard(stateLock_);
    genICamParameters_ = parameters;
}

GenICamParameters VDGeniCamDeviceSystem::GetGenICamParameters() const {
    const std::lock_guard guard(stateLock_);
    return genICamParameters_;
}

void VDGeniCamDeviceSystem::RegisterControl(HostId object, std::wstring_view name,
                                            const std::shared_ptr<GenICamControl>& control) {
    const HostId hostObject = control->HostObjectId();
    if (controls_.Insert(object, name, control) && newFeatureBrowserInUse_ && hostObject != 0) {
        // The key, not the system: the host may still call the hook after the system has removed it and gone.
        HostObjectHookFunction(hostObject, V_OBJECT_FREE, OnHostObjectFreed, freeEvents_.Key());
        const std::lock_guard guard(stateLock_);
        hookedObjects_.insert(hostObject);
    }
}

std::shared_ptr<GenICamControl> VDGeniCamDeviceSystem::FindControl(HostId object, std::wstring_view name) const {
    return controls_.Find(object, name);
}

void VDGeniCamDeviceSystem::EraseControl(HostId object, std::wstring_view name) {
    // The object's free event may follow, but would no longer find the control to unpublish it.
    if (const auto control = controls_.Remove(object, name)) {
        UnpublishControl(*control);
    }
}

std::int64_t VDGeniCamDeviceSystem::OnHostObjectFreed(std::int64_t /*hookType*/, HostId event, void* key) try {
    HostId object = 0;
    HostGetHookInfo(event, V_OBJECT_ID, &object);
    FreeEventTarget::Reach(key, [object](VDGeniCamDeviceSystem& system) { system.ReleaseFreedObject(object); });
    return 0;
} catch (...) {
    return 0;
}

/// Each registration hooks once, so each event takes one entry.
void VDGeniCamDeviceSystem::ReleaseFreedObject(HostId object) {
    std::unique_lock guard(stateLock_);
    hookedObjects_.extract(object);
    guard.unlock();
    if (const auto control = controls_.RemoveFirst(object)) {
        UnpublishControl(*control);
    }
}

VDGeniCamDeviceSystem::ControlList VDGeniCamDeviceSystem::ListNodeMaps(const std::wstring& filter, HostId object,
                                                                       HostId extraObject) const {
    const NodeMapFilter names(filter);
    ControlList listed;
    for (const auto& [objectId, name, control] : controls_.Entries()) {
        const bool belongs = object == 0 || objectId == GenICamControlRegistry::kAnyObject ||
                             control->Kind() == NodeMapKind::System || objectId == object || objectId == extraObject;
        if (belongs && names.Matches(name)) {
            listed.push_back(control);
        }
    }
    return listed;
}

std::shared_ptr<VDDigitizerInfo> VDGeniCamDeviceSystem::FindDigitizerByHostId(HostId object) const {
    const auto digitizers = digitizers_.Records();
    const auto found = std::ranges::find(digitizers, object, &VDDigitizerInfo::GetProperty02);
    return object != 0 && found != digitizers.end() ? *found : nullptr;
}

std::shared_ptr<GenICamControl> VDGeniCamDeviceSystem::FindDigitizerControl(const VDDigitizerInfo& digitizer) const {
    return FindControl(digitizer.GetProperty02(), kDigitizerNodeMap);
}

std::int64_t VDGeniCamDeviceSystem::NodeMapAddress(const GenICamControl* control) {
    return control != nullptr && control->HasNodeMap() ? AddressValue(control->NodeMap().get()) : 0;
}

std::string VDGeniCamDeviceSystem::BoardName() {
    wchar_t board[64] = {};
    SystemInquire(V_SYSTEM_NAME, board, CallingThread());
    return WStringToAnsi(board);
}

std::string VDGeniCamDeviceSystem::GetSystemNodeMapName() {
    return "System " + BoardName() + " " + std::to_string(DeviceNumber()) + "{" + std::to_string(GetSystemId()) + "}";
}

std::string VDGeniCamDeviceSystem::GetDigitizerNodeMapName(const VDDigitizerInfo& digitizer) {
    const CVYXString step(L"\\Digitizer %lld{%016llX}", digitizer.Properties().deviceNumber, AddressValue(&digitizer));
    return GetSystemNodeMapName() + WStringToAnsi(step.c_str());
}

std::int64_t VDGeniCamDeviceSystem::ExplainRefusal(std::int64_t result, std::int64_t type,
                                                   VDDriverThreadContext& thread) {
    if (thread.HasError() && IsGenICamDigitizerType(type)) {
        thread.ClearError();
        thread.SetError(errors::GenICamNotInstalled);
    }
    return result;
}

bool IsGenICamDigitizerType(std::int64_t type) {
    constexpr std::int64_t kFirstTextType = 7730;
    constexpr std::int64_t kLastTextType = 7858;
    static constexpr std::int64_t kTypes[] = {
        V_SYS_INQUIRE_4390,
        V_NEW_FEATURE_BROWSER,
        V_COMMAND_WAIT_MODE,
        V_FEATURE_BROWSER,
        V_NODE_MAP,
        V_OBJECT_NODE_MAP,
        V_GENICAM_VERSION,
        V_SYS_INQUIRE_7707,
        V_SYS_INQUIRE_7707 + V_STRING_SIZE,
        V_NODE_MAP_FILTER,
        V_FEATURE_LIST,
        V_FEATURE_LIST + V_STRING_SIZE,
    };
    return (type >= kFirstTextType && type <= kLastTextType) || std::ranges::find(kTypes, type) != std::end(kTypes);
}

std::int64_t VariantToInt64(TypedValue value) {
    if (value.kind != TypedValue::Kind::Double) {
        return value.payload;
    }
    const double number = value.ToDouble();
    const bool needsTopBit = number >= 0x1p63 && number < 0x1p64;
    return needsTopBit ? static_cast<std::int64_t>(static_cast<std::uint64_t>(number)) : value.ToInt64();
}
