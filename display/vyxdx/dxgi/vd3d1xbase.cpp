/*
 * Loads a Direct3D run-time library together with a DXGI factory, and finds adapters and outputs
 * by position. The queries go through Find, which enumerates afresh on each call. Host application
 * flags are raised around mode matching and, for one vendor, around device creation.
 */
#include "display/vyxdx/dxgi/vd3d1xbase.h"

#include "host/calls.h"
#include "host/constants_application.h"
#include "host/constants_common.h"

namespace {

/// The host must be told while a device is being created on this vendor's adapters.
constexpr UINT kVendor10DE = 0x10DE;

/// Raises one of the host's application flags until the end of the scope.
class HostFlagScope {
public:
    // Remembers the complete flags, and the destructor writes that value back, so scopes have to
    // end in the reverse order of their start.
    explicit HostFlagScope(std::int64_t flag) : before_(HostAppInquireEx(V_DEFAULT, V_APP_FLAGS, nullptr)) {
        HostAppControl(V_DEFAULT, V_APP_FLAGS, before_ | flag);
    }
    // A copy would write the old flags back a second time.
    HostFlagScope(const HostFlagScope&) = delete;
    HostFlagScope& operator=(const HostFlagScope&) = delete;
    ~HostFlagScope() { HostAppControl(V_DEFAULT, V_APP_FLAGS, before_); }

private:
    const std::int64_t before_;
};

// The open mode also leaves the format unknown, which DXGI accepts only together with a device.
HRESULT FindPresentMode(IDXGIOutput& output, IUnknown* device, DXGI_MODE_DESC& mode) {
    // What is left open is taken from the present mode.
    const DXGI_MODE_DESC anyMode{};
    const HostFlagScope flag(V_APP_FLAG_16);
    return output.FindClosestMatchingMode(&anyMode, &mode, device);
}

} // namespace

VD3D1xBase::VD3D1xBase(const wchar_t* library, const TraceNames& names) : names_(names) {
    TracedCall trace(names_.constructor);
    library_.reset(LoadLibraryW(library));
    // Without the library the factory stays empty, which GetStatus reports as LibraryNotLoaded.
    if (library_)
        factory_.emplace();
    trace.Exit(GetStatus());
}

VD3D1xBase::~VD3D1xBase() {
    const TracedCall trace(names_.destructor);
}

// With two outputs on the first adapter, none on a DXGI 1.1 second and one on a third, positions 0
// and 1 are the first adapter's, 2 is the second adapter and 3 is the third's output.
VD3D1xBase::Place VD3D1xBase::Find(std::int64_t position) const {
    Place place;
    std::int64_t reached = 0;
    for (UINT index = 0; factory_ && !Failed(factory_->EnumAdapters(index, &place.adapter)); ++index) {
        UINT outputs = 0;
        for (; !Failed(place.adapter->EnumOutputs(outputs, place.output)); ++outputs) {
            if (reached++ == position)
                return place;
        }
        // The count goes up only if the tests before it hold, so an older adapter without outputs
        // takes no position.
        if (outputs == 0 && place.adapter->IsDxgi11() && reached++ == position)
            return place;
    }
    return {};
}

HRESULT VD3D1xBase::WithCreationFlags(const VDXGIAdapter& adapter, const std::function<HRESULT()>& create) {
    DXGI_ADAPTER_DESC description{};
    adapter.GetDesc(description);
    // Declared outside the condition so that the flag stays raised until `create` has returned.
    std::optional<HostFlagScope> flag;
    if (description.VendorId == kVendor10DE)
        flag.emplace(V_APP_FLAG_4);
    return create();
}

DisplayStatus VD3D1xBase::GetAdapterDescription(std::int64_t position, DXGI_ADAPTER_DESC& description) const {
    TracedCall trace(names_.getAdapterDescription);
    const auto adapter = FindAdapter(position);
    return trace.Exit(adapter ? CallStatus(trace, adapter->GetDesc(description)) : DisplayStatus::Failed);
}

DisplayStatus VD3D1xBase::GetOutputInformations(std::int64_t position, IUnknown* device, DXGI_OUTPUT_DESC& description,
                                                DXGI_MODE_DESC& mode) const {
    TracedCall trace(names_.getOutputInformations);
    const Place place = Find(position);
    if (!place.adapter)
        return trace.Exit(DisplayStatus::Failed);
    if (!place.output) {
        description = {};
        mode = {};
        return trace.Exit(DisplayStatus::Ok);
    }
    if (trace.Failed(place.output->GetDesc(&description)))
        return trace.Exit(DisplayStatus::Failed);
    return trace.Exit(CallStatus(trace, FindPresentMode(*place.output.Get(), device, mode)));
}
