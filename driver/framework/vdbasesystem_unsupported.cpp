// The operations that a derived class must override to support them.

#include "driver/framework/vdbasesystem.h"

std::int64_t VDBaseSystem::SystemFree(VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::SystemInquire(std::int64_t, void*, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::SystemControl(std::int64_t, TypedValue, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::Command0008() {
    return kNotSupported;
}

std::int64_t VDBaseSystem::OtherCommand(OtherOperation, CommandArgs&, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::BufferAlloc(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                       std::int64_t, std::int64_t, const std::uint64_t*, std::int64_t*,
                                       VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::BufferAllocChild(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                            std::int64_t, std::int64_t*, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::BufferAllocChildDefault(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                                   std::int64_t*, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::BufferFree(std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::BufferControl(std::int64_t, std::int64_t, TypedValue, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::BufferInquire(std::int64_t, std::int64_t, void*, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::BufferCopy(std::int64_t, std::int64_t, std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::BufferCopyRegion(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                            std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                            VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::BufferTransfer(std::int64_t, std::int64_t, const TransferParameters&,
                                          VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::Command0204(std::int64_t, const HostArguments<5>&, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::Command0205(std::int64_t, const HostArguments<5>&, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::Command0208(std::int64_t, const HostArguments<7>&, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::Command0209(std::int64_t, const HostArguments<7>&, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::Command020F(std::int64_t, const HostArguments<2>&, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::Command0229(std::int64_t, const HostArguments<3>&, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::Command0230(std::int64_t, const HostArguments<3>&, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::Command0237(std::int64_t, const HostArguments<5>&, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerAlloc(const wchar_t*, std::int64_t, std::int64_t, std::int64_t*,
                                          VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerFree(std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerGrab(std::int64_t, std::int64_t, std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerGrabContinuous(std::int64_t, std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerStopContinuousGrab(std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerHalt(std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerGrabAbort(std::int64_t, double, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerGrabWait(std::int64_t, std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerProcess(std::int64_t, const std::int64_t*, std::int64_t, std::int64_t, std::int64_t,
                                            VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerControlCommand(std::int64_t, std::int64_t, TypedValue, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerControl(std::int64_t, std::int64_t, TypedValue, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerInquire(std::int64_t, std::int64_t, void*, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerChannel(std::int64_t, std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerReference(std::int64_t, std::int64_t, double, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerHook(std::int64_t, std::int64_t, void*, void*, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerGetHookInfo(std::int64_t, std::int64_t, void*, std::int64_t*,
                                                VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerControlFeature(std::int64_t, std::int64_t, const wchar_t*, std::int64_t, void*,
                                                   std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}

std::int64_t VDBaseSystem::DigitizerInquireFeature(std::int64_t, std::int64_t, const wchar_t*, std::int64_t, void*,
                                                   std::int64_t, VDDriverThreadContext&) {
    return kNotSupported;
}
