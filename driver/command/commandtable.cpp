#include "driver/command/commandtable.h"

#include <algorithm>
#include <array>
#include <vector>

#include "driver/command/commandargs.h"
#include "driver/command/hostbufferinfo.h"
#include "driver/command/vddevicedriver.h"
#include "driver/framework/vdbasesystem.h"
#include "host/bufferdescriptor.h"
#include "host/calls.h"
#include "host/constants.h"

namespace {

using enum CommandCode;
using Thread = VDDriverThreadContext;

/// The grab mode that makes a grab continuous, and the band that makes a copy take all bands.
constexpr std::int64_t kContinuous = -1;
constexpr std::int64_t kWholeBuffer = -1;

/// The values of the parameters that follow the buffer in slot 0.
template <std::size_t Count>
HostArguments<Count> ArgumentsOf(const CommandArgs& args) {
    HostArguments<Count> arguments;
    for (std::size_t i = 0; i < Count; ++i) {
        arguments[i] = args.GetValue(i + 1);
    }
    return arguments;
}

TransferRegion RegionAt(const CommandArgs& args, std::size_t slot) {
    return {args.GetValue(slot), args.GetValue(slot + 1), args.GetValue(slot + 2), args.GetValue(slot + 3),
            args.GetValue(slot + 4)};
}

/// How many entries the caller's address list has: one that stands for all bands, or one per band. A list that the
/// block describes as an array holds no more than its count.
std::int64_t CallerAddressCount(const CommandArgs& args, std::int64_t attributes, std::int64_t initFlags) {
    constexpr std::int64_t kCompressedImage = V_COMPRESS | V_IMAGE;
    const bool single = (initFlags & V_SINGLE_ADDRESS) != 0 || (attributes & V_PACKED) != 0 ||
                        (attributes & kCompressedImage) == kCompressedImage;
    std::int64_t count = single ? 1 : args.GetValue(1);
    if ((args.GetType(8) & param_type::kArray) != 0) {
        count = std::min(count, args.Block().params[8].count);
    }
    return std::max<std::int64_t>(count, 0);
}

/// The host passes a list of addresses, or one value that stands for all. The system reads up to one address per band
/// of its first four, so the list that it gets never holds fewer entries; those that the caller did not give are 0.
std::int64_t ForwardBufferAlloc(VDBaseSystem& system, const CommandArgs& args, Thread& thread) {
    const std::int64_t attributes = args.GetValue(5);
    const std::int64_t initFlags = args.GetValue(6);
    const auto* addresses = args.GetPointer<const std::uint64_t>(8);

    std::vector<std::uint64_t> list;
    if (addresses != nullptr && (initFlags & V_KEEP_ADDRESS_LIST) == 0) {
        const std::int64_t count = CallerAddressCount(args, attributes, initFlags);
        list.resize(std::max<std::size_t>(count, kMaxBands));
        if ((initFlags & V_NAMED_BUFFER) != 0) {
            std::fill_n(list.begin(), count, args.GetValue(8));
        } else {
            std::copy_n(addresses, count, list.begin());
        }
        addresses = list.data();
    }
    return system.BufferAlloc(args.GetValue(1), args.GetValue(2), args.GetValue(3), args.GetValue(4), attributes,
                              initFlags, args.GetValue(7), addresses,
                              reinterpret_cast<std::int64_t*>(args.GetDriverValue(9)), thread);
}

std::int64_t ForwardDigitizerAlloc(VDBaseSystem& system, const CommandArgs& args, Thread& thread) {
    std::lock_guard guard(CVDDeviceDriverWrapper::Instance().DigitizerAllocationLock());
    return system.DigitizerAlloc(args.GetPointer<const wchar_t>(0), args.GetValue(1), args.GetValue(2),
                                 args.GetPointer<std::int64_t>(3), thread);
}

std::int64_t ForwardGrab(VDBaseSystem& system, const CommandArgs& args, std::int64_t grabMode, Thread& thread) {
    const std::int64_t digitizer = args.GetDriverValue(0);
    std::int64_t buffer = args.GetDriverValue(1);
    if ((args.GetType(1) & param_type::kProbeBuffer) != 0) {
        buffer = HostBufferInquire(HostBufferInfo(args.GetValue(1)).Target(), V_DRIVER_NUMBER, nullptr);
    }
    return grabMode == kContinuous ? system.DigitizerGrabContinuous(digitizer, buffer, thread)
                                   : system.DigitizerGrab(digitizer, buffer, grabMode, thread);
}

std::int64_t ForwardSystemCommand(VDBaseSystem& system, CommandArgs& args, Thread& thread) {
    switch (args.Code()) {
    case SystemInquire:
        return system.SystemInquire(args.GetValue(1), args.GetPointer(2), thread);
    case SystemControl:
        return system.SystemControl(args.GetValue(1), args.GetTypedValue(2), thread);
    case Command0008:
        return system.Command0008();
    default:
        return ForwardOtherCommand(system, args, thread);
    }
}

std::int64_t ForwardBufferAccess(VDBaseSystem& system, CommandArgs& args, Thread& thread) {
    const std::int64_t buffer = args.GetDriverValue(0);
    switch (args.Code()) {
    case Command0204:
        return system.Command0204(buffer, ArgumentsOf<5>(args), thread);
    case Command0205:
        return system.Command0205(buffer, ArgumentsOf<5>(args), thread);
    case Command0208:
        return system.Command0208(buffer, ArgumentsOf<7>(args), thread);
    case Command0209:
        return system.Command0209(buffer, ArgumentsOf<7>(args), thread);
    case Command020F:
        return system.Command020F(buffer, ArgumentsOf<2>(args), thread);
    case Command0229:
        return system.Command0229(buffer, ArgumentsOf<3>(args), thread);
    case Command0230:
        return system.Command0230(buffer, ArgumentsOf<3>(args), thread);
    case Command0237:
        return system.Command0237(buffer, ArgumentsOf<5>(args), thread);
    default:
        return ForwardOtherCommand(system, args, thread);
    }
}

std::int64_t ForwardBufferCommand(VDBaseSystem& system, CommandArgs& args, Thread& thread) {
    const std::int64_t buffer = args.GetDriverValue(0);
    const auto value = [&](std::size_t slot) { return args.GetValue(slot); };
    switch (args.Code()) {
    case BufferAlloc:
        return ForwardBufferAlloc(system, args, thread);
    case BufferAllocChild:
        return system.BufferAllocChild(buffer, value(1), value(2), value(3), value(4), value(5),
                                       args.GetPointer<std::int64_t>(6), thread);
    case BufferAllocChildDefault:
        return system.BufferAllocChildDefault(buffer, value(1), value(2), value(3), value(4),
                                              args.GetPointer<std::int64_t>(5), thread);
    case BufferFree:
        return system.BufferFree(buffer, thread);
    case BufferControl:
        return system.BufferControl(buffer, value(1), args.GetTypedValue(2), thread);
    case BufferInquire:
        return system.BufferInquire(buffer, value(1), args.GetPointer(2), thread);
    case BufferCopy:
        return system.BufferCopy(buffer, args.GetDriverValue(1), value(2), thread);
    case BufferCopyDefault:
        return system.BufferCopy(buffer, args.GetDriverValue(1), kWholeBuffer, thread);
    case BufferCopyRegion:
        return system.BufferCopyRegion(buffer, args.GetDriverValue(1), value(2), value(3), value(4), value(5), value(6),
                                       value(7), value(8), value(9), thread);
    case BufferTransfer:
        return system.BufferTransfer(buffer, args.GetDriverValue(1),
                                     {RegionAt(args, 2), RegionAt(args, 7), value(12), value(13), value(14), value(15)},
                                     thread);
    default:
        return ForwardBufferAccess(system, args, thread);
    }
}

std::int64_t ForwardGrabCommand(VDBaseSystem& system, CommandArgs& args, Thread& thread) {
    const std::int64_t digitizer = args.GetDriverValue(0);
    switch (args.Code()) {
    case DigitizerGrab:
        return ForwardGrab(system, args, args.GetValue(2), thread);
    case DigitizerGrabContinuous:
        return ForwardGrab(system, args, kContinuous, thread);
    case DigitizerGrabWait:
        return system.DigitizerGrabWait(digitizer, args.GetValue(1), thread);
    case DigitizerHalt:
        return system.DigitizerHalt(digitizer, thread);
    case DigitizerGrabAbort:
        return system.DigitizerGrabAbort(digitizer, args.ParamCount() == 2 ? args.GetDouble(1) : V_DEFAULT, thread);
    case DigitizerProcess:
        return system.DigitizerProcess(digitizer, args.GetPointer<const HostId>(1), args.GetValue(2), args.GetValue(3),
                                       args.GetValue(4), thread);
    default:
        return ForwardOtherCommand(system, args, thread);
    }
}

std::int64_t ForwardDigitizerCommand(VDBaseSystem& system, CommandArgs& args, Thread& thread) {
    const std::int64_t digitizer = args.GetDriverValue(0);
    const std::int64_t type = args.GetValue(1);
    switch (args.Code()) {
    case DigitizerAlloc:
        return ForwardDigitizerAlloc(system, args, thread);
    case DigitizerFree:
        return system.DigitizerFree(digitizer, thread);
    case DigitizerControl:
        return system.DigitizerControlCommand(digitizer, type, args.GetTypedValue(2), thread);
    case DigitizerInquire:
        return system.DigitizerInquire(digitizer, type, args.GetPointer(2), thread);
    case DigitizerChannel:
        return system.DigitizerChannel(digitizer, args.GetValue(1), thread);
    case DigitizerReference:
        return system.DigitizerReference(digitizer, type, args.GetDouble(2), thread);
    case DigitizerHook:
        return system.DigitizerHook(digitizer, type, args.GetPointer(2), args.GetPointer(3), thread);
    case DigitizerGetHookInfo:
        return system.DigitizerGetHookInfo(args.GetValue(0), type, args.GetPointer(2), args.GetPointer<std::int64_t>(3),
                                           thread);
    case DigitizerControlFeature:
        return system.DigitizerControlFeature(digitizer, type, args.GetPointer<const wchar_t>(2), args.GetValue(3),
                                              args.GetPointer(4), args.GetParamByteSize(4), thread);
    case DigitizerInquireFeature:
        return system.DigitizerInquireFeature(digitizer, type, args.GetPointer<const wchar_t>(2), args.GetValue(3),
                                              args.GetPointer(4), args.GetParamByteSize(4), thread);
    default:
        return ForwardGrabCommand(system, args, thread);
    }
}

std::int64_t ForwardThreadCommand(VDBaseSystem& system, CommandArgs& args, Thread& thread) {
    const HostId object = args.GetValue(0);
    switch (args.Code()) {
    case ThreadAlloc:
        return system.ThreadAlloc(args.GetValue(1), system.SystemNumber(), args.GetValue(2), args.GetPointer<HostId>(5),
                                  thread);
    case ThreadControl:
        return system.ThreadControl(object, args.GetValue(1), args.GetTypedValue(2), thread);
    case ThreadFree:
        return system.ThreadFree(object, thread);
    case ThreadInquire:
        return system.ThreadInquire(object, args.GetValue(1), args.GetPointer<std::int64_t>(2), thread);
    case ThreadWait:
        return system.ThreadWait(object, args.GetValue(1), args.GetPointer<std::int64_t>(2), thread);
    case ThreadWaitMultiple:
        return system.ThreadWaitMultiple(args.GetPointer<const HostId>(0), args.GetValue(1), args.GetValue(2),
                                         args.GetPointer<std::int64_t>(3), thread);
    default:
        return kNotSupported;
    }
}

constexpr std::uint16_t GroupOf(CommandCode code) {
    return static_cast<std::uint16_t>(code) & kCommandGroupMask;
}

std::int64_t ForwardToSystem(CommandArgs& args, Thread& thread) {
    // An allocation names its system as the object of its first parameter.
    const bool allocates = args.Code() == BufferAlloc || args.Code() == ThreadAlloc;
    VDBaseSystem* system = thread.Driver().FindSystem(allocates ? args.GetDriverValue(0) : args.SystemNumber());
    if (system == nullptr) {
        return kNotSupported;
    }
    switch (GroupOf(args.Code())) {
    case GroupOf(SystemControl):
        return ForwardSystemCommand(*system, args, thread);
    case GroupOf(BufferControl):
        return ForwardBufferCommand(*system, args, thread);
    case GroupOf(DigitizerControl):
        return ForwardDigitizerCommand(*system, args, thread);
    case GroupOf(ThreadControl):
        return ForwardThreadCommand(*system, args, thread);
    default:
        return ForwardOtherCommand(*system, args, thread);
    }
}

} // namespace

