#pragma once

#include "display/vyxdx/d3dbase/vd3dswapchain.h"
#include "display/vyxdx/head/vdirectxobjectimplementation.h"

#include <map>
#include <optional>

/// What the display objects of Direct3D 9, 10 and 11 share: a table of swap chains, one for each window, and the calls
/// to the host about the device. The table has no lock; its operations expect one caller at a time.
class VD3DBaseObject : public VDirectXObjectImplementation {
public:
    explicit VD3DBaseObject(VDirectXObject* owner) : VDirectXObjectImplementation(owner) {}

    using VDirectXObjectImplementation::Copy;
    DisplayStatus Clear(VDirectXSurface&, std::uint64_t, const DisplayRect*, bool) override { return kNotOffered; }
    DisplayStatus Copy(VDirectXSurface&, VDirectXSurface&, const DisplayRect*, const DisplayRect*,
                       const CopyOptions&) override {
        return kNotOffered;
    }

    /// For a window that has a swap chain already, this is `ResizeSwapChain`.
    virtual DisplayStatus CreateSwapChain(VD3DSwapChainDesc& /*description*/) { return kNotOffered; }
    virtual DisplayStatus ReleaseSwapChain(HWND /*window*/) { return kNotOffered; }
    /// These two may fill in the fields that the description lacks.
    virtual DisplayStatus ResizeSwapChain(VD3DSwapChainDesc& /*description*/) { return kNotOffered; }
    virtual DisplayStatus SetNoTearing(VD3DSwapChainDesc& /*description*/) { return kNotOffered; }

    /// Null for a window without a swap chain.
    VD3DSwapChainEntry* FindSwapChain(HWND window);
    /// The window's swap chain as the kind that the derived object makes, or null.
    template <typename SwapChain>
    SwapChain* FindSwapChainAs(HWND window) {
        const VD3DSwapChainEntry* entry = FindSwapChain(window);
        return entry ? static_cast<SwapChain*>(entry->swapChain.Get()) : nullptr;
    }

protected:
    /// The status of an object whose device could not be made for this reason.
    static DisplayStatus ConstructionFailure(DisplayStatus reason) {
        return reason == DisplayStatus::Failed ? DisplayStatus::CreationFailed : reason;
    }

    /// What `ResizeSwapChain` answers for a window that is not in the table.
    static DisplayStatus MissingSwapChainStatus(HWND window, HMONITOR ownMonitor, DWORD monitorFromWindowFlags);

    /// Asks the host to reset or release its device for the owner's adapter, and returns the host's answer. Without an
    /// owner or an adapter the host is not asked.
    std::optional<std::int64_t> RequestOfHost(std::int64_t controlType) const;

    /// Enters a swap chain made for the description's window, with the interval that it presents at.
    void AddSwapChain(const VD3DSwapChainDesc& description, ComPtr<IUnknown> swapChain, std::uint64_t interval);

    /// Erasing an entry releases its swap chain. A derived destructor empties the table while its device still lives.
    std::map<HWND, VD3DSwapChainEntry> swapChains_;

private:
    static constexpr DisplayStatus kNotOffered = DisplayStatus::NotAvailable;
};
