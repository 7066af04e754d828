/*
 * Passes surface, address and kernel requests of the display object to its board service. The
 * public methods only choose a member function of the service implementation and hand over their
 * arguments; SendBoardRequest checks the configuration, takes the object lock and makes the call.
 */
#include "display/vyxdx/head/vdirectxobject.h"

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vbrv0service.h"

// Arguments are taken by value, so output pointers reach the service unchanged. When the answer is
// NotAvailable nothing has been called, and what they point to keeps its old content.
template <typename Operation, typename... Arguments>
DisplayStatus VDirectXObject::SendBoardRequest(const char* name, Operation operation, Arguments... arguments) {
    TracedCall trace(name);
    const DirectXConfig& config = DirectXConfig::Instance();
    // Either setting alone turns requests off, even if the service was opened earlier.
    if (config.kernelServiceMode == V_DISABLE || !config.useBoardService)
        return trace.Exit(DisplayStatus::NotAvailable);

    // Held through the call, so that DeleteImplementation or OpenService on another thread cannot
    // take the channel away while it is in use.
    const std::lock_guard lock(objectLock_);
    // Both levels can be null: the service may never have opened, or its front may have outlived
    // the implementation that DeleteImplementation released.
    auto* channel = boardService_ ? boardService_->GetServiceImplementation() : nullptr;
    return trace.Exit(channel ? (channel->*operation)(arguments...) : DisplayStatus::NotAvailable);
}

DisplayStatus VDirectXObject::Brv0CreateSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                                std::uint64_t* handle) {
    return SendBoardRequest("VDirectXObject::Brv0CreateSurface", &VBrv0ServiceImplementation::CreateSurface, width,
                            height, format, handle);
}

DisplayStatus VDirectXObject::Brv0DeleteSurface(std::uint64_t handle) {
    return SendBoardRequest("VDirectXObject::Brv0DeleteSurface", &VBrv0ServiceImplementation::DeleteSurface, handle);
}

DisplayStatus VDirectXObject::Brv0LockSurface(std::uint64_t handle) {
    return SendBoardRequest("VDirectXObject::Brv0LockSurface", &VBrv0ServiceImplementation::LockSurface, handle);
}

DisplayStatus VDirectXObject::Brv0UnlockSurface(std::uint64_t handle) {
    return SendBoardRequest("VDirectXObject::Brv0UnlockSurface", &VBrv0ServiceImplementation::UnlockSurface, handle);
}

DisplayStatus VDirectXObject::Brv0GetPhysicalAddress(std::uint64_t handle, std::uint64_t* address) {
    return SendBoardRequest("VDirectXObject::Brv0GetPhysicalAddress", &VBrv0ServiceImplementation::GetPhysicalAddress,
                            handle, address);
}

DisplayStatus VDirectXObject::Brv0GetVirtualAddress(std::uint64_t handle, std::uint64_t* address) {
    return SendBoardRequest("VDirectXObject::Brv0GetVirtualAddress", &VBrv0ServiceImplementation::GetVirtualAddress,
                            handle, address);
}

DisplayStatus VDirectXObject::Brv0GetKernelApi(Brv0KernelApi* words) {
    return SendBoardRequest("VDirectXObject::Brv0GetKernelApi", &VBrv0ServiceImplementation::GetKernelApi, words);
}
