#pragma once

#include "driver/framework/vddevicesystem.h"
#include "driver/frameworkuser/genicam/freeeventtarget.h"
#include "driver/frameworkuser/genicam/genicamcontrolregistry.h"
#include "driver/frameworkuser/genicam/genicamparameters.h"
#include "driver/frameworkuser/genicam/gentlmanifest.h"
#include "foundation/uniquehandle.h"

#include <atomic>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

class CVyxTransportLayerBase;
class GenICamControl;
class NodeMapPublisher;
struct EmbeddedXmlResource;
struct NodeMapResourceInfo;

/// The GenICam layer of the system class chain. It keeps the node maps of the system and its digitizers, serves the
/// feature commands and the GenICam control, inquire and hook types, and hands every other type down the chain.
///
/// Any thread may call it. Its browser lock comes before the publisher's and a digitizer's lock 0, in the lock order of
/// docs/architecture.md. The browser lock serialises the making, publishing, unpublishing and deleting of the
/// publisher. The state lock guards the parameters, the hooked objects, the feature-list text and the pointer to the
/// publisher, and nothing is called while it is held.
///
/// A feature hook runs with lock 0 held. While a browser is open, it must therefore not open or close one, switch the
/// polling or free a digitizer: each of these waits for threads that need that lock. A close from a hook that a
/// browser's request runs is the exception: it is ended once the request is done.
class VDGeniCamDeviceSystem : public VDDeviceSystem, public IGenTLManifestTableReader {
public:
    using ControlList = std::vector<std::shared_ptr<GenICamControl>>;
    using TransportLayerList = std::vector<std::shared_ptr<CVyxTransportLayerBase>>;

    /// A GenICam installation that is missing or incomplete is recorded as the calling thread's error.
    VDGeniCamDeviceSystem(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                          const wchar_t* extraText);
    ~VDGeniCamDeviceSystem() override;

    std::int64_t SystemFree(VDDriverThreadContext& thread) override;
    std::int64_t SystemInquire(std::int64_t type, void* result, VDDriverThreadContext& thread) override;
    std::int64_t SystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) override;

    /// Only drops the node map registered under the digitizer's device number.
    std::int64_t DigitizerFree(std::int64_t digitizer, VDDriverThreadContext& thread) override;
    /// Takes the digitizer's lock 0 for `ControlDigitizer`.
    std::int64_t DigitizerControl(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                  VDDriverThreadContext& thread) override;
    /// `digitizerLock` holds the digitizer's lock 0, which the feature browser's controls give up while they run. A
    /// result other than 0 tells the caller that the thread's error does not stand.
    std::int64_t ControlDigitizer(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                  DigitizerGuard& digitizerLock, VDDriverThreadContext& thread);
    std::int64_t DigitizerInquire(std::int64_t digitizer, std::int64_t type, void* result,
                                  VDDriverThreadContext& thread) override;
    /// The same with the digitizer's record, which the caller has looked up and keeps; null when there is none.
    std::int64_t InquireDigitizerRecord(VDDigitizerInfo* record, std::int64_t digitizer, std::int64_t type,
                                        void* result, VDDriverThreadContext& thread);
    /// Hooks the feature changes of every node map that the digitizer's filter picks; null user data unhooks.
    std::int64_t DigitizerHook(std::int64_t digitizer, std::int64_t hookType, void* function, void* userData,
                               VDDriverThreadContext& thread) override;
    /// `featureName` is the name of a node map, a colon and the name of the feature.
    std::int64_t DigitizerControlFeature(std::int64_t digitizer, std::int64_t controlFlag, const wchar_t* featureName,
                                         std::int64_t valueType, void* value, std::int64_t valueSize,
                                         VDDriverThreadContext& thread) override;
    std::int64_t DigitizerInquireFeature(std::int64_t digitizer, std::int64_t inquireFlag, const wchar_t* featureName,
                                         std::int64_t valueType, void* value, std::int64_t valueSize,
                                         VDDriverThreadContext& thread) override;

    virtual bool GeniCamReserved() const { return true; }
    /// Registers a control for each embedded description that fits the host object and has none yet. A description
    /// that cannot be loaded is recorded as the calling thread's error.
    virtual void CreateNodeMaps(HostId object);
    /// The ports for a description of the object: one, or none for a kind of object that has no transport layer.
    virtual TransportLayerList CreateTransportLayer(const std::wstring& nodeMapName, HostId object,
                                                    const NodeMapResourceInfo& info);
    /// Writes the C++ headers of every embedded description into the current folder.
    virtual void GenerateHeaders(VDDriverThreadContext& thread);
    /// The controls whose name the filter picks: all of them for object 0, else the system's and those of either id.
    virtual ControlList ListNodeMaps(const std::wstring& filter, HostId object, HostId extraObject) const;

    /// The first control registered under a key stays.
    void RegisterControl(HostId object, std::wstring_view name, const std::shared_ptr<GenICamControl>& control);
    std::shared_ptr<GenICamControl> FindControl(HostId object, std::wstring_view name) const;
    void EraseControl(HostId object, std::wstring_view name);

    /// Sets features from lines of the form "NODEMAP:FEATURE VALUE". The filter is empty, a node map's name, or that
    /// with a colon and a feature's. A line that fails does not stop the rest, and each line's control begins by
    /// clearing the thread's error: what stays is the error of the last line that reached a node map.
    void ApplyFeatureStrings(std::span<const std::wstring> lines, const std::wstring& filter, HostId object,
                             VDDriverThreadContext& thread);

    std::string GetSystemNodeMapName();
    std::string GetDigitizerNodeMapName(const VDDigitizerInfo& digitizer);

    GenICamParameters GetGenICamParameters() const;
    bool WaitsForCommands() const { return waitForCommands_; }
    std::shared_ptr<VDDigitizerInfo> FindDigitizerByHostId(HostId object) const;

