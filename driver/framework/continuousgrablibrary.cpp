#include "driver/framework/continuousgrablibrary.h"

#include "driver/framework/vddevicesystem.h"
#include "host/calls.h"
#include "host/constants.h"

namespace {

/// The steps that the host is told of.
enum class Step : std::int64_t {
    LoadBegin = 10985,
    LoadEnd = 10986,
    ModuleLoaded = 10987,
    Alloc = 10988,
    Free = 10989,
    Control = 10990,
    GrabAbort = 10991,
    GrabContinuous = 10992,
    Halt = 10993,
    Inquire = 10994,
    DigitizerId = 10995,
    SystemId = 10996,
    ProbeBegin = 10997,
    ProbeEnd = 10998,
    UnloadBegin = 10999,
    UnloadEnd = 11000,
    Support = 11011,
    ControlDouble = 11016,
};

enum class ValueKind : std::int64_t { Flag = 2, Value = 5, Address = 36, Number = 38 };

void ReportProgress(Step step, std::int64_t value, ValueKind kind) {
    const struct {
        Step step;
        std::int64_t value;
        ValueKind kind;
    } record{step, value, kind};
    HostAppControl(V_DEFAULT, V_PROGRESS_RECORD, AddressValue(&record));
}

UniqueModule LoadGrabLibrary() {
    HostGenericControl(0, V_LIBRARY_LOAD_BEGIN, AddressValue(kGrabLibraryName));
    UniqueModule module(LoadLibraryW(kGrabLibraryName));
    HostGenericControl(AddressValue(module.get()), V_LIBRARY_LOAD_END, AddressValue(kGrabLibraryName));
    ReportProgress(Step::ModuleLoaded, AddressValue(module.get()), ValueKind::Address);
    return module;
}

template <typename Function>
bool Bind(const UniqueModule& module, const char* name, Step step, Function*& entryPoint) {
    entryPoint = FindExport<Function>(module.get(), name);
    ReportProgress(step, reinterpret_cast<std::int64_t>(entryPoint), ValueKind::Address);
    return entryPoint != nullptr;
}

} // namespace

ContinuousGrabLibrary::ContinuousGrabLibrary(const VDDigitizerInfo& digitizer, VDDeviceSystem& system)
    : system_(system), digitizerNumber_(digitizer.GetProperty01()) {
    ReportProgress(Step::LoadBegin, digitizerNumber_, ValueKind::Number);
    module_ = LoadGrabLibrary();
    // Valid already while the library opens the digitizer, so that it may call back.
    valid_ = module_ && BindEntryPoints() && digitizerNumber_ != 0;
    valid_ = valid_ && OpenDigitizer(digitizer.GetProperty02());
    ReportProgress(Step::LoadEnd, valid_, ValueKind::Flag);
}

bool ContinuousGrabLibrary::BindEntryPoints() {
    bool complete = Bind(module_, "VGCdigAlloc", Step::Alloc, alloc_);
    complete &= Bind(module_, "VGCdigFree", Step::Free, free_);
    complete &= Bind(module_, "VGCdigControl", Step::Control, control_);
    complete &= Bind(module_, "VGCdigControlDouble", Step::ControlDouble, controlDouble_);
    complete &= Bind(module_, "VGCdigGrabAbortEx", Step::GrabAbort, grabAbort_);
    complete &= Bind(module_, "VGCdigGrabContinuous", Step::GrabContinuous, grabContinuous_);
    complete &= Bind(module_, "VGCdigHalt", Step::Halt, halt_);
    complete &= Bind(module_, "VGCdigInquire", Step::Inquire, inquire_);
    return complete;
}

bool ContinuousGrabLibrary::OpenDigitizer(HostId digitizerId) {
    const HostId systemId = system_.GetSystemId();
    ReportProgress(Step::DigitizerId, digitizerId, ValueKind::Value);
    ReportProgress(Step::SystemId, systemId, ValueKind::Value);
    if (digitizerId != 0 && systemId != 0) {
        const VGCCallbacks callbacks = Callbacks();
        alloc_(systemId, digitizerId, &callbacks, &libraryDigitizer_);
    }
    if (libraryDigitizer_ == nullptr) {
        return false;
    }
    const std::int64_t support = InquireSupport();
    system_.SetCachedValue(support);
    ReportProgress(Step::Support, support, ValueKind::Value);
    return true;
}

