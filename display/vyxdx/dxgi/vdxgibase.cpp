/*
 * Maps the host's flat display positions onto DXGI adapters and their outputs, and answers queries
 * about them. Each query walks the factory's enumeration again through `Find`, so no position is
 * cached between calls. Host flags are raised only around the two steps that need them, the mode
 * search and device creation.
 */
#include "display/vyxdx/dxgi/vdxgibase.h"

#include "host/calls.h"
#include "host/constants_application.h"
#include "host/constants_common.h"

namespace {

/// The host must be told while a device is being created on this vendor's adapters.
constexpr UINT kVendor10DE = 0x10DE;

/// Raises one of the host's application flags until the end of the scope.
class HostFlagScope {
public:
    // The whole earlier value is written back at the end, so scopes must nest. With flags 0x8 and
    // `flag` 0x10, the host sees 0x18, then 0x8 again.
    explicit HostFlagScope(std::int64_t flag) : before_(HostAppInquireEx(V_DEFAULT, V_APP_FLAGS, nullptr)) {
        HostAppControl(V_DEFAULT, V_APP_FLAGS, before_ | flag);
    }
    HostFlagScope(const HostFlagScope&) = delete;
    HostFlagScope& operator=(const HostFlagScope&) = delete;
    ~HostFlagScope() { HostAppControl(V_DEFAULT, V_APP_FLAGS, before_); }

private:
    const std::int64_t before_;
};

HRESULT FindPresentMode(IDXGIOutput& output, IUnknown* device, DXGI_MODE_DESC& mode) {
    // What is left open is taken from the present mode.
    const DXGI_MODE_DESC anyMode{};
    // The format is left open too, and for that DXGI requires a non-null `device`.
    const HostFlagScope flag(V_APP_FLAG_16);
    return output.FindClosestMatchingMode(&anyMode, &mode, device);
}

} // namespace

VDXGIBase::VDXGIBase(const wchar_t* library) {
    TracedCall trace("VDXGIBase::VDXGIBase");
    library_.reset(LoadLibraryW(library));
    if (library_)
        factory_.emplace();
    trace.Exit(GetStatus());
}

VDXGIBase::~VDXGIBase() {
    const TracedCall trace("VDXGIBase::~VDXGIBase");
}

// Outputs are counted across adapters, and a DXGI 1.1 adapter without outputs takes one position
// itself. With two outputs on the first adapter and none on such a second one, position 2 is the
// second adapter. A negative position, one past the end or a missing factory gives an empty place.
VDXGIBase::Place VDXGIBase::Find(std::int64_t position) const {
    Place place;
    std::int64_t reached = 0;
    for (UINT index = 0; factory_ && !Failed(factory_->EnumAdapters(index, &place.adapter)); ++index) {
        UINT outputs = 0;
        for (; !Failed(place.adapter->EnumOutputs(outputs, place.output)); ++outputs) {
            if (reached++ == position)
                return place;
        }
        // The increment must stay last: an older adapter without outputs must not use up a
        // position.
        if (outputs == 0 && place.adapter->IsDxgi11() && reached++ == position)
            return place;
    }
    return {};
}

HRESULT VDXGIBase::WithCreationFlags(const VDXGIAdapter& adapter, const std::function<HRESULT()>& create) {
    DXGI_ADAPTER_DESC description{};
    adapter.GetDesc(description);
    std::optional<HostFlagScope> flag;
    if (description.VendorId == kVendor10DE)
        flag.emplace(V_APP_FLAG_4);
    // `flag` is lowered only after `create` has returned.
    return create();
}

DisplayStatus VDXGIBase::GetAdapterDescription(std::int64_t position, DXGI_ADAPTER_DESC& description) const {
    TracedCall trace("VDXGIBase::GetAdapterDescription");
    const auto adapter = FindAdapter(position);
    return trace.Exit(adapter ? CallStatus(trace, adapter->GetDesc(description)) : DisplayStatus::Failed);
}

DisplayStatus VDXGIBase::GetOutputInformations(std::int64_t position, IUnknown* device, DXGI_OUTPUT_DESC& description,
                                               DXGI_MODE_DESC& mode) const {
    TracedCall trace("VDXGIBase::GetOutputInformations");
    const Place place = Find(position);
    if (!place.adapter)
        return trace.Exit(DisplayStatus::Failed);
    // An adapter without an output counts as success, with both records zeroed.
    if (!place.output) {
        description = {};
        mode = {};
        return trace.Exit(DisplayStatus::Ok);
    }
    if (trace.Failed(place.output->GetDesc(&description)))
        return trace.Exit(DisplayStatus::Failed);
    return trace.Exit(CallStatus(trace, FindPresentMode(*place.output.Get(), device, mode)));
}
