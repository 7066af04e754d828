/*
 * Creates the textures behind a Direct3D 10 or 11 surface and keeps the host's and the GPU's copy
 * of its image in step. Construction picks a DXGI format, fills the slots, reads the description
 * back and maps once to learn the pitch. After that a host lock refreshes the host's copy, maps it
 * and announces its addresses, while a GPU lock merely refreshes. Sub-surfaces hold the same slots
 * as their parent, so the `contentValid` and `mapped` flags describe the whole tree.
 */
#include "display/vyxdx/dxgi/vd3d1xsurface.h"

#include "display/vyxdx/d3d10/d3d10level.h"
#include "display/vyxdx/d3d11/d3d11level.h"
#include "display/vyxdx/dxgi/dxgiresults.h"
#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vdirectxsurface.h"

namespace {

constexpr int kBinaryPixelsPerTexel = 32;
/// A buffer has no pixel layout.
constexpr SurfaceAttribute kBufferFormat = V_DIRECTX | V_IMAGE | V_VIDEO_MEMORY;

/// An image is in host memory unless it asks otherwise; an array is in video memory unless it asks otherwise.
constexpr bool BelongsInVideoMemory(SurfaceAttribute attribute) {
    return attribute & V_IMAGE ? (attribute & V_VIDEO_MEMORY) != 0 : (attribute & V_HOST_MEMORY) == 0;
}

template <typename Level>
constexpr typename Level::MapType MapTypeOf(std::uint64_t flags) {
    // Read-only is tested first and wins if both bits are set; with neither bit the mapping is for
    // reading and writing.
    if (flags & lock_flag::kReadOnly)
        return Level::kMapRead;
    return flags & lock_flag::kWriteOnly ? Level::kMapWrite : Level::kMapReadWrite;
}

} // namespace

template <typename Level>
VD3D1xSurface<Level>::VD3D1xSurface(VDirectXSurface* owner, VD3D1xSurface* parent, const SubSurfaceArea& area)
    : VD3DBaseSurface(owner, parent, area.x, area.y) {
    const TracedCall trace(SurfaceConstructorTraceName<Level>());
    if (Failed(GetStatus()))
        return;
    // Shared, not copied: the sub-surface maps the same textures and sees the same flags as its
    // parent.
    slots_ = parent->slots_;
    packedBinary_ = parent->packedBinary_;
    description_ = parent->description_;
    // The description stays that of the shared texture except for the size, which becomes that of
    // the area.
    SetSize(area.width, area.height);
    MarkReady(Level::kVersion);
}

template <typename Level>
VD3D1xSurface<Level>::~VD3D1xSurface() {
    const TracedCall trace(SurfaceDestructorTraceName<Level>());
    VD3D1xSurface::Release();
}

template <typename Level>
const VD3D1xSurface<Level>* VD3D1xSurface<Level>::Of(const VDirectXSurface& front, const Object& object) {
    const VDirectXSurfaceImplementation* surface = front.GetSurfaceImplementation();
    // The cast relies on the comparison: a surface that belongs to this display object has the
    // same `Level`, which one of another object need not have.
    return surface && surface->GetDisplayObject() == &object ? static_cast<const VD3D1xSurface*>(surface) : nullptr;
}

template <typename Level>
void VD3D1xSurface<Level>::Release() {
    const TracedCall trace((SurfaceTraceName<Level, "Release">()));
    // Sub-surfaces use the same slots, so the root alone, having no parent, releases the
    // resources; a sub-surface just drops its share below. Once `slots_` is null, `FindCopies`
    // finds nothing and mapping answers `NoObject`.
    if (slots_ && !GetParent()) {
        for (Slot* slot : {&slots_->main, &slots_->second, &slots_->staging, &slots_->third, &slots_->fourth,
                           &slots_->buffer, &slots_->stagingBuffer})
            slot->Release();
    }
    VD3DBaseSurface::Release();
    slots_.reset();
    description_ = {};
    packedBinary_ = false;
}