void ContinuousGrabLibrary::Unload() {
    ReportProgress(Step::UnloadBegin, digitizerNumber_, ValueKind::Number);
    if (valid_) {
        free_(libraryDigitizer_);
    }
    valid_ = false;
    module_.reset();
    ReportProgress(Step::UnloadEnd, digitizerNumber_, ValueKind::Number);
}

void ContinuousGrabLibrary::GrabContinuous(std::int64_t buffer, VDDriverThreadContext& thread) {
    if (!valid_) {
        thread.SetError(errors::ContinuousGrabObjectsInvalid);
    } else if (const auto record = system_.RequireBuffer(buffer, thread)) {
        ReportResult(grabContinuous_(libraryDigitizer_, record->descriptor.hostVisibleId, &thread), thread);
    }
}

void ContinuousGrabLibrary::Halt(VDDriverThreadContext& thread) {
    if (valid_) {
        ReportResult(halt_(libraryDigitizer_, &thread), thread);
    } else {
        thread.SetError(errors::NotInContinuousGrab);
    }
}

void ContinuousGrabLibrary::GrabAbort(double value, VDDriverThreadContext& thread) {
    if (valid_) {
        ReportResult(grabAbort_(libraryDigitizer_, value, &thread), thread);
    } else {
        system_.DigitizerControl(digitizerNumber_, V_GRAB_ABORT, TypedValue::FromDouble(value), thread);
    }
}

void ContinuousGrabLibrary::Control(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) {
    if (!valid_) {
        system_.DigitizerControl(digitizerNumber_, type, value, thread);
    } else if (value.kind == TypedValue::Kind::Double) {
        ReportResult(controlDouble_(libraryDigitizer_, type, value.ToDouble(), &thread), thread);
    } else {
        ReportResult(control_(libraryDigitizer_, type, value.ToInt64(), &thread), thread);
    }
}

std::int64_t ContinuousGrabLibrary::InquireSupport() const {
    std::int64_t support = 0;
    if (valid_) {
        inquire_(libraryDigitizer_, V_CONTINUOUS_GRAB_SUPPORT, &support, nullptr);
    }
    return support;
}

std::int64_t ContinuousGrabLibrary::Probe() {
    ReportProgress(Step::ProbeBegin, 0, ValueKind::Number);
    std::int64_t support = 0;
    decltype(VGCdigInquire)* inquire = nullptr;
    if (const UniqueModule module = LoadGrabLibrary();
        module && Bind(module, "VGCdigInquire", Step::Inquire, inquire)) {
        inquire(nullptr, V_CONTINUOUS_GRAB_SUPPORT, &support, nullptr);
    }
    ReportProgress(Step::ProbeEnd, support, ValueKind::Value);
    return support;
}

std::optional<ErrorId> ContinuousGrabLibrary::ErrorOf(VGCResult result) {
    switch (result) {
    case VGCResult::Success:
        return std::nullopt;
    case VGCResult::InvalidPointer:
        return errors::ContinuousGrabInvalidPointer;
    case VGCResult::InvalidDigitizer:
        return errors::ContinuousGrabInvalidDigitizer;
    case VGCResult::OutOfMemory:
        return errors::ContinuousGrabOutOfMemory;
    case VGCResult::Failed:
    case VGCResult::FailedToo:
        return errors::ContinuousGrabFailed;
    case VGCResult::InvalidBuffer:
        return errors::ContinuousGrabInvalidBuffer;
    case VGCResult::ControlNotSupported:
        return errors::ContinuousGrabControlNotSupported;
    default:
        const bool badParameter =
            result >= VGCResult::FirstInvalidParameter && result <= VGCResult::LastInvalidParameter;
        return badParameter ? errors::ContinuousGrabInvalidParameter : errors::ContinuousGrabUnexpected;
    }
}

void ContinuousGrabLibrary::ReportResult(VGCResult result, VDDriverThreadContext& thread) {
    if (const auto error = ErrorOf(result)) {
        thread.SetError(*error);
    }
}
