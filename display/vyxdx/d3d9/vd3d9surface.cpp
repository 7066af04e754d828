#include "display/vyxdx/d3d9/vd3d9surface.h"

#include "display/vyxdx/d3d9/d3d9format.h"
#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/hostcolor.h"
#include "display/vyxdx/head/vdirectxobject.h"
#include "display/vyxdx/head/vdirectxsurface.h"

#include <algorithm>

namespace {

constexpr DWORD kProbeLock = D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE;
constexpr DWORD kUpdateLock = D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK;
/// The upload copy holds one float for each channel of a texel.
constexpr UINT kUploadTexelsPerPixel = 4;

constexpr bool IsPackedYuvFormat(D3DFORMAT format) {
    return format == D3DFMT_YUY2 || format == D3DFMT_UYVY;
}

/// Direct3D cannot render into packed YUV textures.
constexpr DWORD MainUsage(D3DFORMAT format) {
    return IsPackedYuvFormat(format) ? 0 : D3DUSAGE_RENDERTARGET;
}

constexpr ResultMapping kClearResults[] = {
    {D3DERR_DEVICELOST, DisplayStatus::Lost},
    {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
};

/// The layouts that a colour fill serves.
constexpr SurfaceAttribute kClearableLayouts[] = {V_BGR32, V_MONO8, V_BGR24, V_RGB15, V_RGB16, V_MONO16};

/// What a colour fill writes for a host colour: RGB values and grey levels become opaque colours, which Direct3D turns
/// into the surface's format. 16-bit grey takes the value as it is.
std::optional<D3DCOLOR> ClearValue(SurfaceAttribute layout, std::uint64_t color) {
    if (std::ranges::find(kClearableLayouts, layout) == std::end(kClearableLayouts))
        return std::nullopt;
    constexpr std::uint64_t kLowByte = 0xFF;
    constexpr std::uint64_t kLowWord = 0xFFFF;
    if (layout == V_MONO16)
        return static_cast<D3DCOLOR>(color & (HostColor::IsRgb(color) ? kLowByte : kLowWord));
    const HostColor host = HostColor::FromValue(color);
    return D3DCOLOR_XRGB(host.red, host.green, host.blue);
}

bool IsDynamicDefault(const D3DSURFACE_DESC& description) {
    return description.Usage == D3DUSAGE_DYNAMIC;
}

} // namespace

VD3D9Surface::VD3D9Surface(VDirectXSurface* owner, VD3D9Object* object, const SurfaceRequest& request)
    : VD3DBaseSurface(owner, object) {
    TracedCall trace("VD3D9Surface::VD3D9Surface");
    realFormatSetting_ = DirectXConfig::GetControl(SettingsSection::Display, L"DirureRAUseRealDXFormatWithoutGPU", 1);
    // Anything but the default is worth a trace.
    if (realFormatSetting_ != 1)
        trace.Value(realFormatSetting_);
    const bool hasObject = object && object->IsValid();
    const DisplayStatus status = hasObject ? ConstructSurface(request) : DisplayStatus::NoDisplayObject;
    // The class is final, so this release is its own one.
    if (Failed(status) || !IsValid()) {
        Release();
        Valid(false);
    }
    SetStatus(trace.Exit(status));
}

VD3D9Surface::VD3D9Surface(VDirectXSurface* owner, VD3D9Surface* parent, const SubSurfaceArea& area)
    : VD3DBaseSurface(owner, parent, area.x, area.y) {
    const TracedCall trace("VD3D9Surface::VD3D9Surface");
    if (Failed(GetStatus()))
        return;
    slots_ = parent->slots_;
    description_ = parent->description_;
    realFormatSetting_ = parent->realFormatSetting_;
    description_.Width = static_cast<UINT>(area.width);
    description_.Height = static_cast<UINT>(area.height);
    MarkReady(DirectXVersion::Direct3D9);
}

VD3D9Surface::~VD3D9Surface() {
    const TracedCall trace("VD3D9Surface::~VD3D9Surface");
    VD3D9Surface::Release();
}

VD3D9Surface* VD3D9Surface::Of(const VDirectXSurface& front, const VD3D9Object& object) {
    VDirectXSurfaceImplementation* surface = front.GetSurfaceImplementation();
    return surface && surface->GetDisplayObject() == &object ? static_cast<VD3D9Surface*>(surface) : nullptr;
}

void VD3D9Surface::Release() {
    const TracedCall trace("VD3D9Surface::Release");
    // The resources belong to the root; a sub-surface only lets go of them.
    if (slots_ && !GetParent()) {
        for (VD3D9ResourceSlot* slot : {&slots_->main, &slots_->intermediate, &slots_->renderTarget, &slots_->lockable,
                                        &slots_->upload, &slots_->mp})
            slot->Release();
    }
    VD3DBaseSurface::Release();
    slots_.reset();
    description_ = {};
}

DisplayStatus VD3D9Surface::ConstructSurface(const SurfaceRequest& request) {
    TracedCall trace("VD3D9Surface::ConstructSurface");
    const SurfaceAttribute attribute = request.attribute;
    if ((attribute & V_NON_PAGED) && !(attribute & V_VIDEO_MEMORY))
        return trace.Exit(DisplayStatus::UnsupportedAttribute);

    D3D9FormatChoice choice;
    DisplayStatus status = SelectD3D9Format(request.dataType, attribute, AreNativeFormatsAllowed(attribute), choice);
    if (Failed(status))
        return trace.Exit(status);
    SetPackedMono(choice.packedMono);
    SetPackedYUV(choice.packedYuv);

    slots_ = std::make_shared<Slots>();
    if (attribute & V_IMAGE)
        status = CreateImageResources(request, choice.format);
    else if (attribute & V_PLANAR)
        status = CreateArrayResources(request, choice.format);
    else
        status = DisplayStatus::UnsupportedAttribute;
    return trace.Exit(Failed(status) ? status : InitSurfaceInfo(attribute));
}

bool VD3D9Surface::AreNativeFormatsAllowed(SurfaceAttribute attribute) const {
    const VDirectXObject* front = Device().GetOwner();
    const VDirectXCapsImplementation* caps = front ? front->GetCaps().GetCapsImplementation() : nullptr;
    if (!caps)
        return false;
    const AdapterIdentity identity = {caps->GetVendorId(), caps->GetDeviceId(), caps->GetSubSysId()};
    return identity.IsBoardAdapter() && realFormatSetting_ != 0 && !(attribute & V_NO_NATIVE_FORMAT);
}

DisplayStatus VD3D9Surface::CreateImageResources(const SurfaceRequest& request, D3DFORMAT format) {
    const SurfaceAttribute attribute = request.attribute;
    const auto width = static_cast<UINT>(request.width);
    const auto height = static_cast<UINT>(request.height);
    Slots& slots = *slots_;

    if (HasAll(attribute, V_VIDEO_MEMORY | V_BOARD_VIDEO_MEMORY)) {
        slots.main.useAsTexture = slots.main.useAsRenderTarget = true;
        MarkSpareCopies(false);
        return CreateTextureAndSurface({width, height, D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT});
    }
    if (attribute & V_OFFSCREEN_PLAIN) {
        slots.main.useAsRenderTarget = true;
        const D3DPOOL pool = attribute & V_HOST_MEMORY ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT;
        return CreateOffscreenPlainSurface({width, height, 0, format, pool});
    }
    if (!(attribute & V_VIDEO_MEMORY)) {
        slots.main.useAsTexture = slots.main.useAsRenderTarget = true;
        return CreateTextureAndSurface({width, height, 0, format, D3DPOOL_SYSTEMMEM});
    }

    slots.main.useAsTexture = slots.main.useAsRenderTarget = true;
    MarkSpareCopies(false);
    const DisplayStatus status = CreateTextureAndSurface({width, height, MainUsage(format), format, D3DPOOL_DEFAULT});
    if (Failed(status))
        return status;
    if (attribute & V_NON_PAGED) {
        slots.renderTarget.useAsRenderTarget = true;
        return CreateSurfaceRT({width, height, 0, format, D3DPOOL_DEFAULT});
    }
    // Without the lockable copy the host cannot reach the pixels, which the surface then tells.
    slots.lockable.useAsTexture = slots.lockable.useAsRenderTarget = true;
    CreateTextureIn(slots.lockable, {width, height, 0, format, D3DPOOL_SYSTEMMEM});
    return DisplayStatus::Ok;
}

DisplayStatus VD3D9Surface::CreateArrayResources(const SurfaceRequest& request, D3DFORMAT format) {
    const auto width = static_cast<UINT>(request.width);
    const auto height = static_cast<UINT>(request.height);
    Slots& slots = *slots_;
    slots.main.useAsTexture = slots.main.useAsRenderTarget = true;
    if (request.attribute & V_HOST_MEMORY)
        return CreateTextureAndSurface({width, height, 0, format, D3DPOOL_SYSTEMMEM});

    MarkSpareCopies(true);
    const DisplayStatus status =
        CreateTextureAndSurface({width, height, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT});
    if (Failed(status))
        return status;
    slots.lockable.useAsTexture = slots.lockable.useAsRenderTarget = true;
    CreateTextureIn(slots.lockable, {width, height, 0, format, D3DPOOL_SYSTEMMEM});
    return DisplayStatus::Ok;
}

/// An array has no copy of four-channel floats.
void VD3D9Surface::MarkSpareCopies(bool withoutMp) {
    for (VD3D9ResourceSlot* slot : {&slots_->intermediate, &slots_->upload, &slots_->mp}) {
        if (slot == &slots_->mp && withoutMp)
            continue;
        slot->useAsTexture = slot->useAsRenderTarget = true;
    }
}

DisplayStatus VD3D9Surface::CreateTextureIn(VD3D9ResourceSlot& slot, const Making& making) {
    TracedCall trace("VD3D9Surface::CreateTextureIn");
    slot.lost = false;
    const DisplayStatus status = Device().CreateTexture(making.width, making.height, making.usage, making.format,
                                                        making.pool, slot.texture.ReleaseAndGetAddressOf());
    if (Failed(status))
        return trace.Exit(status);
    const HRESULT result = slot.texture->GetSurfaceLevel(0, slot.surface.ReleaseAndGetAddressOf());
    return trace.Exit(trace.Failed(result) || !slot.surface ? DisplayStatus::Failed : DisplayStatus::Ok);
}

DisplayStatus VD3D9Surface::CreateTextureAndSurface(const Making& making) {
    VD3D9ResourceSlot& main = slots_->main;
    if (main.useAsTexture)
        return CreateTextureIn(main, making);
    if (!main.useAsRenderTarget)
        return DisplayStatus::Ok;
    main.lost = false;
    const DisplayStatus status =
        Device().CreateRenderTarget(making.width, making.height, making.format, main.surface.ReleaseAndGetAddressOf());
    return Failed(status) ? DisplayStatus::Failed : DisplayStatus::Ok;
}

DisplayStatus VD3D9Surface::CreateOffscreenPlainSurface(const Making& making) {
    VD3D9ResourceSlot& main = slots_->main;
    main.lost = false;
    const DisplayStatus status = Device().CreateOffscreenPlainSurface(
        making.width, making.height, making.format, making.pool, main.surface.ReleaseAndGetAddressOf(), nullptr);
    return Failed(status) ? DisplayStatus::Failed : DisplayStatus::Ok;
}

DisplayStatus VD3D9Surface::CreateSurfaceRT(const Making& making) {
    VD3D9ResourceSlot& renderTarget = slots_->renderTarget;
    renderTarget.lost = false;
    const DisplayStatus status = Device().CreateRenderTarget(making.width, making.height, making.format,
                                                             renderTarget.surface.ReleaseAndGetAddressOf());
    return Failed(status) ? DisplayStatus::Failed : DisplayStatus::Ok;
}

DisplayStatus VD3D9Surface::InitSurfaceInfo(SurfaceAttribute attribute) {
    TracedCall trace("VD3D9Surface::InitSurfaceInfo");
    if ((attribute & V_VIDEO_MEMORY) && DirectXConfig::Instance()->videoSurfacesMappable)
        SetUnmapOnUnlock(true);
    IDirect3DSurface9* main = slots_->main.surface.Get();
    if (!main || trace.Failed(main->GetDesc(&description_)))
        return trace.Exit(DisplayStatus::CreationFailed);
    bitsPerPixel_ = D3DFormatBitsPerPixel(description_.Format);

    SurfaceAttribute format = 0;
    const DisplayStatus status = GetD3D9VyxFormat(description_, IsPackedMono(), IsPackedYUV(), attribute, format);
    SetFormat(format | (attribute & V_NON_PAGED));
    if (Failed(status))
        return trace.Exit(status);
    if (IsHostAccessible()) {
        if (const auto probed = ProbePitch(); Failed(probed))
            return trace.Exit(probed);
    }
    MarkReady(DirectXVersion::Direct3D9);
    return trace.Exit(DisplayStatus::Ok);
}

/// Only a lock tells the pitch.
DisplayStatus VD3D9Surface::ProbePitch() {
    TracedCall trace("VD3D9Surface::ProbePitch", trace_category::kDevice);
    IDirect3DSurface9* host = HostCopy()->surface.Get();
    D3DLOCKED_RECT locked{};
    if (trace.Failed(host->LockRect(&locked, nullptr, kProbeLock)))
        return trace.Exit(DisplayStatus::LockFailed);
    if (locked.Pitch == 0 || !locked.pBits) {
        trace.Failed(host->UnlockRect());
        return trace.Exit(DisplayStatus::CreationFailed);
    }
    SetLockCount(true, INFINITE);
    pitch_ = locked.Pitch;
    const HRESULT unlocked = host->UnlockRect();
    SetLockCount(false, INFINITE);
    return trace.Exit(trace.Failed(unlocked) ? DisplayStatus::UnlockFailed : DisplayStatus::Ok);
}

DisplayStatus VD3D9Surface::ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    TracedCall trace("VD3D9Surface::ChildMove");
    const DisplayStatus status = VD3DBaseSurface::ChildMove(x, y, width, height);
    // A refused move keeps the surface where and as large as it was.
    if (!Failed(status)) {
        description_.Width = static_cast<UINT>(width);
        description_.Height = static_cast<UINT>(height);
    }
    return trace.Exit(status);
}

