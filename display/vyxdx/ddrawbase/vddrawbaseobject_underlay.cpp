/*
 * Finds out which pixel formats the adapter can show in an underlay, by creating trial surfaces
 * and noting which ones succeed. ComputeUnderlayFormats drives the search: it reads the settings,
 * tries the ordinary formats, and then derives the live video formats from them. The results are
 * kept as bit masks in the object, one bit for each row of the format table. A last check tries a
 * planar monochrome surface in the same way.
 */
#include "display/vyxdx/ddrawbase/vddrawbaseobject.h"

#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"
#include "display/vyxdx/head/directxconfig.h"
#include "host/constants_common.h"

namespace {

using namespace underlay_format;
using trace_category::kDevice;

struct UnderlayFormat {
    std::uint64_t bit;
    SurfaceAttribute pixels;
};

constexpr UnderlayFormat kUnderlayFormats[] = {
    {kArgb8888, V_PACKED | V_BGR32},    {kMono8, V_PLANAR | V_MONO8},  {kYuy2, V_PACKED | V_YUV16_YUYV},
    {kUyvy, V_PACKED | V_YUV16_UYVY},   {kRgb565, V_PACKED | V_RGB16}, {kRgb555, V_PACKED | V_RGB15},
    {kArgb2101010, V_PACKED | V_BGR30},
};

// Bits without a row in the table do no harm, because TryUnderlayFormats walks the table and looks
// only at the bits named there.
constexpr std::uint64_t kAllFormats = ~std::uint64_t{0};
constexpr std::uint64_t kFirstGroupLiveFormats = kArgb8888 | kArgb2101010 | kRgb565 | kRgb555;
constexpr SurfaceAttribute kInVideoMemory = V_DIRECTX | V_VIDEO_MEMORY;

constexpr std::int64_t kTrialWidth = 640;
constexpr std::int64_t kTrialHeight = 480;

} // namespace

bool VDDrawBaseObject::CanCreateSurface(std::int64_t width, std::int64_t height, SurfaceAttribute attribute) {
    // The trial surface is a temporary without an owner. It is destroyed before the function
    // returns, so one trial does not take video memory from the next.
    return VDDrawBaseSurface(nullptr, this, SurfaceRequest{width, height, 0, attribute}).IsValid();
}

DisplayStatus VDDrawBaseObject::TryUnderlaySurface(SurfaceAttribute attribute) {
    TracedCall trace("VDDrawBaseObject::TryUnderlaySurface", kDevice);
    trace.Value(attribute, TraceType::Attribute);
    // Two sizes tell a missing format from a shortage of memory. If 640 x 480 fails but 4 x 4
    // works, the format is reported as supported, with a warning.
    if (CanCreateSurface(kTrialWidth, kTrialHeight, attribute))
        return trace.Exit(DisplayStatus::Ok);
    // The allocation refuses any underlay below this size, so a smaller trial would never find a format.
    if (!CanCreateSurface(VDDrawBaseSurface::kSmallestUnderlay, VDDrawBaseSurface::kSmallestUnderlay, attribute))
        return trace.Exit(DisplayStatus::CreationFailed);
    TraceDisplayWarning("Allocating an underlay surface with normal size didn't work, you may need more video memory");
    return trace.Exit(DisplayStatus::Ok);
}

std::uint64_t VDDrawBaseObject::TryUnderlayFormats(std::uint64_t candidates, SurfaceAttribute role) {
    std::uint64_t supported = 0;
    for (const auto& format : kUnderlayFormats) {
        if ((candidates & format.bit) && !Failed(TryUnderlaySurface(kInVideoMemory | role | format.pixels)))
            supported |= format.bit;
    }
    return supported;
}

DisplayStatus VDDrawBaseObject::ComputeUnderlayFormats() {
    TracedCall trace("VDDrawBaseObject::ComputeUnderlayFormats", kDevice);
    ClearUnderlayFormats(kAllFormats);
    // An adapter without overlays is not an error: the formats have just been cleared, and the
    // status is Ok.
    if (!(driverCaps_.dwCaps & DDCAPS_OVERLAY) || driverCaps_.dwMaxVisibleOverlays == 0)
        return trace.Exit(DisplayStatus::Ok);

    const auto setting = [](const wchar_t* key, std::int64_t defaultValue) {
        return DirectXConfig::GetControl(SettingsSection::DirectX, key, defaultValue);
    };
    const std::int64_t candidates = setting(L"UnderlayFormatSupported", V_DEFAULT);
    const std::int64_t liveCandidates = setting(L"LiveUnderlayFormatSupported", V_DEFAULT);
    const bool liveOnAnyAdapter = setting(L"UseLiveUndOnNoneBrevanVga", 0) != 0;

    // This has to come before the live formats, which start from underlayFormats_. A configured
    // mask only chooses what to try: a format in it still has to pass its trial, and a mask of 0
    // leaves no formats.
    underlayFormats_ = TryUnderlayFormats(candidates == V_DEFAULT ? kAllFormats : candidates, V_UNDERLAY);
    liveUnderlayFormats_ = ComputeLiveUnderlayFormats(liveCandidates, liveOnAnyAdapter);
    trace.Value(underlayFormats_, TraceType::Flags);
    trace.Value(liveUnderlayFormats_, TraceType::Flags);
    return trace.Exit(DisplayStatus::Ok);
}

std::uint64_t VDDrawBaseObject::ComputeLiveUnderlayFormats(std::int64_t setting, bool onAnyAdapter) {
    const AdapterIdentity adapter = GetAdapterIdentity();
    if (!onAnyAdapter && !adapter.IsOwnChip() && !adapter.IsIntelLiveVideoChip())
        return 0;

    // A configured mask replaces the formats found so far and is not limited to them. On a first
    // group chip, kArgb8888 | kYuy2 is then cut down to kArgb8888.
    std::uint64_t candidates = setting == V_DEFAULT ? underlayFormats_ : setting;
    if (adapter.IsFirstGroupChip())
        candidates &= kFirstGroupLiveFormats;
    // What the maker's own chips can do is known without a trial.
    if (adapter.IsOwnChip() && setting == V_DEFAULT)
        return candidates;
    return TryUnderlayFormats(candidates, V_UNDERLAY | V_LIVE_VIDEO);
}

DisplayStatus VDDrawBaseObject::CheckSupportOfVideoMono8() {
    TracedCall trace("VDDrawBaseObject::CheckSupportOfVideoMono8", kDevice);
    // The answer goes into the flag, not the status, which is Ok either way. No underlay is asked
    // for here.
    SetVideoMono8Supported(CanCreateSurface(kTrialWidth, kTrialHeight, kInVideoMemory | V_PLANAR | V_MONO8));
    return trace.Exit(DisplayStatus::Ok);
}
