#include "driver/command/commandtable.h"

#include <algorithm>
#include <array>
#include <vector>

#include "driver/command/commandargs.h"
#include "driver/command/commandroutes.h"
#include "driver/command/hostbufferinfo.h"
#include "driver/command/vddevicedriver.h"
#include "driver/framework/vdbasesystem.h"
#include "host/bufferdescriptor.h"
#include "host/calls.h"
#include "host/constants.h"

namespace {

using enum CommandCode;
using Thread = VDDriverThreadContext;
using System = VDBaseSystem;
using Args = CommandArgs;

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
std::int64_t BufferAllocOn(VDBaseSystem& system, CommandArgs& args, Thread& thread) {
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

std::int64_t DigitizerAllocOn(VDBaseSystem& system, CommandArgs& args, Thread& thread) {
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

std::int64_t GrabOn(System& system, Args& args, Thread& thread) {
    return ForwardGrab(system, args, args.GetValue(2), thread);
}

std::int64_t GrabContinuousOn(System& system, Args& args, Thread& thread) {
    return ForwardGrab(system, args, kContinuous, thread);
}

// The driver's own commands.

std::int64_t AllocSystem(Args& args, Thread& thread) {
    return thread.Driver().SystemAlloc(args.GetPointer<const wchar_t>(1), args.GetValue(2), args.GetValue(3),
                                       args.GetPointer<std::int64_t>(4),
                                       args.ParamCount() == 6 ? args.GetPointer<const wchar_t>(5) : nullptr, thread);
}

std::int64_t FreeSystem(Args& args, Thread& thread) {
    return thread.Driver().SystemFree(args.SystemNumber(), thread);
}

std::int64_t SystemInquireOn(System& system, Args& args, Thread& thread) {
    return system.SystemInquire(args.GetValue(1), args.GetPointer(2), thread);
}

std::int64_t ForwardToSystem(SystemForwarder forwarder, Args& args, Thread& thread) {
    VDBaseSystem* system = thread.Driver().FindSystem(args.SystemNumber());
    return system != nullptr ? forwarder(*system, args, thread) : kNotSupported;
}

/// The calling thread's context is asked for before any system, so that a number that names none still gets it.
std::int64_t InquireSystem(Args& args, Thread& thread) {
    if (args.GetValue(1) == V_THREAD_CONTEXT_ADDRESS) {
        StoreResult(args.GetPointer(2), &thread);
        return kSuccess;
    }
    return ForwardToSystem(SystemInquireOn, args, thread);
}

std::int64_t GetErrorOfThread(Args& args, Thread& thread) {
    return thread.Driver().ReportErrorWithLogDump(
        static_cast<ErrorRequest>(args.GetValue(1)),
        {args.GetPointer(2), args.GetPointer(3), args.GetPointer(4), args.GetPointer(5)}, thread);
}

std::int64_t InquireDriver(Args& args, Thread& thread) {
    return thread.Driver().Inquire(args.GetValue(0), args.GetPointer(2));
}

std::int64_t Command1805OfDriver(Args&, Thread& thread) {
    return thread.Driver().Command1805();
}

std::int64_t ReferenceProcess(Args& args, Thread& thread) {
    return thread.Driver().ProcessReference(static_cast<ProcessReferenceRequest>(args.GetValue(0)));
}

// The system's commands.

std::int64_t SystemControlOn(System& system, Args& args, Thread& thread) {
    return system.SystemControl(args.GetValue(1), args.GetTypedValue(2), thread);
}

std::int64_t Command0008On(System& system, Args&, Thread&) {
    return system.Command0008();
}

// The buffer commands. Parameter 0 names the buffer.

std::int64_t BufferAllocChildDefaultOn(System& system, Args& args, Thread& thread) {
    return system.BufferAllocChildDefault(args.GetDriverValue(0), args.GetValue(1), args.GetValue(2), args.GetValue(3),
                                          args.GetValue(4), args.GetPointer<std::int64_t>(5), thread);
}

std::int64_t BufferFreeOn(System& system, Args& args, Thread& thread) {
    return system.BufferFree(args.GetDriverValue(0), thread);
}

std::int64_t Command0204On(System& system, Args& args, Thread& thread) {
    return system.Command0204(args.GetDriverValue(0), ArgumentsOf<5>(args), thread);
}

std::int64_t Command0205On(System& system, Args& args, Thread& thread) {
    return system.Command0205(args.GetDriverValue(0), ArgumentsOf<5>(args), thread);
}

std::int64_t BufferCopyDefaultOn(System& system, Args& args, Thread& thread) {
    return system.BufferCopy(args.GetDriverValue(0), args.GetDriverValue(1), kWholeBuffer, thread);
}

std::int64_t BufferCopyOn(System& system, Args& args, Thread& thread) {
    return system.BufferCopy(args.GetDriverValue(0), args.GetDriverValue(1), args.GetValue(2), thread);
}

std::int64_t Command0208On(System& system, Args& args, Thread& thread) {
    return system.Command0208(args.GetDriverValue(0), ArgumentsOf<7>(args), thread);
}

std::int64_t Command0209On(System& system, Args& args, Thread& thread) {
    return system.Command0209(args.GetDriverValue(0), ArgumentsOf<7>(args), thread);
}

std::int64_t BufferInquireOn(System& system, Args& args, Thread& thread) {
    return system.BufferInquire(args.GetDriverValue(0), args.GetValue(1), args.GetPointer(2), thread);
}

std::int64_t BufferAllocChildOn(System& system, Args& args, Thread& thread) {
    return system.BufferAllocChild(args.GetDriverValue(0), args.GetValue(1), args.GetValue(2), args.GetValue(3),
                                   args.GetValue(4), args.GetValue(5), args.GetPointer<std::int64_t>(6), thread);
}

std::int64_t Command020FOn(System& system, Args& args, Thread& thread) {
    return system.Command020F(args.GetDriverValue(0), ArgumentsOf<2>(args), thread);
}

std::int64_t BufferControlOn(System& system, Args& args, Thread& thread) {
    return system.BufferControl(args.GetDriverValue(0), args.GetValue(1), args.GetTypedValue(2), thread);
}

std::int64_t BufferCopyRegionOn(System& system, Args& args, Thread& thread) {
    const auto value = [&](std::size_t slot) { return args.GetValue(slot); };
    return system.BufferCopyRegion(args.GetDriverValue(0), args.GetDriverValue(1), value(2), value(3), value(4),
                                   value(5), value(6), value(7), value(8), value(9), thread);
}

std::int64_t Command0229On(System& system, Args& args, Thread& thread) {
    return system.Command0229(args.GetDriverValue(0), ArgumentsOf<3>(args), thread);
}

std::int64_t Command0230On(System& system, Args& args, Thread& thread) {
    return system.Command0230(args.GetDriverValue(0), ArgumentsOf<3>(args), thread);
}

std::int64_t BufferTransferOn(System& system, Args& args, Thread& thread) {
    const auto value = [&](std::size_t slot) { return args.GetValue(slot); };
    return system.BufferTransfer(args.GetDriverValue(0), args.GetDriverValue(1),
                                 {RegionAt(args, 2), RegionAt(args, 7), value(12), value(13), value(14), value(15)},
                                 thread);
}

std::int64_t Command0237On(System& system, Args& args, Thread& thread) {
    return system.Command0237(args.GetDriverValue(0), ArgumentsOf<5>(args), thread);
}

// The digitizer commands. Parameter 0 names the digitizer.

std::int64_t DigitizerFreeOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerFree(args.GetDriverValue(0), thread);
}

std::int64_t DigitizerChannelOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerChannel(args.GetDriverValue(0), args.GetValue(1), thread);
}

std::int64_t DigitizerHaltOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerHalt(args.GetDriverValue(0), thread);
}

