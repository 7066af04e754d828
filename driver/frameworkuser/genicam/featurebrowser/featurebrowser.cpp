#include "driver/frameworkuser/genicam/featurebrowser/featurebrowser.h"

#include "driver/frameworkuser/genicam/featurehookcontroller.h"
#include "foundation/errors.h"
#include "host/constants.h"

#include <future>
#include <system_error>

namespace {

/// A build that offers the controller names its library here. Without a name every start fails.
constexpr wchar_t kControllerLibrary[] = L"";

constexpr std::chrono::milliseconds kHandlePollTime{10};

void WaitForWindow(const std::string& title) {
    constexpr std::int64_t kFirstWaitMs = 10;
    constexpr std::int64_t kRetryMs = 100;
    constexpr int kLooks = 201;

    HostSleep(kFirstWaitMs);
    for (int look = 1; FindWindowA(nullptr, title.c_str()) == nullptr && look < kLooks; ++look)
        HostSleep(kRetryMs);
}

} // namespace

FeatureBrowserControl FeatureBrowserControlDecode(std::int64_t value) {
    using enum FeatureBrowserControl::Action;
    switch (value) {
    case V_DEFAULT:
    case V_BROWSER_OPEN:
    case V_BROWSER_OPEN + V_SYNCHRONOUS:
        return {Open, false};
    case V_BROWSER_OPEN + V_ASYNCHRONOUS:
        return {Open, true};
    case V_BROWSER_CLOSE:
    case V_BROWSER_CLOSE + V_SYNCHRONOUS:
    case V_BROWSER_CLOSE + V_ASYNCHRONOUS:
        return {Close, false};
    default:
        return {Invalid, false};
    }
}

/// One life of the controller. A start that blocks and a stop can both wait for its end.
struct FeatureBrowser::Run {
    std::string windowTitle;
    std::vector<FeatureBrowserEntry> entries;
    std::atomic<bool> running = true;
    /// The controller writes it, on its own thread.
    std::int64_t controller = 0;
    /// Last, because it waits for the thread that uses the others.
    std::shared_future<void> thread;

    /// A controller that has only just been started may not have told its handle yet. 0 when it ended without one.
    std::int64_t WaitForHandle() {
        const std::atomic_ref handle(controller);
        while (handle == 0 && thread.wait_for(kHandlePollTime) == std::future_status::timeout) {
        }
        return handle;
    }
};

CError FeatureBrowser::Start(std::string windowTitle, std::vector<FeatureBrowserEntry> entries, bool waitForWindow) {
    std::unique_lock launch(launchLock_);
    if (const auto previous = PresentRun(); previous != nullptr && previous->running)
        Stop();
    if (!LoadController())
        return CError(errors::ControlTypeNotSupported);

    const auto run = std::make_shared<Run>();
    run->windowTitle = std::move(windowTitle);
    run->entries = std::move(entries);
    SetPresentRun(run);
    try {
        run->thread = std::async(std::launch::async, &FeatureBrowser::ThreadProc, this, std::ref(*run), create_);
    } catch (const std::system_error&) {
        SetPresentRun(nullptr);
        return {};
    }
    launch.unlock();

    if (waitForWindow) {
        WaitForWindow(run->windowTitle);
    } else {
        run->thread.wait();
        run->running = false;
    }
    return {};
}

void FeatureBrowser::Stop() {
    // The last reference to a control may go under a digitizer's lock 0, which comes after the poller's locks; the
    // control's browser has been stopped by then, when the control left the registry.
    if (poller_.IsRunning())
        StopPolling();
    const std::lock_guard launch(launchLock_);
    if (const auto run = PresentRun()) {
        if (const std::int64_t controller = run->WaitForHandle())
            delete_(controller, 0);
        run->thread.wait();
        SetPresentRun(nullptr);
    }
    library_ = nullptr;
    create_ = nullptr;
    delete_ = nullptr;
}

bool FeatureBrowser::LoadController() {
    if (library_ == nullptr) {
        HostGenericControl(0, V_LIBRARY_LOAD_BEGIN, AddressValue(kControllerLibrary));
        library_ = LoadLibraryW(kControllerLibrary);
        HostGenericControl(AddressValue(library_), V_LIBRARY_LOAD_END, AddressValue(kControllerLibrary));
        if (library_ != nullptr) {
            create_ = FindExport<CreateControllerFunction>(library_, "CreateGenicamControllerV3");
            delete_ = FindExport<DeleteControllerFunction>(library_, "DeleteGenicamControllerV3");
        }
    }
    return create_ != nullptr && delete_ != nullptr;
}

std::shared_ptr<FeatureBrowser::Run> FeatureBrowser::PresentRun() const {
    const std::lock_guard guard(runLock_);
    return run_;
}

void FeatureBrowser::SetPresentRun(std::shared_ptr<Run> run) {
    const std::lock_guard guard(runLock_);
    // The previous one goes with the argument, outside the lock.
    run_.swap(run);
}

std::string FeatureBrowser::WindowTitle() const {
    const std::lock_guard guard(runLock_);
    return run_ != nullptr && run_->running ? run_->windowTitle : std::string();
}

/// The future keeps whatever this throws.
void FeatureBrowser::ThreadProc(Run& run, CreateControllerFunction* create) {
    using enum ControllerDescriptor::Kind;
    std::vector<ControllerDescriptor> descriptors;
    descriptors.reserve(run.entries.size());
    for (const FeatureBrowserEntry& entry : run.entries) {
        descriptors.push_back({.kind = entry.accessedByName ? Named : HostObject,
                               .hostObjectId = entry.hostObjectId,
                               .nodeMap = entry.nodeMap.get(),
                               .name = entry.name.c_str(),
                               .userData = this,
                               .callback = ControllerCallback,
                               .windowTitle = run.windowTitle.c_str(),
                               .controlPrefix = entry.controlPrefix.c_str(),
                               .inquirePrefix = entry.inquirePrefix.c_str(),
                               .thirdPrefix = entry.thirdPrefix.c_str()});
    }
    create(owner_, 0, descriptors.data(), std::ssize(descriptors), 0, 0, &run.controller);
}

void FeatureBrowser::ControllerCallback(void* browser, void* nodeMap, void* node) try {
    static_cast<FeatureBrowser*>(browser)->OnControllerValue(nodeMap, static_cast<GenApi::INode*>(node));
} catch (...) {
    // No exception may pass into the library.
}

void FeatureBrowser::OnControllerValue(const void* nodeMap, GenApi::INode* node) const {
    const auto run = PresentRun();
    if (run == nullptr)
        return;
    for (const FeatureBrowserEntry& entry : run->entries) {
        if (entry.nodeMap.get() == nodeMap && entry.hookController != nullptr)
            entry.hookController->OnFeatureChangedByClient(node);
    }
}

void FeatureBrowser::StartPolling(const SharedNodeMap& nodeMap) {
    if (poller_.IsEmpty())
        poller_.Add(nodeMap);
    poller_.Start();
}

void FeatureBrowser::StopPolling() {
    poller_.Clear();
    poller_.Stop();
}
