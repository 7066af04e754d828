// Showing node maps in a feature browser: through the publisher, or else in the controller library's window.

#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"

#include "driver/frameworkuser/genicam/featurebrowser/browsererror.h"
#include "driver/frameworkuser/genicam/featurebrowser/nodemappublisher.h"
#include "driver/frameworkuser/genicam/featureerrors.h"
#include "driver/frameworkuser/genicam/genicamcontrol.h"
#include "driver/frameworkuser/genicam/genicamenvironment.h"
#include "foundation/textconversion.h"
#include "foundation/vyxdrvexception.h"
#include "genapi/cnodemapfactory.h"
#include "host/constants.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using Action = FeatureBrowserControl::Action;

constexpr std::string_view kSystemModel = "VsysControl";
constexpr std::string_view kDigitizerModel = "VdigControl";
constexpr std::int64_t kNoDeviceNumber = -1;

/// Gives up the lock 0 that a digitizer control's guard holds, until the end of the scope. The browser's threads need
/// that lock while they hold their own, and this thread is about to take those or to wait for the threads. Over a
/// guard that holds nothing it does nothing.
class [[nodiscard]] DigitizerRelease {
public:
    explicit DigitizerRelease(DigitizerGuard& guard) : guard_(guard), held_(guard.owns_lock()) {
        if (held_)
            guard_.unlock();
    }
    DigitizerRelease(const DigitizerRelease&) = delete;
    DigitizerRelease& operator=(const DigitizerRelease&) = delete;
    ~DigitizerRelease() {
        if (held_)
            guard_.lock();
    }

private:
    DigitizerGuard& guard_;
    const bool held_;
};

std::int64_t DeviceNumberOf(const VDDigitizerInfo* digitizer) {
    return digitizer != nullptr ? digitizer->Properties().deviceNumber : kNoDeviceNumber;
}

std::string ModelNameOf(GenICamControl& control) {
    const DigitizerLock guard = control.LockDigitizer();
    return control.GetDeviceModelName();
}

FeatureBrowserEntry MakeEntry(GenICamControl& control, HostId system, HostId digitizer) {
    const std::string model = ModelNameOf(control);
    const bool isSystem = model == kSystemModel;
    const bool byName = !isSystem && model != kDigitizerModel;
    const auto prefix = [&](const std::string& verb) {
        return isSystem ? "Vsys" + verb + "(VyxSystem, "
                        : "Vdig" + verb + (byName ? "Feature" : "") + "(VyxDigitizer, ";
    };
    return {.accessedByName = byName,
            .name = model,
            .controlPrefix = prefix("Control"),
            .inquirePrefix = prefix("Inquire"),
            .nodeMap = control.NodeMap(),
            .hookController = control.HookController(),
            .hostObjectId = isSystem ? system : (byName ? V_NULL : digitizer)};
}

/// The well-known node maps come first, and the others follow by name.
std::pair<std::ptrdiff_t, std::string_view> BrowserOrder(const FeatureBrowserEntry& entry) {
    static constexpr std::string_view kFirst[] = {kSystemModel, kDigitizerModel, "DCFInfo", "VseqControl"};
    return {std::ranges::find(kFirst, entry.name) - kFirst, entry.name};
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

} // namespace

std::int64_t VDGeniCamDeviceSystem::OpenFeatureBrowser(std::int64_t digitizer, TypedValue value,
                                                       DigitizerGuard& digitizerLock, VDDriverThreadContext& thread) {
    const auto record = digitizer != 0 ? FindDigitizer(digitizer) : nullptr;
    const DigitizerRelease release(digitizerLock);
    if (newFeatureBrowserInUse_)
        ControlPublisher(record.get(), value.ToInt64(), thread);
    else
        ControlLauncher(record.get(), value.ToInt64(), thread);
    return thread.HasError() ? 0 : kSuccess;
}

VDGeniCamDeviceSystem::ControlList VDGeniCamDeviceSystem::ListBrowserNodeMaps(const VDDigitizerInfo* digitizer) const {
    if (digitizer == nullptr)
        return ListNodeMaps({}, 0, kNoDeviceNumber);
    return ListNodeMaps(digitizer->GetName(), digitizer->GetProperty02(), DeviceNumberOf(digitizer));
}

void VDGeniCamDeviceSystem::ControlPublisher(const VDDigitizerInfo* digitizer, std::int64_t value,
                                             VDDriverThreadContext& thread) try {
    // A feature hook of a client's request holds the publisher's lock and lock 0, which come after this one. Were it to
    // wait here, a browser control on another thread that holds this lock would wait for the request for ever.
    std::unique_lock guard(browserLock_, std::defer_lock);
    if (const auto current = Publisher(); current == nullptr || !current->ServesCallingThread())
        guard.lock();
    else if (!guard.try_lock())
        ThrowBrowserError(errors::FeatureBrowserFailed, kBrowserBusyText);
    // The listing is made under the lock, so that a node map that leaves the registry is unpublished afterwards.
    auto publisher = Publisher();
    if (publisher == nullptr) {
        publisher = std::make_shared<NodeMapPublisher>(*this, kFeatureBrowserProgram);
        const std::lock_guard state(stateLock_);
        publisher_ = publisher;
    }

    const ControlList controls = ListBrowserNodeMaps(digitizer);
    switch (FeatureBrowserControlDecode(value).action) {
    case Action::Open:
        for (const auto& control : controls)
            publisher->PublishDevice(*control);
        if (controls.empty())
            thread.SetError(errors::NoFeaturesToPublish);
        break;
    case Action::Close:
        UnpublishControls(*publisher, controls);
        break;
    case Action::Invalid:
        thread.SetError(errors::InvalidControlValue);
        break;
    }
} catch (const VyxDrvException& exception) {
    thread.SetErrorSubWithTexts({exception.GetErrorCode(), exception.GetSubErrorCode()}, exception.GetDescription());
} catch (const GenICam::GenericException& exception) {
    thread.SetErrorSubWithTexts(errors::FeatureBrowserFailed, ErrorTextOf(exception.GetDescription()).c_str());
}

