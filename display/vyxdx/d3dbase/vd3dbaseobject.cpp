/*
 * Keeps the table of swap chains by window, and passes device requests to the host application.
 * The derived display objects enter their swap chains here and look them up again when they
 * present, resize or release.
 */
#include "display/vyxdx/d3dbase/vd3dbaseobject.h"

#include "display/vyxdx/head/vdirectxobject.h"
#include "host/calls.h"

namespace {

constexpr std::int64_t kNoAdapter = -1;

} // namespace

VD3DSwapChainEntry* VD3DBaseObject::FindSwapChain(HWND window) {
    const auto entry = swapChains_.find(window);
    return entry != swapChains_.end() ? &entry->second : nullptr;
}

void VD3DBaseObject::AddSwapChain(const VD3DSwapChainDesc& description, ComPtr<IUnknown> swapChain,
                                  std::uint64_t interval) {
    // Entering a window a second time replaces its entry, and the table drops its reference to the
    // old swap chain.
    swapChains_[description.window] = {
        .swapChain = std::move(swapChain), .interval = interval, .userValue = description.userValue};
}

// A null window counts as success. Otherwise the monitor decides: a window on this object's own
// monitor merely lacks a swap chain, while one elsewhere belongs to another adapter's object.
DisplayStatus VD3DBaseObject::MissingSwapChainStatus(HWND window, HMONITOR ownMonitor, DWORD monitorFromWindowFlags) {
    if (!window)
        return DisplayStatus::Ok;
    return MonitorFromWindow(window, monitorFromWindowFlags) == ownMonitor ? DisplayStatus::NoSwapChain
                                                                           : DisplayStatus::WrongMonitor;
}

std::optional<std::int64_t> VD3DBaseObject::RequestOfHost(std::int64_t controlType) const {
    TracedCall trace("VD3DBaseObject::RequestOfHost", trace_category::kDevice);
    const std::int64_t adapterIndex = GetOwner() ? GetOwner()->GetAdapterIndex() : kNoAdapter;
    if (adapterIndex == kNoAdapter)
        return std::nullopt;

    std::int64_t answer = 0;
    // The control call makes the request and the inquiry with the same type fetches the answer, so
    // their order matters.
    HostAppControl(V_DEFAULT, controlType, adapterIndex);
    HostAppInquireEx(V_DEFAULT, controlType, &answer);
    return trace.Exit(answer);
}
