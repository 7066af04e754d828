#pragma once

#include "driver/frameworkuser/genicam/digitizerlock.h"
#include "driver/frameworkuser/genicam/featurebrowser/featurebrowser.h"
#include "driver/frameworkuser/genicam/featurehookcontroller.h"
#include "driver/frameworkuser/genicam/genicamproxy.h"
#include "driver/frameworkuser/genicam/gentlmanifest.h"
#include "driver/frameworkuser/genicam/nodemapdescription.h"
#include "foundation/clogprovider.h"
#include "foundation/uniquehandle.h"
#include "host/constants_digitizer.h"

#include <array>
#include <atomic>
#include <vector>

class VDGeniCamDeviceSystem;

/// The live node map of one host object, with all that the module attaches to it.
///
/// The system's registry shares it with every command and publisher that works on it, and any thread may call it. One
/// lock guards the published names and the manifest table; the other the watchdog thread's id.
class GenICamControl : public GenICamProxy, public CLogProvider, public IGenTLManifestTable {
public:
    // The acquisition modes.
    static constexpr std::int64_t kContinuous = -1;
    static constexpr std::int64_t kSingleFrame = 1;

    /// The names under which a host object is published.
    struct ObjectNames {
        std::string path;    ///< Empty for an object that cannot own a node map.
        std::string ownName; ///< Empty unless the application has named the object.
    };

    GenICamControl(VDGeniCamDeviceSystem& system, HostId hostObjectId, std::int64_t deviceNumber, NodeMapKind kind);
    ~GenICamControl() override;

    VDGeniCamDeviceSystem& System() const { return system_; }
    NodeMapKind Kind() const { return kind_; }
    HostId HostObjectId() const { return hostObjectId_; }
    /// Moves the control and its hook controller to another id of its object.
    void Rebind(HostId hostObjectId);
    const std::shared_ptr<FeatureHookController>& HookController() const { return hookController_; }
    FeatureBrowser& Browser() { return browser_; }

    /// The digitizer whose node map this is; empty for any other object.
    const std::weak_ptr<VDDigitizerInfo>& Digitizer() const { return digitizer_; }
    /// A thread that is not inside a command of that digitizer calls this before it touches a node.
    DigitizerLock LockDigitizer() const { return DigitizerLock(digitizer_.lock()); }

    /// The name under which the node map is published, and the object's own name. Both are asked of the host once.
    std::string BuildDeviceKey() { return PublishedNames().path; }
    std::string GetDeviceUserName() { return PublishedNames().ownName; }
    static ObjectNames BuildSystemName(HostId object);

    /// Throws when no node map is connected.
    NodeMapDescription GetNodeMapDescription() const;

    // For a board whose camera streams until it is told to stop.

    /// In V_AUTOMATIC mode, starts a thread that stops the acquisition once the digitizer has not grabbed for the
    /// stream-stop delay, and that ends when it has not grabbed for the idle exit time.
    void StartWatchdog();
    void StopWatchdog();
    void StopWatchdogIfActive();
    bool AcquisitionStart(ErrorSink sink);
    bool AcquisitionStop(ErrorSink sink);
    void SetWatchdogMode(std::int64_t mode) { watchdogMode_ = mode; }
    std::int64_t GetWatchdogMode() const { return watchdogMode_; }

    std::int64_t GetManifestEntryCount() const override;
    void AddManifestEntry(ManifestEntry entry) override;
    std::optional<ManifestEntry> GetManifestEntry(std::int64_t index) const override;

    std::atomic<std::uint32_t> streamStopCheckPeriodMs;
    std::atomic<std::uint32_t> streamStopDelayMs;
    std::atomic<std::int64_t> acquisitionMode = kContinuous;
    /// The stream statistics of a board that keeps some.
    std::array<std::atomic<std::int64_t>, 5> counters{};

private:
    ObjectNames PublishedNames();
    static std::uint32_t WatchdogEntry(void* control);
    void WatchStream();

    VDGeniCamDeviceSystem& system_;
    const NodeMapKind kind_;
    const std::weak_ptr<VDDigitizerInfo> digitizer_;
    std::atomic<HostId> hostObjectId_;
    const std::shared_ptr<FeatureHookController> hookController_;
    FeatureBrowser browser_;

    std::uint32_t streamStopIdleExitTimeMs_;
    std::atomic<std::int64_t> watchdogMode_ = V_AUTOMATIC;
    const UniqueHandle stopEvent_ = CreateManualResetEvent();
    CriticalSection watchdogLock_;
    UniqueHostThread watchdogThread_;

    mutable CriticalSection lock_;
    ObjectNames names_;
    std::vector<ManifestEntry> manifestTable_;
};