std::int64_t DigitizerInquireOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerInquire(args.GetDriverValue(0), args.GetValue(1), args.GetPointer(2), thread);
}

std::int64_t DigitizerReferenceOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerReference(args.GetDriverValue(0), args.GetValue(1), args.GetDouble(2), thread);
}

std::int64_t DigitizerControlOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerControlCommand(args.GetDriverValue(0), args.GetValue(1), args.GetTypedValue(2), thread);
}

std::int64_t DigitizerGrabWaitOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerGrabWait(args.GetDriverValue(0), args.GetValue(1), thread);
}

std::int64_t DigitizerHookOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerHook(args.GetDriverValue(0), args.GetValue(1), args.GetPointer(2), args.GetPointer(3),
                                thread);
}

std::int64_t DigitizerGrabAbortOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerGrabAbort(args.GetDriverValue(0), args.ParamCount() == 2 ? args.GetDouble(1) : V_DEFAULT,
                                     thread);
}

std::int64_t DigitizerProcessOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerProcess(args.GetDriverValue(0), args.GetPointer<const HostId>(1), args.GetValue(2),
                                   args.GetValue(3), args.GetValue(4), thread);
}

std::int64_t DigitizerGetHookInfoOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerGetHookInfo(args.GetValue(0), args.GetValue(1), args.GetPointer(2),
                                       args.GetPointer<std::int64_t>(3), thread);
}