std::int64_t ForwardCommand(CommandArgs& args, VDDriverThreadContext& thread) {
    VDDeviceDriver& driver = thread.Driver();
    switch (args.Code()) {
    case SystemAlloc:
        return driver.SystemAlloc(args.GetPointer<const wchar_t>(1), args.GetValue(2), args.GetValue(3),
                                  args.GetPointer<std::int64_t>(4),
                                  args.ParamCount() == 6 ? args.GetPointer<const wchar_t>(5) : nullptr, thread);
    case SystemFree:
        return driver.SystemFree(args.SystemNumber(), thread);
    case SystemInquire:
        if (args.GetValue(1) == V_THREAD_CONTEXT_ADDRESS) {
            StoreResult(args.GetPointer(2), &thread);
            return kSuccess;
        }
        return ForwardToSystem(args, thread);
    case GetError:
        return driver.ReportErrorWithLogDump(
            static_cast<ErrorRequest>(args.GetValue(1)),
            {args.GetPointer(2), args.GetPointer(3), args.GetPointer(4), args.GetPointer(5)}, thread);
    case DriverInquire:
        return driver.Inquire(args.GetValue(0), args.GetPointer(2));
    case Command1805:
        return driver.Command1805();
    case ProcessReference:
        return driver.ProcessReference(static_cast<ProcessReferenceRequest>(args.GetValue(0)));
    default:
        return ForwardToSystem(args, thread);
    }
}