/// The system's node map is shown with every digitizer's, so it stays until it is the last.
void VDGeniCamDeviceSystem::UnpublishControls(NodeMapPublisher& publisher, const ControlList& controls) {
    GenICamControl* systemControl = nullptr;
    for (const auto& control : controls) {
        if (ModelNameOf(*control) == kSystemModel)
            systemControl = control.get();
        else
            publisher.UnpublishDevice(*control);
    }
    if (systemControl != nullptr && publisher.PublishedCount() == 1) {
        publisher.UnpublishDevice(*systemControl);
        DeletePublisher();
    }
}

std::shared_ptr<NodeMapPublisher> VDGeniCamDeviceSystem::Publisher() const {
    const std::lock_guard guard(stateLock_);
    return publisher_;
}

/// An inquire may hold the publisher a moment longer, so it is closed here rather than by its destructor.
void VDGeniCamDeviceSystem::DeletePublisher() {
    const std::lock_guard guard(browserLock_);
    std::unique_lock state(stateLock_);
    const auto publisher = std::exchange(publisher_, nullptr);
    state.unlock();
    if (publisher != nullptr)
        publisher->Close();
}

void VDGeniCamDeviceSystem::ControlLauncher(const VDDigitizerInfo* digitizer, std::int64_t value,
                                            VDDriverThreadContext& thread) {
    if (value == V_BROWSER_GENERATE_HEADERS)
        return GenerateHeaders(thread);
    const FeatureBrowserControl request = FeatureBrowserControlDecode(value);
    if (request.action == Action::Invalid)
        return thread.SetError(errors::InvalidControlValue);

    const auto control =
        digitizer != nullptr ? FindDigitizerControl(*digitizer) : FindControl(GetSystemId(), kSystemNodeMap);
    if (request.action == Action::Close) {
        if (control != nullptr)
            control->Browser().Stop();
        return;
    }

    std::vector<FeatureBrowserEntry> entries;
    for (const auto& listed : ListBrowserNodeMaps(digitizer))
        entries.push_back(MakeEntry(*listed, GetSystemId(), digitizer != nullptr ? digitizer->GetProperty02() : 0));
    if (control == nullptr || entries.empty())
        return thread.SetError(errors::NodeMapNotInitialized);
    std::ranges::stable_sort(entries, {}, BrowserOrder);

    const std::string title =
        BoardName() + " " + std::to_string(DeviceNumber()) + " Digitizer " + std::to_string(DeviceNumberOf(digitizer));
    thread.SetError(control->Browser().Start(title, std::move(entries), request.waitForWindow));
}

void VDGeniCamDeviceSystem::GenerateHeaders(VDDriverThreadContext& /*thread*/) {
    for (const EmbeddedXmlResource& resource : LoadEmbeddedXmlResources()) {
        try {
            const std::string styleSheets = WStringToUtf8(GetGenICamRoot().c_str()) + "\\xml\\GenApi\\";
            const GenApi::CNodeMapFactory factory(GenApi::EContentType::ZippedXml, resource.bytes.data(),
                                                  resource.bytes.size());
            const std::string header = factory.ApplyStyleSheet(styleSheets + "GenApi_Ptr_h.xsl");
            const std::string parameters = factory.ApplyStyleSheet(styleSheets + "GenApi_Params_h.xsl");
            WriteTextFile(resource.name + L"Header.h", header);
            WriteTextFile(resource.name + L"Params.h", parameters);
        } catch (const GenICam::GenericException&) {
            // This description gets no headers, and the others still do.
        }
    }
}

void VDGeniCamDeviceSystem::SetPolling(GenICamControl& control, bool polling, DigitizerGuard& digitizerLock) {
    const DigitizerRelease release(digitizerLock);
    if (!newFeatureBrowserInUse_) {
        FeatureBrowser& browser = control.Browser();
        polling ? browser.StartPolling({control.NodeMap(), control.Digitizer()}) : browser.StopPolling();
    } else if (const auto publisher = Publisher()) {
        polling ? publisher->StartPolling() : publisher->StopPolling();
    }
}

bool VDGeniCamDeviceSystem::IsPolling(GenICamControl& control) {
    const auto publisher = Publisher();
    return publisher != nullptr ? publisher->IsPolling() : control.Browser().IsPolling();
}

HWND VDGeniCamDeviceSystem::FindBrowserWindow(GenICamControl& control) {
    // The launcher has no title when the publisher serves in its place.
    const std::string title = control.Browser().WindowTitle();
    return title.empty() ? nullptr : FindWindowA(nullptr, title.c_str());
}

std::int64_t VDGeniCamDeviceSystem::GetBrowserServerValue() {
    const auto publisher = Publisher();
    return publisher != nullptr ? publisher->ServerValue() : 0;
}

void VDGeniCamDeviceSystem::UnpublishControl(GenICamControl& control) {
    // A start that blocks keeps the control alive, so its destructor would come too late for this.
    control.Browser().Stop();
    const std::lock_guard guard(browserLock_);
    if (const auto publisher = Publisher())
        publisher->UnpublishDevice(control);
}

std::int64_t VDGeniCamDeviceSystem::SystemFree(VDDriverThreadContext& thread) {
    // The browsers' threads send commands, so they end while the system still serves them.
    DeletePublisher();
    for (const auto& entry : controls_.Entries())
        entry.control->Browser().Stop();
    return VDDeviceSystem::SystemFree(thread);
}