std::int64_t DigitizerControlFeatureOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerControlFeature(args.GetDriverValue(0), args.GetValue(1), args.GetPointer<const wchar_t>(2),
                                          args.GetValue(3), args.GetPointer(4), args.GetParamByteSize(4), thread);
}

std::int64_t DigitizerInquireFeatureOn(System& system, Args& args, Thread& thread) {
    return system.DigitizerInquireFeature(args.GetDriverValue(0), args.GetValue(1), args.GetPointer<const wchar_t>(2),
                                          args.GetValue(3), args.GetPointer(4), args.GetParamByteSize(4), thread);
}

// The thread object commands. Parameter 0 names the thread object by its host id.

std::int64_t ThreadAllocOn(System& system, Args& args, Thread& thread) {
    return system.ThreadAlloc(args.GetValue(1), system.SystemNumber(), args.GetValue(2), args.GetPointer<HostId>(5),
                              thread);
}

std::int64_t ThreadControlOn(System& system, Args& args, Thread& thread) {
    return system.ThreadControl(args.GetValue(0), args.GetValue(1), args.GetTypedValue(2), thread);
}

std::int64_t ThreadFreeOn(System& system, Args& args, Thread& thread) {
    return system.ThreadFree(args.GetValue(0), thread);
}

std::int64_t ThreadInquireOn(System& system, Args& args, Thread& thread) {
    return system.ThreadInquire(args.GetValue(0), args.GetValue(1), args.GetPointer<std::int64_t>(2), thread);
}

std::int64_t ThreadWaitOn(System& system, Args& args, Thread& thread) {
    return system.ThreadWait(args.GetValue(0), args.GetValue(1), args.GetPointer<std::int64_t>(2), thread);
}

std::int64_t ThreadWaitMultipleOn(System& system, Args& args, Thread& thread) {
    return system.ThreadWaitMultiple(args.GetPointer<const HostId>(0), args.GetValue(1), args.GetValue(2),
                                     args.GetPointer<std::int64_t>(3), thread);
}

// The table.

constexpr std::uint16_t CodeOf(CommandCode code) {
    return static_cast<std::uint16_t>(code);
}

constexpr CommandRoute OnDriver(CommandCode code, DriverForwarder forwarder) {
    return {.first = CodeOf(code), .last = CodeOf(code), .onDriver = forwarder};
}

constexpr CommandRoute OnSystem(CommandCode code, SystemForwarder forwarder, SystemOf system = SystemOf::Number) {
    return {.first = CodeOf(code), .last = CodeOf(code), .system = system, .onSystem = forwarder};
}

constexpr CommandRoute Other(std::uint16_t first, std::uint16_t last, OtherForm form, std::uint16_t sharesWith = 0) {
    return {.first = first, .last = last, .system = SystemOf::Number, .other = form, .sharesWith = sharesWith};
}

constexpr CommandRoute Hole(std::uint16_t first, std::uint16_t last) {
    return {.first = first, .last = last};
}

constexpr CommandRoute Hole(std::uint16_t code) {
    return Hole(code, code);
}

using enum OtherForm;
using enum SystemOf;

