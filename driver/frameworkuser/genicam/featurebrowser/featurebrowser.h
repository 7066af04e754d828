#pragma once

#include "driver/frameworkuser/genicam/featurebrowser/genicampollingnodes.h"
#include "foundation/cerror.h"
#include "host/controllerlibrary.h"

#include <memory>
#include <string>
#include <vector>

class FeatureHookController;

/// One node map for the controller to show.
struct FeatureBrowserEntry {
    bool accessedByName = false;
    std::string name;
    /// How generated calls for the node map's object begin.
    std::string controlPrefix;
    std::string inquirePrefix;
    std::string thirdPrefix{};
    std::shared_ptr<GenApi::CNodeMapRef> nodeMap;
    std::shared_ptr<FeatureHookController> hookController; ///< Hears of the user's changes, unless it is null.
    HostId hostObjectId = 0;
};

/// What a value of V_FEATURE_BROWSER asks for.
struct FeatureBrowserControl {
    enum class Action { Open, Close, Invalid };

    Action action = Action::Invalid;
    bool waitForWindow = false;
};

FeatureBrowserControl FeatureBrowserControlDecode(std::int64_t value);

/// Launches the controller library's window for a GenICamControl, which owns it, and polls for that window.
///
/// Any thread may call it, but apart from `WindowTitle` and `IsPolling` not from a feature hook, nor with a digitizer's
/// lock 0 held. The launch lock serialises starting and stopping and guards the library; it is free while a start
/// waits. The other lock guards only which run is the present one.
class FeatureBrowser {
public:
    explicit FeatureBrowser(HostId ownerSystem) : owner_(ownerSystem) {}
    ~FeatureBrowser() { Stop(); }

    /// Replaces a controller that runs. Returns once the window exists, or without `waitForWindow` once the controller
    /// has ended.
    CError Start(std::string windowTitle, std::vector<FeatureBrowserEntry> entries, bool waitForWindow);
    /// Ends the polling and the controller, and waits for both.
    void Stop();

    /// Empty unless a controller has been started and not stopped.
    std::string WindowTitle() const;

    /// Only the first node map is polled, until the polling has been stopped.
    void StartPolling(const SharedNodeMap& nodeMap);
    void StopPolling();
    bool IsPolling() const { return poller_.IsRunning(); }

private:
    struct Run;

    /// Whether the library has both entry points.
    bool LoadController();
    std::shared_ptr<Run> PresentRun() const;
    void SetPresentRun(std::shared_ptr<Run> run);
    void ThreadProc(Run& run, CreateControllerFunction* create);
    static void ControllerCallback(void* browser, void* nodeMap, void* node);
    void OnControllerValue(const void* nodeMap, GenApi::INode* node) const;

    const HostId owner_;

    CriticalSection launchLock_;
    /// Never unloaded: threads of the controller may outlive it.
    HMODULE library_ = nullptr;
    CreateControllerFunction* create_ = nullptr;
    DeleteControllerFunction* delete_ = nullptr;

    mutable CriticalSection runLock_;
    std::shared_ptr<Run> run_;

    GenICamPollingNodes poller_;
};
