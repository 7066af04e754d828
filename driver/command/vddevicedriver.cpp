#include "driver/command/vddevicedriver.h"

#include <bit>

#include "driver/framework/vdbasesystem.h"
#include "foundation/cdrvtimer.h"
#include "foundation/clog.h"
#include "foundation/cregistrycontrols.h"
#include "foundation/environment.h"
#include "host/constants_application.h"

namespace {

struct DriverAnswer {
    std::int64_t type;
    std::int64_t value;
};

constexpr DriverAnswer kDriverAnswers[] = {
    {2159, 1000},
    {2183, 1},
    {2184, 0},
    {V_DRIVER_VERSION, std::bit_cast<std::int64_t>(10.0)},
};

constexpr std::uint32_t kTraceLogDump = 7;

void DumpTraceLog(const ThreadError& error) {
    static std::atomic<int> dumpCount = 0;

    CVYXString folder;
    GetEnvironmentSetting(folder, L"TEMP");
    const CVYXString name(L"\\VyxDriverLog_Err%d_SubErr%d_%.3d.vym", static_cast<int>(error.code),
                          static_cast<int>(error.subCodes[0]), dumpCount++);
    CLog& log = CLog::Instance();
    log.Trace(CLogProvider(providers::Module), kTraceLogDump);
    log.SaveAs(folder.c_str(), name.c_str());
}

} // namespace

VDDeviceDriver::VDDeviceDriver() : creationTimeStamp_(CDrvTimer::ReadTimeStamp()) {
    CRegistryControls::Instance();
    // The log takes the current folder as its own, and that must not depend on when it is first used.
    CLog::Instance();
}

VDDeviceDriver::~VDDeviceDriver() {
    DeleteAllThreadContexts();
    CLog::Instance().DetachBuffer();
    CLog::DestroyInstance();
    CRegistryControls::DestroyInstance();
}

std::int64_t VDDeviceDriver::AddSystem(std::shared_ptr<VDBaseSystem> system) {
    return systems_.Insert(std::move(system),
                           [](VDBaseSystem& added, std::int64_t number) { added.SetSystemNumber(number); });
}

std::int64_t VDDeviceDriver::SystemFree(std::int64_t systemNumber, VDDriverThreadContext& thread) {
    VDBaseSystem* system = FindSystem(systemNumber);
    if (system == nullptr) {
        return kNotSupported;
    }
    system->SystemFree(thread);

    std::shared_ptr<VDBaseSystem> unlinked;
    {
        // The system's own threads may have linked themselves again. No link may pass to the number's next owner.
        std::lock_guard global(CVDDeviceDriverWrapper::Instance().GlobalLock());
        ReleaseSystemContexts(systemNumber, thread);
        unlinked = systems_.Remove(systemNumber);
    }
    // Destroyed under no lock, since its kernel round trips and the threads that it waits for concern no other system.
    unlinked.reset();
    return kSuccess;
}

std::int64_t VDDeviceDriver::Inquire(std::int64_t type, void* result) const {
    const auto* answer = std::ranges::find(kDriverAnswers, type, &DriverAnswer::type);
    if (answer != std::end(kDriverAnswers)) {
        StoreResult(result, answer->value);
    }
    return kSuccess;
}

std::int64_t VDDeviceDriver::ProcessReference(ProcessReferenceRequest request) {
    if (request == ProcessReferenceRequest::Add && ++processReferences_ == 1) {
        OnFirstProcessReference();
    } else if (request == ProcessReferenceRequest::Remove && --processReferences_ == 0) {
        OnLastProcessReference();
    }
    return kSuccess;
}

std::int64_t VDDeviceDriver::ReportErrorWithLogDump(ErrorRequest request, const std::array<void*, 4>& results,
                                                    VDDriverThreadContext& thread) {
    const std::int64_t result = thread.GetError(request, results);
    if (request == ErrorRequest::Codes && thread.HasError() &&
        CRegistryControls::Instance().GetValue(SettingsSection::Driver, L"DumpDriverLogsOnError", 0) != 0) {
        DumpTraceLog(thread.Error());
    }
    return result;
}