/// Every code of the groups that the module knows, in code order; a code outside them is a hole too.
constexpr CommandRoute kRoutes[] = {
    OnDriver(SystemAlloc, AllocSystem),
    OnDriver(SystemFree, FreeSystem),
    OnDriver(SystemInquire, InquireSystem),
    OnSystem(SystemControl, SystemControlOn),
    Other(0x0005, 0x0005, Open),
    Hole(0x0006),
    Other(0x0007, 0x0007, Open),
    OnSystem(Command0008, Command0008On),
    Other(0x0009, 0x0010, Open),

    OnSystem(BufferAllocChildDefault, BufferAllocChildDefaultOn),
    OnSystem(BufferFree, BufferFreeOn),
    OnSystem(Command0204, Command0204On),
    OnSystem(Command0205, Command0205On),
    OnSystem(BufferCopyDefault, BufferCopyDefaultOn),
    OnSystem(BufferCopy, BufferCopyOn),
    OnSystem(Command0208, Command0208On),
    OnSystem(Command0209, Command0209On),
    OnSystem(BufferInquire, BufferInquireOn),
    OnSystem(BufferAllocChild, BufferAllocChildOn),
    Other(0x020C, 0x020E, Open),
    OnSystem(Command020F, Command020FOn),
    OnSystem(BufferControl, BufferControlOn),
    Other(0x0211, 0x0212, Open),
    OnSystem(BufferAlloc, BufferAllocOn, DriverValue0),
    Other(0x0214, 0x0214, Open),
    OnSystem(BufferCopyRegion, BufferCopyRegionOn),
    Other(0x0216, 0x021B, Guarded),
    Other(0x021C, 0x021C, Open),
    Hole(0x021D, 0x021E),
    Other(0x021F, 0x021F, Guarded),
    Other(0x0220, 0x0222, Open),
    Hole(0x0223, 0x0224),
    Other(0x0225, 0x0228, Open),
    OnSystem(Command0229, Command0229On),
    Other(0x022A, 0x022F, Open),
    OnSystem(Command0230, Command0230On),
    Other(0x0231, 0x0232, Open),
    OnSystem(BufferTransfer, BufferTransferOn),
    Hole(0x0234, 0x0236),
    OnSystem(Command0237, Command0237On),
    Hole(0x0238), // The host knows it, but it has no operation, and no lock to take: there is nothing to guard.
    Hole(0x0239, 0x0243),
    Other(0x0244, 0x0245, Open),

    OnSystem(DigitizerAlloc, DigitizerAllocOn),
    OnSystem(DigitizerFree, DigitizerFreeOn),
    OnSystem(DigitizerGrab, GrabOn),
    OnSystem(DigitizerChannel, DigitizerChannelOn),
    OnSystem(DigitizerHalt, DigitizerHaltOn),
    Other(0x0606, 0x0606, Open),
    OnSystem(DigitizerInquire, DigitizerInquireOn),
    OnSystem(DigitizerReference, DigitizerReferenceOn),
    OnSystem(DigitizerControl, DigitizerControlOn),
    OnSystem(DigitizerGrabWait, DigitizerGrabWaitOn),
    Hole(0x060B),
    OnSystem(DigitizerHook, DigitizerHookOn),
    Hole(0x060D),
    OnSystem(DigitizerGrabContinuous, GrabContinuousOn),
    OnSystem(DigitizerGrabAbort, DigitizerGrabAbortOn),
    OnSystem(DigitizerProcess, DigitizerProcessOn),
    OnSystem(DigitizerGetHookInfo, DigitizerGetHookInfoOn),
    OnSystem(DigitizerControlFeature, DigitizerControlFeatureOn),
    OnSystem(DigitizerInquireFeature, DigitizerInquireFeatureOn),

    Other(0x0801, 0x0802, WithExtended),
    Hole(0x0803),
    Other(0x0804, 0x0805, Guarded),
    Hole(0x0806, 0x0807),
    Other(0x0808, 0x0809, WithExtended),
    Other(0x080A, 0x080B, Guarded),
    Other(0x080C, 0x080D, WithExtended),
    Other(0x080E, 0x080E, Guarded),
    Hole(0x080F, 0x0810),
    Other(0x0811, 0x0811, Guarded),
    Other(0x0812, 0x0814, WithExtended),
    Hole(0x0815),
    Other(0x0816, 0x0819, Guarded),
    Hole(0x081A, 0x081B),
    Other(0x081C, 0x081C, Guarded),
    Hole(0x081D, 0x081E),
    Other(0x081F, 0x0828, Guarded),
    Hole(0x0829, 0x082A),
    Other(0x082B, 0x082F, Guarded),
    Hole(0x0830, 0x0831),
    Other(0x0832, 0x0833, Guarded),
    Hole(0x0834, 0x0835),
    Other(0x0836, 0x0836, Guarded),
    Hole(0x0837),
    Other(0x0838, 0x083A, Guarded),
    Hole(0x083B, 0x083F),
    Other(0x0840, 0x0840, Guarded),

    Other(0x0A01, 0x0A01, ByOperandTypes),
    Hole(0x0A02),
    Other(0x0A03, 0x0A05, Guarded, 0x0216),
    Other(0x0A06, 0x0A06, Guarded, 0x021B),
    Other(0x0A07, 0x0A07, Guarded),
    Other(0x0A08, 0x0A08, WithExtended),
    Hole(0x0A09),
    Other(0x0A0A, 0x0A0B, Guarded, 0x0219),
    Other(0x0A0C, 0x0A0C, Guarded),
    Other(0x0A0D, 0x0A0D, NeverExtended),
    Other(0x0A0E, 0x0A0F, Open),
    Other(0x0A10, 0x0A11, Guarded),
    Other(0x0A12, 0x0A12, Open),
    Other(0x0A13, 0x0A3A, Guarded),
    Hole(0x0A3B, 0x0A3C),
    Other(0x0A3D, 0x0A41, Guarded),
    Hole(0x0A42),
    Other(0x0A43, 0x0A43, Guarded),
    Hole(0x0A44, 0x0A48),
    Other(0x0A49, 0x0A66, Guarded),

    OnDriver(GetError, GetErrorOfThread),
    OnDriver(DriverInquire, InquireDriver),
    Hole(CodeOf(ReleaseThreadContext)), // The command entry answers it before it reaches the table.
    OnDriver(Command1805, Command1805OfDriver),
    OnDriver(ProcessReference, ReferenceProcess),

    Other(0x1A01, 0x1A09, WithExtended),
    Hole(0x1A0A, 0x1A0B),
    Other(0x1A0C, 0x1A0D, WithExtended),

    Other(0x1C01, 0x1C03, Guarded),

    OnSystem(ThreadAlloc, ThreadAllocOn, DriverValue0),
    OnSystem(ThreadControl, ThreadControlOn),
    OnSystem(ThreadFree, ThreadFreeOn),
    OnSystem(ThreadInquire, ThreadInquireOn),
    OnSystem(ThreadWait, ThreadWaitOn),
    OnSystem(ThreadWaitMultiple, ThreadWaitMultipleOn),
};

