// The last link of the system control and inquire chains. What it does not know goes to the host-memory system.

#include "driver/framework/continuousgrablibrary.h"
#include "driver/framework/serial/serialporttable.h"
#include "driver/framework/typerange.h"
#include "driver/framework/unnamedtypes.h"
#include "driver/framework/vddevicesystem.h"
#include "foundation/clog.h"
#include "foundation/format.h"
#include "host/calls.h"
#include "host/constants.h"

namespace {

constexpr std::uint32_t kTraceDebugDump = 7;
constexpr std::uint32_t kTraceMark = 439;

// Whole classes of types belong to other kinds of system, and must not reach the host-memory system either.
constexpr std::int64_t kTypeClassMask = 0xEE000000;
constexpr TypeRange kRefusedClasses[] = {0xA0000000, 0xA4000000, 0xA8000000, 0xC0000000, 0xE0000000};
constexpr TypeRange kRefusedInquireClasses[] = {0x40000000, 0x80000000};
constexpr TypeRange kRefusedTypes[] = {
    0x10080000, {0x83500, 0x8353F}, {0x84500, 0x8453F}, {0x85500, 0x8553F}, {0x89500, 0x8953F},
};
constexpr TypeRange kRefusedControlTypes{0x81500, 0x8153F};
constexpr TypeRange kUnsupportedInquireTypes{7400, 7499};

// The capabilities that the host asks about, by their answer.
constexpr TypeRange kAnswerYes[] = {
    V_DCF_SUPPORTED,
    kType2329,
    {kType4379, kType4380},
    {kType4394, kType4395},
    kType4398,
    {kType4440, kType4449},
    {kType4459, kType4464},
    {kType4468, kType4500},
};
constexpr TypeRange kAnswerNo[] = {
    V_GENICAM_AVAILABLE,
    V_PROCESSOR_NUM,
    kType2029,
    kType2104,
    {kType2113, kType2114},
    kType2138,
    V_WATCHDOG_PRESENT,
    kType4364,
    kType4369,
    {kType4374, kType4378},
    {kType4381, kType4384},
    {kType4386, kType4393},
    {kType4396, kType4397},
    {kType4399, kType4439},
    {kType4450, kType4458},
    {kType4465, kType4467},
    kType4517,
    kType4548,
    V_STRING_SIZE | V_SERIAL_NUMBER,
    V_STRING_SIZE | V_SYS_INQUIRE_7707,
};
constexpr TypeRange kAnswerDisabled[] = {{kType2044, kType2045}, {kType2130, kType2131}, kType4518};

constexpr FixedAnswer kFixedAnswers[] = {
    {kType2008, 4},    {kType2009, 1000},     {V_BOARD_TYPE, V_DEFAULT},
    {kType2159, 1000}, {kType4362, 0xD4E406}, {V_STRING_SIZE | V_TRACE_LOG_FOLDER, CLog::kFolderSize},
};

bool IsRefused(std::int64_t type) {
    return IsAmong(type & kTypeClassMask, kRefusedClasses) || IsAmong(type, kRefusedTypes);
}

std::optional<std::int64_t> FindFixedAnswer(std::int64_t type) {
    if (IsAmong(type, kAnswerYes)) {
        return V_YES;
    }
    if (IsAmong(type, kAnswerNo)) {
        return V_NO;
    }
    return IsAmong(type, kAnswerDisabled) ? V_DISABLE : FindAnswer(type, kFixedAnswers);
}

/// Returns false when the operation fails; its error then takes the place of any that is pending.
template <typename Operation>
bool RunOnSerialPort(VDDriverThreadContext& thread, Operation operation) {
    try {
        operation();
        return true;
    } catch (const CError& error) {
        thread.ClearError();
        thread.SetError(error);
        return false;
    }
}

void DumpTraceLog(const CLogProvider& provider, std::int64_t number) {
    wchar_t name[MAX_PATH];
    SPrintfW(name, std::size(name), L"%s%ld.vym", L"DebugDump", static_cast<long>(number));
    CLog::Instance().Trace(provider, kTraceDebugDump);
    CLog::Instance().SaveInFolder(name);
}

} // namespace

std::int64_t VDDeviceSystem::SystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) {
    const std::int64_t number = value.ToInt64();
    if (SerialPortTable::IsUartType(type)) {
        return RunOnSerialPort(thread, [&] { serialPorts_->Control(type, number); }) ? kSuccess : kNotSupported;
    }
    if (ControlOwnSystemValue(type, number, thread)) {
        return kSuccess;
    }
    if (IsRefused(type) || kRefusedControlTypes.Contains(type)) {
        return kNotSupported;
    }
    if (IsRealSystemType(type & ~V_TYPE_MODIFIER_MASK)) {
        HostSystemControlDouble(AcquireHostSystemId(), type, value.ToDouble());
    } else {
        HostSystemControl(AcquireHostSystemId(), type, number);
    }
    return kSuccess;
}

