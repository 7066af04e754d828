#include "genapi/cfirmwareupdater.h"

#include "genapi/cpointer.h"
#include "genapi/exceptions.h"
#include "genapi/formats/text.h"
#include "genapi/formats/updatefile.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace GenApi {
namespace {

using Step = CFirmwareUpdateInfo::Step;

constexpr std::chrono::minutes kCommandTimeout(5);
constexpr std::chrono::milliseconds kCommandPollingPeriod(20);

template <class Interface>
Interface& RequireFeature(INodeMap* nodeMap, const GenICam::gcstring& name) {
    const CPointer<Interface> feature = CNodeMapPtr(nodeMap)->GetNode(name);
    if (!feature)
        throw GenICam::RuntimeException(Concat("The device has no feature '", name, "' of the kind the update needs."));
    return *feature;
}

void Execute(ICommand& command) {
    command.Execute();
    const auto deadline = std::chrono::steady_clock::now() + kCommandTimeout;
    while (!command.IsDone()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw GenICam::RuntimeException(Concat("The command '", command.GetNode()->GetName(), "' did not finish."));
        std::this_thread::sleep_for(kCommandPollingPeriod);
    }
}

void Upload(IRegister& block, const std::string& content, IFirmwareUpdateProgressObserver& observer) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
    const std::int64_t size = std::ssize(content);
    for (std::int64_t sent = 0; sent < size;) {
        const std::int64_t length = std::min(block.GetLength(), size - sent);
        block.Set(bytes + sent, length);
        sent += length;
        observer.OnProgress(100.0 * static_cast<double>(sent) / static_cast<double>(size));
    }
}

void RunSteps(IFirmwareUpdatableDevice& device, const CFirmwareUpdateInfo& info,
              IFirmwareUpdateProgressObserver& observer) {
    const GenICam::gcstring deviceId = device.GetDeviceId();
    const auto announce = [&](std::string_view action, std::string_view subject) {
        observer.OnMessage(Concat(deviceId, deviceId.empty() ? "" : ": ", action, subject).c_str());
    };

    INodeMap* nodeMap = device.GetNodeMap();
    for (const Step& step : info.steps) {
        switch (step.kind) {
        case Step::Kind::Set:
            announce("Setting ", step.feature);
            RequireFeature<IValue>(nodeMap, step.feature).FromString(step.argument);
            break;
        case Step::Kind::Execute:
            announce("Executing ", step.feature);
            Execute(RequireFeature<ICommand>(nodeMap, step.feature));
            break;
        case Step::Kind::Upload:
            announce("Uploading ", step.argument);
            Upload(RequireFeature<IRegister>(nodeMap, step.feature), *step.fileContent, observer);
            break;
        case Step::Kind::Reset:
            announce("Restarting ", "the device");
            nodeMap = device.ResetAndReconnect(step.shutdownMilliseconds, step.startupMilliseconds);
            break;
        }
        observer.OnComplete();
    }
}

} // namespace

void CFirmwareUpdater::VerifyGufFile(const GenICam::gcstring& path) {
    ReadUpdateFile(path);
}

void CFirmwareUpdater::ReadFirmwareUpdateInfos(const GenICam::gcstring& path, IFirmwareUpdateInfoCollector& collector) {
    for (const CFirmwareUpdateInfo& info : ReadUpdateFile(path)) {
        if (!collector.Collect(info))
            return;
    }
}

bool CFirmwareUpdater::FirmwareUpdateMatchesDevice(INodeMap* nodeMap, const CFirmwareUpdateInfo& info) {
    return nodeMap && nodeMap->GetModelName() == info.model &&
           std::ranges::all_of(info.conditions, [&](const CFirmwareUpdateInfo::Condition& condition) {
               const CValuePtr feature = nodeMap->GetNode(condition.feature);
               return feature && IsReadable(feature->GetAccessMode()) && feature->ToString() == condition.value;
           });
}

void CFirmwareUpdater::ApplyUpdate(IFirmwareUpdatableDevice& device, const CFirmwareUpdateInfo& info,
                                   IFirmwareUpdateProgressObserver& observer) {
    observer.OnStart();
    try {
        RunSteps(device, info, observer);
    } catch (...) {
        observer.OnFinish();
        throw;
    }
    observer.OnFinish();
}

} // namespace GenApi