bool VD3D9Surface::IsHostAccessible() const {
    if (!slots_)
        return false;
    const VD3D9ResourceSlot& main = slots_->main;
    const bool mainLockable = main.surface && (description_.Pool == D3DPOOL_SYSTEMMEM || !main.texture);
    return mainLockable || slots_->lockable.surface || slots_->renderTarget.surface || IsDynamicDefault(description_);
}

VD3D9ResourceSlot* VD3D9Surface::HostCopy() const {
    if (!slots_)
        return nullptr;
    for (VD3D9ResourceSlot* slot : {&slots_->lockable, &slots_->renderTarget, &slots_->main}) {
        if (slot->surface)
            return slot;
    }
    return nullptr;
}

DisplayStatus VD3D9Surface::MissingCopyStatus(DisplayStatus otherwise) {
    return IsLost() ? DisplayStatus::Lost : otherwise;
}

DisplayStatus VD3D9Surface::CopyStatus(HRESULT result) const {
    return result == D3DERR_DEVICELOST ? DisplayStatus::Lost : DisplayStatus::Failed;
}

bool VD3D9Surface::IsFormatSupported(D3DFORMAT format, DWORD usage) const {
    TracedCall trace("VD3D9Surface::IsFormatSupported");
    const VDirectXObject* front = Device().GetOwner();
    const auto adapter = static_cast<UINT>(front ? Device().GetAdapter() : 0);
    const HRESULT result = Device().GetBase().GetDirect3D()->CheckDeviceFormat(
        adapter, D3DDEVTYPE_HAL, Device().GetDisplayFormat(), usage, D3DRTYPE_TEXTURE, format);
    return trace.Exit(!trace.Failed(result));
}