constexpr int CountCodes(bool (CommandRoute::*kind)() const) {
    int count = 0;
    for (const CommandRoute& route : kRoutes) {
        count += (route.*kind)() ? route.CodeCount() : 0;
    }
    return count;
}

/// Runs follow each other without a gap within a group, so that every code of a group has its row.
constexpr bool IsInCodeOrderWithoutGaps() {
    for (std::size_t i = 0; i < std::size(kRoutes); ++i) {
        const CommandRoute& route = kRoutes[i];
        if (route.first > route.last || (route.IsServed() && route.first != route.last)) {
            return false;
        }
        if (i > 0) {
            const CommandRoute& previous = kRoutes[i - 1];
            const bool sameGroup = (route.first & kCommandGroupMask) == (previous.last & kCommandGroupMask);
            if (route.first <= previous.last || (sameGroup && route.first != previous.last + 1)) {
                return false;
            }
        }
    }
    return true;
}

static_assert(IsInCodeOrderWithoutGaps());
// The table's codes, counted by their road: 49 have an operation, 190 reach VDBaseSystem::OtherCommand and 57 are
// holes. Two of the holes are codes that the module knows: 0x1804, which the command entry answers, and 0x0238, which
// has no operation. So of the 241 codes that the module knows (49 + 190 + 2), the board answers 50 (49 + 0x1804) and
// 191 reach no operation (190 + 0x0238); the other 55 holes are codes of the groups that have no handler.
static_assert(CountCodes(&CommandRoute::IsServed) == 49);
static_assert(CountCodes(&CommandRoute::IsOther) == 190);
static_assert(CountCodes(&CommandRoute::IsHole) == 57);

VDBaseSystem* SystemOfCommand(const CommandRoute& route, const Args& args, const Thread& thread) {
    return thread.Driver().FindSystem(route.system == DriverValue0 ? args.GetDriverValue(0) : args.SystemNumber());
}

} // namespace

const CommandRoute* FindCommandRoute(std::uint16_t code) {
    const auto* route = std::ranges::lower_bound(kRoutes, code, {}, &CommandRoute::last);
    return route != std::end(kRoutes) && route->first <= code ? route : nullptr;
}

std::int64_t ForwardCommand(CommandArgs& args, VDDriverThreadContext& thread) {
    const CommandRoute* route = FindCommandRoute(static_cast<std::uint16_t>(args.Code()));
    if (route == nullptr || route->IsHole()) {
        return kNotSupported;
    }
    if (route->onDriver != nullptr) {
        return route->onDriver(args, thread);
    }
    VDBaseSystem* system = SystemOfCommand(*route, args, thread);
    if (system == nullptr) {
        return kNotSupported;
    }
    return route->IsOther() ? ForwardOtherCommand(*route, *system, args, thread)
                            : route->onSystem(*system, args, thread);
}