private:
    static constexpr wchar_t kFeatureBrowserProgram[] = L"\\featurebrowser\\featurebrowser.exe";

    VDDriverThreadContext& CallingThread() const;
    std::string BoardName();
    void ReadRegistryParameters();
    /// `key` is that of the system's `FreeEventTarget`.
    static std::int64_t OnHostObjectFreed(std::int64_t hookType, HostId event, void* key);
    void ReleaseFreedObject(HostId object);
    void CreateNodeMap(const EmbeddedXmlResource& resource, HostId object);
    std::shared_ptr<GenICamControl> FindDigitizerControl(const VDDigitizerInfo& digitizer) const;
    /// The address of the control's node-map reference, as an inquire answers it; 0 without a node map.
    static std::int64_t NodeMapAddress(const GenICamControl* control);
    /// Makes a refusal of a GenICam type by the classes below say what is missing. Returns `result`.
    static std::int64_t ExplainRefusal(std::int64_t result, std::int64_t type, VDDriverThreadContext& thread);

    template <typename Engine>
    bool RunFeatureCommand(std::int64_t digitizer, const wchar_t* featureName, Engine engine,
                           VDDriverThreadContext& thread);

    void ReleaseHostObject(HostId object);
    void UpdateFirmware(std::int64_t type, TypedValue value, VDDriverThreadContext& thread);

    /// False when a node map could not be made.
    bool BindDigitizer(VDDigitizerInfo& digitizer, HostId object, VDDriverThreadContext& thread);
    std::int64_t ControlCamera(VDDigitizerInfo& digitizer, std::int64_t type, std::int64_t value,
                               DigitizerGuard& digitizerLock, VDDriverThreadContext& thread);
    void SetAcquisitionMode(VDDigitizerInfo& digitizer, GenICamControl& control, std::int64_t mode,
                            VDDriverThreadContext& thread);
    void StoreFeatureList(const VDDigitizerInfo& digitizer, VDDriverThreadContext& thread);
    bool InquireControl(const VDDigitizerInfo& digitizer, GenICamControl& control, std::int64_t type, void* result);
    void InquireFeatureList(const GenICamControl& control, std::int64_t type, void* result) const;
    bool InquireManifest(std::int64_t digitizer, const GenICamControl& control, std::int64_t type, void* result,
                         VDDriverThreadContext& thread);

    // The feature browser.

    /// `digitizer` is 0 for the system, and `digitizerLock` then holds nothing. Returns 1 when the thread holds no
    /// error afterwards, else 0.
    std::int64_t OpenFeatureBrowser(std::int64_t digitizer, TypedValue value, DigitizerGuard& digitizerLock,
                                    VDDriverThreadContext& thread);
    // In these, `digitizer` is null for the system.
    ControlList ListBrowserNodeMaps(const VDDigitizerInfo* digitizer) const;
    void ControlPublisher(const VDDigitizerInfo* digitizer, std::int64_t value, VDDriverThreadContext& thread);
    void ControlLauncher(const VDDigitizerInfo* digitizer, std::int64_t value, VDDriverThreadContext& thread);

    /// Null when there is none.
    std::shared_ptr<NodeMapPublisher> Publisher() const;
    void UnpublishControls(NodeMapPublisher& publisher, const ControlList& controls);
    void DeletePublisher();
    void SetPolling(GenICamControl& control, bool polling, DigitizerGuard& digitizerLock);
    bool IsPolling(GenICamControl& control);
    HWND FindBrowserWindow(GenICamControl& control);
    std::int64_t GetBrowserServerValue();
    /// Called, without a lock of this class, for a control that has left the registry.
    void UnpublishControl(GenICamControl& control);

    CriticalSection browserLock_{LockRank::Browser};
    mutable CriticalSection stateLock_;
    GenICamParameters genICamParameters_;
    std::multiset<HostId> hookedObjects_; ///< Once for each hook on the object's free event.
    std::wstring featureList_;
    std::shared_ptr<NodeMapPublisher> publisher_;

    bool genICamReady_ = false;
    bool newFeatureBrowserInUse_ = false;
    std::atomic<bool> waitForCommands_ = false;
    GenICamControlRegistry controls_;
    /// Nothing waits on it: it tells other programs that the descriptions' cache is in use.
    UniqueHandle xmlMutex_;
    FreeEventTarget freeEvents_; ///< Its key is the user data of the free hooks.
};

/// Whether only the GenICam layer serves a control or inquire type.
bool IsGenICamDigitizerType(std::int64_t type);

/// A control value that is an address or an id. A double keeps its top bit.
std::int64_t VariantToInt64(TypedValue value);