bool VD3D9Surface::IsLost() {
    TracedCall trace("VD3D9Surface::IsLost", trace_category::kDevice);
    IDirect3DDevice9* device = GetDisplayObject() ? Device().GetDevice() : nullptr;
    if (device) {
        const HRESULT result = device->TestCooperativeLevel();
        if (result == D3DERR_DEVICELOST || result == D3DERR_DEVICENOTRESET)
            return trace.Exit(true);
    }
    if (!slots_)
        return trace.Exit(false);
    const bool slotLost = slots_->main.lost || slots_->upload.lost || slots_->mp.lost || slots_->renderTarget.lost;
    return trace.Exit(slotLost);
}

DisplayStatus VD3D9Surface::ReleaseVideoMemResources() {
    TracedCall trace("VD3D9Surface::ReleaseVideoMemResources", trace_category::kDevice);
    if (!slots_ || IsSubSurface())
        return trace.Exit(DisplayStatus::Ok);
    const bool mainInVideoMemory = Root().description_.Pool == D3DPOOL_DEFAULT;
    for (VD3D9ResourceSlot* slot :
         {&slots_->main, &slots_->intermediate, &slots_->renderTarget, &slots_->upload, &slots_->mp}) {
        if ((slot == &slots_->main && !mainInVideoMemory) || !slot->surface)
            continue;
        slot->Release();
        slot->lost = true;
        slot->contentValid = false;
    }
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VD3D9Surface::Restore() {
    TracedCall trace("VD3D9Surface::Restore", trace_category::kDevice);
    if (!slots_)
        return trace.Exit(DisplayStatus::Ok);
    // The resources have the size of the whole tree.
    const D3DSURFACE_DESC& root = Root().description_;
    const Making making = {root.Width, root.Height, root.Usage, root.Format, root.Pool};
    DisplayStatus status = DisplayStatus::Ok;
    VD3D9ResourceSlot& main = slots_->main;
    if (main.lost && !main.surface && main.useAsRenderTarget)
        status = main.useAsTexture ? CreateTextureAndSurface(making) : CreateOffscreenPlainSurface(making);
    if (!Failed(status) && slots_->intermediate.lost && !slots_->intermediate.texture &&
        slots_->intermediate.useAsTexture)
        status = CreateTextureIn(slots_->intermediate, making);
    VD3D9ResourceSlot& renderTarget = slots_->renderTarget;
    if (!Failed(status) && renderTarget.lost && !renderTarget.surface && renderTarget.useAsRenderTarget)
        status = CreateSurfaceRT(making);
    if (!Failed(status))
        status = RestoreSpareCopies(making);
    return trace.Exit(status);
}

DisplayStatus VD3D9Surface::RestoreSpareCopies(const Making& making) {
    if (slots_->upload.lost && !slots_->upload.texture) {
        const Making upload = {kUploadTexelsPerPixel * making.width, making.height, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
                               D3DPOOL_DEFAULT};
        if (const auto status = CreateTextureIn(slots_->upload, upload); Failed(status))
            return status;
    }
    if (slots_->mp.lost && !slots_->mp.texture) {
        const Making mp = {making.width, making.height, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT};
        return CreateTextureIn(slots_->mp, mp);
    }
    return DisplayStatus::Ok;
}

DisplayStatus VD3D9Surface::Update() {
    TracedCall trace("VD3D9Surface::Update", trace_category::kDevice);
    const VD3D9ResourceSlot* host = HostCopy();
    if (!host)
        return trace.Exit(DisplayStatus::Failed);
    D3DLOCKED_RECT locked{};
    HRESULT result = host->surface->LockRect(&locked, nullptr, kUpdateLock);
    if (SUCCEEDED(result))
        result = host->surface->UnlockRect();
    if (trace.Failed(result))
        return trace.Exit(result == D3DERR_INVALIDCALL ? DisplayStatus::InvalidArgument : DisplayStatus::Failed);
    return trace.Exit(DisplayStatus::Ok);
}

bool VD3D9Surface::IsReadWriteLock(LockKind kind) const {
    return VD3DBaseSurface::IsReadWriteLock(kind) || kind == LockKind::RenderTarget ||
           kind == LockKind::MappedRenderTarget;
}

DisplayStatus VD3D9Surface::LockDxSurface(HostId buffer, LockKind kind, LockLevel level) {
    TracedCall trace("VD3D9Surface::LockDxSurface", trace_category::kLockProtocol);
    DisplayStatus status = DisplayStatus::Ok;
    switch (kind) {
    case LockKind::Host:
        status = UpdateHostSurface(level);
        break;
    case LockKind::Gpu:
        return trace.Exit(UpdateGPUSurface(level, false));
    case LockKind::RenderTarget:
        return trace.Exit(UpdateRTSurface(level));
    case LockKind::MappedRenderTarget:
        if (GetD3DTexture() && !GetRTSurface())
            return trace.Exit(DisplayStatus::LockFailed);
        status = UpdateRTSurface(level);
        break;
    default:
        return trace.Exit(DisplayStatus::Ok);
    }
    return trace.Exit(Failed(status) ? status : MapSurfaceToBuffer(buffer, lock_flag::ForLevel(level)));
}

DisplayStatus VD3D9Surface::UnlockDxSurface(HostId buffer, LockKind kind, LockLevel level) {
    TracedCall trace("VD3D9Surface::UnlockDxSurface", trace_category::kLockProtocol);
    const DisplayStatus status = UnmapSurfaceFromBuffer(buffer);
    if (!Failed(status) && kind == LockKind::MappedRenderTarget)
        return trace.Exit(UpdateGPUSurface(level, true));
    return trace.Exit(status);
}

DisplayStatus VD3D9Surface::MapSurfaceToBuffer(HostId buffer, std::uint64_t flags) {
    TracedCall trace("VD3D9Surface::MapSurfaceToBuffer", trace_category::kDevice);
    std::unique_lock lock(ElementLock());
    const VD3D9ResourceSlot* host = HostCopy();
    if (!host)
        return trace.Exit(MissingCopyStatus(DisplayStatus::LockFailed));
    D3DLOCKED_RECT locked{};
    const DWORD lockFlags = flags & lock_flag::kReadOnly ? D3DLOCK_READONLY : 0;
    if (trace.Failed(host->surface->LockRect(&locked, nullptr, lockFlags)))
        return trace.Exit(DisplayStatus::LockFailed);
    trace.Value(locked.pBits);
    trace.Value(locked.Pitch);
    if (pitch_ == 0 || !locked.pBits) {
        host->surface->UnlockRect();
        return trace.Exit(DisplayStatus::CreationFailed);
    }
    // The resources were made anew with another pitch: what the host knows of the surface no longer holds.
    if (locked.Pitch != pitch_)
        return trace.Exit(DisplayStatus::Lost);

    SetSurfaceAddress(reinterpret_cast<std::uintptr_t>(locked.pBits));
    if (description_.Pool == D3DPOOL_DEFAULT)
        SetPhysicalAddress(HostInquireValue(GetSurfaceAddress()));
    lock.unlock();

    AnnounceAddresses(buffer);
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VD3D9Surface::UnmapSurfaceFromBuffer(HostId buffer) {
    TracedCall trace("VD3D9Surface::UnmapSurfaceFromBuffer", trace_category::kDevice);
    WithdrawAddresses(buffer);
    const std::lock_guard lock(ElementLock());
    const VD3D9ResourceSlot* host = HostCopy();
    if (!host)
        return trace.Exit(MissingCopyStatus(DisplayStatus::UnlockFailed));
    return trace.Exit(trace.Failed(host->surface->UnlockRect()) ? DisplayStatus::UnlockFailed : DisplayStatus::Ok);
}

HRESULT VD3D9Surface::CopySlot(const VD3D9ResourceSlot& from, const VD3D9ResourceSlot& to) {
    IDirect3DSurface9* const source = from.surface.Get();
    IDirect3DSurface9* const destination = to.surface.Get();
    // The lockable copy lies in host memory, which StretchRect does not reach.
    if (&to == &slots_->lockable)
        return Device().GetRenderTargetData(source, destination);
    if (&from == &slots_->lockable)
        return Device().UpdateSurface(source, nullptr, destination, nullptr);
    return Device().StretchRect(source, nullptr, destination, nullptr, D3DTEXF_NONE);
}

DisplayStatus VD3D9Surface::UpdateHostSurface(LockLevel level) {
    TracedCall trace("VD3D9Surface::UpdateHostSurface", trace_category::kDevice);
    VD3D9ResourceSlot* host = HostCopy();
    if (!host)
        return trace.Exit(MissingCopyStatus(DisplayStatus::Failed));
    level = RefreshLevel(level);
    VD3D9ResourceSlot& main = slots_->main;
    if (Reads(level) && !host->contentValid && host != &main && main.contentValid) {
        const HRESULT result = CopySlot(main, *host);
        if (FAILED(result))
            return trace.Exit(CopyStatus(result));
    }
    host->contentValid = true;
    if (Writes(level) && host != &main)
        main.contentValid = false;
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VD3D9Surface::UpdateGPUSurface(LockLevel level, bool forced) {
    TracedCall trace("VD3D9Surface::UpdateGPUSurface", trace_category::kDevice);
    VD3D9ResourceSlot* source = HostCopy();
    if (!source)
        return trace.Exit(MissingCopyStatus(DisplayStatus::Failed));
    level = RefreshLevel(level);
    VD3D9ResourceSlot& main = slots_->main;
    if ((Reads(level) || forced) && !main.contentValid && source != &main && source->contentValid) {
        const HRESULT result = CopySlot(*source, main);
        if (FAILED(result))
            return trace.Exit(CopyStatus(result));
    }
    main.contentValid = true;
    if (Writes(level) && !forced && source != &main)
        source->contentValid = false;
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VD3D9Surface::UpdateRTSurface(LockLevel level) {
    TracedCall trace("VD3D9Surface::UpdateRTSurface", trace_category::kDevice);
    VD3D9ResourceSlot* target = HostCopy();
    if (!target)
        return trace.Exit(MissingCopyStatus(DisplayStatus::Failed));
    level = RefreshLevel(level);
    VD3D9ResourceSlot& main = slots_->main;
    VD3D9ResourceSlot& renderTarget = slots_->renderTarget;
    if (!Reads(level)) {
        renderTarget.contentValid = true;
    } else if (target == &renderTarget && !renderTarget.contentValid) {
        if (main.contentValid) {
            const HRESULT result = CopySlot(main, renderTarget);
            if (FAILED(result))
                return trace.Exit(CopyStatus(result));
        }
        renderTarget.contentValid = true;
    } else if (target == &main) {
        main.contentValid = true;
    }
    if (Writes(level) && target != &main)
        main.contentValid = false;
    return trace.Exit(DisplayStatus::Ok);
}

std::optional<std::optional<RECT>> VD3D9Surface::PlaceClearRect(const DisplayRect* rect) const {
    if (!rect) {
        // A sub-surface is cleared, not the tree around it.
        if (!IsSubSurface())
            return std::optional<RECT>{};
        return DisplayRect::At(GetPositionX(), GetPositionY(), GetSizeX(), GetSizeY()).ToRect();
    }
    const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < GetSizeX() && rect->top < GetSizeY() &&
                        rect->right <= GetSizeX() && rect->bottom <= GetSizeY();
    if (!inside)
        return std::nullopt;
    return rect->MovedBy(GetPositionX(), GetPositionY()).ToRect();
}

DisplayStatus VD3D9Surface::Clear(std::uint64_t color, const DisplayRect* rect, bool asynchronous) {
    TracedCall trace("VD3D9Surface::Clear", trace_category::kDevice);
    trace.Value(color);
    trace.Rectangle(rect);
    trace.Value(asynchronous);
    auto place = PlaceClearRect(rect);
    if (!place)
        return trace.Exit(DisplayStatus::BadParameter2);

    const SurfaceAttribute layout = LayoutOf(GetFormat());
    const std::optional<D3DCOLOR> value = ClearValue(layout, color);
    if (!value)
        return trace.Exit(DisplayStatus::NotAvailable);
    if (description_.Pool != D3DPOOL_DEFAULT) {
        TraceDisplayError("Clearing surface in D3DPOOL_SYSTEMMEM is not implemented yet.");
        return trace.Exit(DisplayStatus::NotAvailable);
    }
    IDirect3DDevice9* device = Device().GetDevice();
    if (!device)
        return trace.Exit(DisplayStatus::NoDisplayObject);
    const HRESULT result = device->ColorFill(GetD3DSurface(), PointerOrNull(*place), *value);
    return trace.Exit(CallStatus(trace, result, kClearResults));
}