/// Returns false for a control that is not this class's.
bool VDDeviceSystem::ControlOwnSystemValue(std::int64_t type, std::int64_t value, VDDriverThreadContext& thread) {
    switch (type) {
    case V_HOST_ID:
        hostSystemId_ = value;
        return true;
    case V_OWNED_HOST_SYSTEM:
        ownedHostSystemId_ = value;
        return true;
    case V_TIMEOUT:
        if (value < V_INFINITE) {
            thread.SetError(errors::InvalidControlValue);
        } else {
            threadTimeout_ = value == V_DEFAULT ? kDefaultThreadTimeout : value;
        }
        return true;
    case V_THREAD_MODE:
        if (value != V_SYNCHRONOUS && value != V_ASYNCHRONOUS && value != V_DEFAULT) {
            return false;
        }
        commandThreadMode_ = value == V_DEFAULT ? V_ASYNCHRONOUS : value;
        return true;
    case V_TRACE_LOG_DUMP:
        DumpTraceLog(*this, value);
        return true;
    case V_TRACE_LOG_CLEAR:
        CLog::Instance().Clear();
        return true;
    case V_TRACE_LOG_FOLDER:
        if (value == V_NULL) {
            thread.SetError(errors::InvalidControlValue);
        } else {
            CLog::Instance().SetFolder(reinterpret_cast<const wchar_t*>(value));
        }
        return true;
    case V_TRACE_MARK:
        CLog::Instance().Trace(*this, kTraceMark, {Tag("VInt"), value}, {Tag("U64"), value});
        return true;
    case V_SYSTEM_SETTING_2093:
        thread.SetError(errors::InvalidControlType);
        return true;
    default:
        return false;
    }
}

std::int64_t VDDeviceSystem::SystemInquire(std::int64_t type, void* result, VDDriverThreadContext& thread) {
    std::int64_t unwanted = 0;
    std::int64_t* const answer = result != nullptr ? static_cast<std::int64_t*>(result) : &unwanted;
    if (SerialPortTable::IsUartType(type)) {
        return RunOnSerialPort(thread, [&] { serialPorts_->Inquire(type, *answer); }) ? kSuccess : kFailure;
    }
    if (IsRefused(type) || IsAmong(type & kTypeClassMask, kRefusedInquireClasses)) {
        return kNotSupported;
    }

    if (const auto value = InquireOwnSystemValue(type)) {
        *answer = *value;
    } else if (type == V_CURRENT_THREAD_ID) {
        ThreadInquire(V_NULL, type, answer, thread);
    } else if (type == V_TRACE_LOG_FOLDER && result == nullptr) {
        thread.SetError(errors::NullPointer);
    } else if (type == V_TRACE_LOG_FOLDER) {
        CLog::Instance().GetFolder(static_cast<wchar_t*>(result));
    } else if (type == V_SYSTEM_SETTING_2093 || type == V_SERIAL_NUMBER) {
        *answer = 0;
        thread.SetError(errors::InquireTypeNotSupported);
    } else if (kUnsupportedInquireTypes.Contains(type)) {
        thread.SetError(errors::InquireTypeNotSupported);
    } else {
        HostSystemInquire(AcquireHostSystemId(), type, result);
    }
    return kSuccess;
}

std::optional<std::int64_t> VDDeviceSystem::InquireOwnSystemValue(std::int64_t type) {
    switch (type) {
    case V_NUMBER:
        return DeviceNumber();
    case V_INIT_FLAG:
    case V_EXTENDED_INIT_FLAG:
        return InitFlags();
    case V_THREAD_MODE:
        return CommandThreadMode();
    case V_DIGITIZER_NUM:
        return digitizerCount_;
    case V_TIMEOUT:
        return threadTimeout_.load();
    case V_UART_PRESENT:
        return serialPorts_->Count();
    case V_OWNED_HOST_SYSTEM:
        return ownedHostSystemId_.load();
    case V_ADAPTER_INDEX: {
        const HostId owned = ownedHostSystemId_;
        return (owned & ~V_DEFAULT) != 0 ? HostSystemInquire(owned, V_NUMBER, nullptr) : -1;
    }
    case V_ALLOCATED_DIGITIZER_NUM:
        return digitizers_.RecordCount();
    case V_CONTINUOUS_GRAB_SUPPORT:
        return GetCachedValue();
    case kType4508:
        return HostSystemInquire(AcquireHostSystemId(), type, nullptr);
    default:
        return FindFixedAnswer(type);
    }
}

std::int64_t VDDeviceSystem::GetCachedValue() {
    if (const std::int64_t known = continuousGrabSupport_; known != -1) {
        return known;
    }
    std::shared_ptr<ContinuousGrabLibrary> bridge;
    const auto digitizers = digitizers_.Records();
    const auto complete =
        std::ranges::find_if(digitizers, [](const auto& record) { return record->GetProperty01() > 0; });
    if (complete != digitizers.end()) {
        bridge = (*complete)->GetContinuousGrabBridge(*this);
    }
    return continuousGrabSupport_ = bridge ? bridge->InquireSupport() : ContinuousGrabLibrary::Probe();
}