// Runs from the derived constructor because the steps below call virtual methods, among them `Map`
// and `Unmap`, which are still pure while this base is being constructed.
template <typename Level>
void VD3D1xSurface<Level>::Construct(const SurfaceRequest& request) {
    TracedCall trace((SurfaceTraceName<Level, "Construct">()));
    const bool hasObject = GetDisplayObject() && GetDisplayObject()->IsValid();
    const DisplayStatus status = hasObject ? ConstructSurface(request) : DisplayStatus::NoDisplayObject;
    // Whichever step failed, what was created before it goes here: if the staging texture cannot
    // be made, the main one does not linger.
    if (Failed(status))
        Release();
    SetStatus(trace.Exit(status));
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::ConstructSurface(const SurfaceRequest& request) {
    TracedCall trace((SurfaceTraceName<Level, "ConstructSurface">()));
    if ((request.attribute & V_NON_PAGED) && !(request.attribute & V_VIDEO_MEMORY))
        return trace.Exit(DisplayStatus::UnsupportedAttribute);

    DxgiFormatChoice choice;
    DisplayStatus status = SelectDXGIFormat(Level::kVersion, request.dataType, request.attribute, choice);
    if (Failed(status))
        return trace.Exit(status);
    texelUse_ = {.packedMono = choice.packing == TexelPacking::Mono,
                 .packedYuv = choice.packing == TexelPacking::Yuv,
                 .typed = choice.typed,
                 .isUnsigned = choice.isUnsigned,
                 .floatingPoint = choice.floatingPoint};
    SetPackedBinary(choice.packing == TexelPacking::Binary);

    // The slots must exist before `CreateResources`, which writes into them.
    slots_ = std::make_shared<Slots>();
    status = CreateResources(request, choice.format);
    return trace.Exit(Failed(status) ? status : InitSurfaceInfo(request.attribute, choice.packing));
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::CreateResources(const SurfaceRequest& request, DXGI_FORMAT format) {
    if (!(request.attribute & (V_IMAGE | V_PLANAR)))
        return DisplayStatus::UnsupportedAttribute;
    // In host memory the staging texture goes into the main slot itself. `FindCopies` then gives
    // it to host and GPU alike, and no copying is ever due between them.
    if (!BelongsInVideoMemory(request.attribute))
        return CreateTexture(slots_->main, request, format, true);

    slots_->second.enabled = slots_->third.enabled = true;
    slots_->fourth.enabled = request.attribute & V_IMAGE;
    const DisplayStatus status = CreateTexture(slots_->main, request, format, false);
    return Failed(status) ? status : CreateTexture(slots_->staging, request, format, true);
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::CreateTexture(Slot& slot, const SurfaceRequest& request, DXGI_FORMAT format,
                                                  bool staging) {
    TracedCall trace((SurfaceTraceName<Level, "CreateTexture">()));
    ComPtr<Texture> texture;
    // Direct3D does not let a staging texture be bound to the pipeline, hence its zero bindings.
    // The default texture asks for no CPU access, which is why the host needs a staging copy
    // beside it.
    const DisplayStatus status = staging ? Device().CreateTexture2D(request.width, request.height, Level::kStagingUsage,
                                                                    format, Level::kCpuReadWrite, 0, texture)
                                         : Device().CreateTexture2D(request.width, request.height, Level::kDefaultUsage,
                                                                    format, 0, Level::kTextureBindings, texture);
    slot.enabled = true;
    slot.resource = texture.Get();
    return trace.Exit(status);
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::InitSurfaceInfo(SurfaceAttribute attribute, TexelPacking packing) {
    TracedCall trace((SurfaceTraceName<Level, "InitSurfaceInfo">()));
    if (IsBufferAttribute(attribute))
        SetFormat(kBufferFormat);
    else if (const auto status = ReadTextureFormat(attribute, packing); Failed(status))
        return trace.Exit(status);

    // Only a mapping tells the pitch.
    const Mapping probe = MapHostMemory(Level::kMapRead);
    // Nothing is left to unmap here, since `MapHostMemory` undoes a mapping that it rejects.
    if (Failed(probe.status))
        return trace.Exit(probe.status);
    SetLockCount(true, INFINITE);
    pitch_ = probe.pitch;
    const DisplayStatus status = UnmapHostCopy();
    SetLockCount(false, INFINITE);
    // The surface counts as ready only when the trial mapping could also be undone.
    if (!Failed(status))
        MarkReady(Level::kVersion);
    return trace.Exit(status);
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::ReadTextureFormat(SurfaceAttribute attribute, TexelPacking packing) {
    GetD3DTexture()->GetDesc(&description_);
    bitsPerPixel_ = Level::BitsPerPixel(description_.Format);
    SurfaceAttribute format = 0;
    const DisplayStatus status = GetVyxFormat(description_.Format, packing, attribute, format);
    // `V_NON_PAGED` is carried over from the request, because a DXGI format does not express it.
    SetFormat(format | (attribute & V_NON_PAGED));
    return status;
}

template <typename Level>
void VD3D1xSurface<Level>::SetSize(std::int64_t width, std::int64_t height) {
    // The casts keep the low 32 bits, so both sizes have to lie between 0 and 4294967295.
    description_.Width = static_cast<UINT>(width);
    description_.Height = static_cast<UINT>(height);
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    TracedCall trace((SurfaceTraceName<Level, "ChildMove">()));
    // Packed pixels lie side by side in a row, so `x` and `width` go through `PackSpan` while `y`
    // and `height` stay as they are.
    if (IsPackedBinary())
        PackSpan(x, width, kBinaryPixelsPerTexel);
    const DisplayStatus status = VD3DBaseSurface::ChildMove(x, y, width, height);
    // A refused move leaves the old size in place.
    if (!Failed(status))
        SetSize(width, height);
    return trace.Exit(status);
}

template <typename Level>
auto VD3D1xSurface<Level>::FindCopies() const -> Copies {
    if (!slots_)
        return {};
    // In video memory this gives staging and main, in host memory main twice, for a buffer its two
    // slots, and otherwise two nulls. Host and GPU are thus both null or both set, so callers test
    // just one of them.
    if (slots_->main.resource)
        return {slots_->staging.resource ? &slots_->staging : &slots_->main, &slots_->main};
    return slots_->stagingBuffer.resource ? Copies{&slots_->stagingBuffer, &slots_->buffer} : Copies{};
}

template <typename Level>
auto VD3D1xSurface<Level>::MapHostCopy(MapType type) -> Mapping {
    const Slot* host = FindCopies().host;
    return host ? Map(*host->resource.Get(), type) : Mapping{DisplayStatus::NoObject};
}

/// Takes back a mapping that gave no memory.
template <typename Level>
auto VD3D1xSurface<Level>::MapHostMemory(MapType type) -> Mapping {
    const Mapping mapping = MapHostCopy(type);
    if (Failed(mapping.status) || (mapping.address && mapping.pitch != 0))
        return mapping;
    UnmapHostCopy();
    return {DisplayStatus::CreationFailed};
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::UnmapHostCopy() {
    const Slot* host = FindCopies().host;
    return host ? Unmap(*host->resource.Get()) : DisplayStatus::NoObject;
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::Update() {
    TracedCall trace((SurfaceTraceName<Level, "Update">()), trace_category::kDevice);
    // Maps without the check for memory, because the raw result is wanted. It is looked at first;
    // a surface without a resource leaves it at `S_OK` and shows up in the status instead.
    const Mapping probe = MapHostCopy(Level::kMapRead);
    if (FAILED(probe.result))
        return trace.Exit(MapResult(probe.result, kDxgiCallResults));
    return trace.Exit(Failed(probe.status) ? probe.status : UnmapHostCopy());
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::LockDxSurface(HostId buffer, LockKind kind, LockLevel level) {
    TracedCall trace((SurfaceTraceName<Level, "LockDxSurface">()), trace_category::kLockProtocol);
    if (kind != LockKind::Host)
        return trace.Exit(kind == LockKind::Gpu ? UpdateGPUSurface(level) : DisplayStatus::Ok);

    // Remembered before the refresh, which changes both flags. Say the GPU's copy is current, the
    // host's is stale and a write-only lock comes: the refresh copies nothing, yet marks the
    // host's copy valid and the GPU's stale. If mapping then fails, the flags must go back, or the
    // old host image would pass for the current one.
    const auto [host, gpu] = FindCopies();
    const bool onlyGpuIsCurrent = host && !host->contentValid && gpu->contentValid;
    DisplayStatus status = UpdateHostSurface(level);
    if (!Failed(status))
        status = MapSurfaceToBuffer(buffer, lock_flag::ForLevel(level));
    // A writer that got no memory has replaced nothing.
    if (Failed(status) && onlyGpuIsCurrent) {
        host->contentValid = false;
        gpu->contentValid = true;
    }
    return trace.Exit(status);
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::UnlockDxSurface(HostId buffer, LockKind, LockLevel) {
    TracedCall trace((SurfaceTraceName<Level, "UnlockDxSurface">()), trace_category::kLockProtocol);
    return trace.Exit(UnmapSurfaceFromBuffer(buffer));
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::MapSurfaceToBuffer(HostId buffer, std::uint64_t flags) {
    TracedCall trace((SurfaceTraceName<Level, "MapSurfaceToBuffer">()), trace_category::kDevice);
    std::unique_lock lock(ElementLock());
    const Slot* host = FindCopies().host;
    if (!host)
        return trace.Exit(DisplayStatus::NoObject);
    const Mapping mapping = MapHostMemory(MapTypeOf<Level>(flags));
    if (Failed(mapping.status))
        return trace.Exit(mapping.status);

    // Set in the shared slots, so every surface of the tree sees that the image is mapped.
    slots_->mapped = true;
    pitch_ = mapping.pitch;
    trace.Value(mapping.address);
    trace.Value(mapping.pitch);
    // The mapping is that of the shared resource: a sub-surface starts at its own pixel inside it.
    SetMappedAddresses(reinterpret_cast<std::uintptr_t>(mapping.address),
                       UsageOf(*host->resource.Get()) == Level::kDefaultUsage);
    // The addresses are announced after mapping and without the element lock; unmapping goes the
    // other way and withdraws them before it takes the lock and gives up the memory.
    lock.unlock();

    AnnounceAddresses(buffer);
    return trace.Exit(DisplayStatus::Ok);
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::UnmapSurfaceFromBuffer(HostId buffer) {
    TracedCall trace((SurfaceTraceName<Level, "UnmapSurfaceFromBuffer">()), trace_category::kDevice);
    WithdrawAddresses(buffer);
    const std::lock_guard lock(ElementLock());
    const DisplayStatus status = UnmapHostCopy();
    // After `Release` there are no slots; the unmapping above has then answered `NoObject`.
    if (slots_)
        slots_->mapped = false;
    return trace.Exit(status);
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::UpdateHostSurface(LockLevel level) {
    TracedCall trace((SurfaceTraceName<Level, "UpdateHostSurface">()), trace_category::kDevice);
    const auto [host, gpu] = FindCopies();
    return trace.Exit(Refresh(host, gpu, RefreshLevel(level)));
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::UpdateGPUSurface(LockLevel level) {
    TracedCall trace((SurfaceTraceName<Level, "UpdateGPUSurface">()), trace_category::kDevice);
    const auto [host, gpu] = FindCopies();
    // The same refresh as for the host, with the roles exchanged.
    return trace.Exit(Refresh(gpu, host, RefreshLevel(level)));
}

template <typename Level>
DisplayStatus VD3D1xSurface<Level>::Refresh(Slot* wanted, Slot* other, LockLevel level) {
    if (!wanted)
        return DisplayStatus::NoObject;
    // Copies only if the old content will be read, the wanted copy is stale and the other is
    // current. A host read after GPU work copies once and leaves both valid, so a second read
    // copies nothing. On a new surface neither is valid, and there is nothing to fetch. A failed
    // copy returns before a flag changes.
    if (Reads(level) && !wanted->contentValid && other->contentValid) {
        if (const auto status = Device().CopyResource(wanted->resource.Get(), other->resource.Get()); Failed(status))
            return status;
    }
    wanted->contentValid = true;
    // With a single texture for both, marking the other copy stale would invalidate the one just
    // made valid.
    if (Writes(level) && other != wanted)
        other->contentValid = false;
    return DisplayStatus::Ok;
}

// The member templates are defined in this source file, so other sources can link against just the
// levels instantiated here; a further level needs its own line.
template class VD3D1xSurface<D3D10Level>;
template class VD3D1xSurface<D3D11Level>;
