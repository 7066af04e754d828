/*
 * Drives one adapter through an IDirectDraw interface whose creation function is looked up in
 * DDRAW.DLL at run time. Allocate creates the interface and takes a snapshot of the display mode
 * and capabilities, from which the display getters answer; Release drops the interface, and
 * Restore may run both again. The primary surface is made on demand and must go before the
 * interface it depends on. Clippers register themselves here, so that the destructor can release
 * those that are left.
 */
#include "display/vyxdx/ddrawbase/vddrawbaseobject.h"

#include "display/vyxdx/ddrawbase/vddrawbaseclipper.h"
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/trycreate.h"
#include "display/vyxdx/head/vdirectxobject.h"
#include "display/vyxdx/head/vdirectxsurface.h"

namespace {

using trace_category::kDevice;

constexpr SurfaceAttribute kPrimaryAttribute = V_PRIMARY_SURFACE | V_VIDEO_MEMORY | V_DIRECTX;
constexpr DWORD kScanLineInVerticalBlank = 0xFFFFFFFF;

// These failures keep a status of their own; Allocate reports others as CreationFailed.
constexpr ResultMapping kCreateResults[] = {
    {E_OUTOFMEMORY, DisplayStatus::OutOfMemory},
    {DDERR_NODIRECTDRAWHW, DisplayStatus::NoDirectDraw},
    {E_INVALIDARG, DisplayStatus::InvalidArgument},
    {DDERR_INVALIDDIRECTDRAWGUID, DisplayStatus::BadParameter2},
};

/// Without the message box that Windows may show for a missing library.
UniqueModule LoadDirectDraw() {
    // SetErrorMode returns the former mode, so this first call serves to read it; the next one
    // adds the flag to what was set before.
    const UINT errorMode = SetErrorMode(0);
    SetErrorMode(errorMode | SEM_NOOPENFILEERRORBOX);
    UniqueModule library(LoadLibraryW(L"DDRAW.DLL"));
    // Clears the error code that a failed load leaves behind; the result is judged by the handle
    // alone.
    SetLastError(ERROR_SUCCESS);
    // The error mode belongs to the whole process, so it has to be put back.
    SetErrorMode(errorMode);
    return library;
}

} // namespace

VDDrawBaseObject::VDDrawBaseObject(VDirectXObject& owner, const GUID* adapterGuid)
    : VDirectXObjectImplementation(&owner), adapterGuid_(adapterGuid), library_(LoadDirectDraw()) {
    TracedCall trace("VDDrawBaseObject::VDDrawBaseObject", kDevice);
    // Without the library or its export, create_ stays null and Allocate answers NoDirectDraw.
    if (library_)
        create_ = FindExport<decltype(DirectDrawCreate)>(library_.get(), "DirectDrawCreate");
    SetStatus(trace.Exit(Allocate()));
}

VDDrawBaseObject::~VDDrawBaseObject() {
    const TracedCall trace("VDDrawBaseObject::~VDDrawBaseObject", kDevice);
    // Each release comes back through UnassociateClipper, which removes the entry and so brings
    // the loop to its end. It runs before the element lock is taken because Free holds the
    // clipper's lock when it asks for this one; the opposite order here could deadlock.
    while (!clippers_.empty())
        clippers_.back()->Release();

    const std::lock_guard lock(ElementLock());
    // The surface goes before the interface that Release drops.
    primary_.reset();
    Release();
}

DisplayStatus VDDrawBaseObject::Allocate() {
    TracedCall trace("VDDrawBaseObject::Allocate", kDevice);
    // An interface that still exists is refused too, so a caller that wants a new one has to call
    // Release first.
    if (!create_ || directDraw_)
        return trace.Exit(DisplayStatus::NoDirectDraw);

    // DirectDrawCreate takes a pointer to a non-const GUID, hence the cast. A null GUID selects
    // the active display driver.
    const HRESULT result = create_(const_cast<GUID*>(adapterGuid_), directDraw_.GetAddressOf(), nullptr);
    if (trace.Failed(result) || !directDraw_)
        return trace.Exit(MapResult(result, kCreateResults, DisplayStatus::CreationFailed));

    // The object is usable without any of these.
    trace.Failed(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
    // The display getters read this snapshot and do not ask DirectDraw again, so a later mode
    // change shows only after another Allocate.
    trace.Failed(directDraw_->GetDisplayMode(&displayMode_));
    trace.Failed(directDraw_->GetCaps(&driverCaps_, &emulationCaps_));
    MarkReady(DirectXVersion::DirectDraw);
    return trace.Exit(DisplayStatus::Ok);
}

void VDDrawBaseObject::Release() {
    const TracedCall trace("VDDrawBaseObject::Release", kDevice);
    directDraw_.Reset();
}

AdapterIdentity VDDrawBaseObject::GetAdapterIdentity() const {
    return GetOwner()->GetCaps().GetAdapterIdentity();
}

DisplayStatus VDDrawBaseObject::AssociateClipper(VDDrawBaseClipper& clipper) {
    TracedCall trace("VDDrawBaseObject::AssociateClipper", kDevice);
    const std::lock_guard lock(ElementLock());
    // The table holds plain pointers and owns nothing; a clipper has to take itself out before it
    // is destroyed, as its Free does.
    clippers_.push_back(&clipper);
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VDDrawBaseObject::UnassociateClipper(VDDrawBaseClipper& clipper) {
    TracedCall trace("VDDrawBaseObject::UnassociateClipper", kDevice);
    const std::lock_guard lock(ElementLock());
    return trace.Exit(RemoveUnordered(clippers_, &clipper) ? DisplayStatus::Ok : DisplayStatus::ClipperNotAssociated);
}

std::uint64_t VDDrawBaseObject::ModeValue(DWORD flag, std::int64_t value) const {
    // DirectDraw marks in dwFlags which fields it filled. An unmarked field reads as 0: without
    // DDSD_REFRESHRATE, the refresh rate is 0 whatever the field holds.
    return displayMode_.dwFlags & flag ? value : 0;
}

std::uint64_t VDDrawBaseObject::GetDisplayPitch() const {
    TracedCall trace("VDDrawBaseObject::GetDisplayPitch", kDevice);
    return trace.Exit(ModeValue(DDSD_PITCH, displayMode_.lPitch));
}

std::uint64_t VDDrawBaseObject::GetDisplayRefreshRate() const {
    TracedCall trace("VDDrawBaseObject::GetDisplayRefreshRate", kDevice);
    return trace.Exit(ModeValue(DDSD_REFRESHRATE, displayMode_.dwRefreshRate));
}

std::uint64_t VDDrawBaseObject::GetDisplayBitsPerPixel() const {
    TracedCall trace("VDDrawBaseObject::GetDisplayBitsPerPixel", kDevice);
    return trace.Exit(ModeValue(DDSD_PIXELFORMAT, displayMode_.ddpfPixelFormat.dwRGBBitCount));
}

std::uint64_t VDDrawBaseObject::GetDisplaySizeX() const {
    TracedCall trace("VDDrawBaseObject::GetDisplaySizeX", kDevice);
    return trace.Exit(ModeValue(DDSD_WIDTH, displayMode_.dwWidth));
}

std::uint64_t VDDrawBaseObject::GetDisplaySizeY() const {
    TracedCall trace("VDDrawBaseObject::GetDisplaySizeY", kDevice);
    return trace.Exit(ModeValue(DDSD_HEIGHT, displayMode_.dwHeight));
}

DisplayStatus VDDrawBaseObject::SetDisplayMode(std::int64_t, std::int64_t) {
    TracedCall trace("VDDrawBaseObject::SetDisplayMode", kDevice);
    return trace.Exit(DisplayStatus::Ok);
}

HRESULT VDDrawBaseObject::ReadScanLine(DWORD& scanLine) {
    const std::lock_guard lock(ElementLock());
    // A missing interface yields the same kind of code as a DirectDraw failure, so callers need no
    // null test of their own.
    const HRESULT result = directDraw_ ? directDraw_->GetScanLine(&scanLine) : DDERR_INVALIDOBJECT;
    // During the vertical blank there is no line to report, but that is a normal state of the
    // display and is turned into a success.
    if (result != DDERR_VERTICALBLANKINPROGRESS)
        return result;
    scanLine = kScanLineInVerticalBlank;
    return DD_OK;
}

bool VDDrawBaseObject::IsScanLineAvailable() {
    TracedCall trace("VDDrawBaseObject::IsScanLineAvailable", kDevice);
    DWORD scanLine = 0;
    const HRESULT result = ReadScanLine(scanLine);
    trace.Failed(result);
    // Only these two results mean that the adapter cannot tell its scan line. Another failure may
    // pass, so the feature still counts as available even though GetScanLine would fail at that
    // moment.
    return trace.Exit(result != DDERR_UNSUPPORTED && result != DDERR_INVALIDOBJECT);
}

DisplayStatus VDDrawBaseObject::GetScanLine(std::uint64_t* scanLine) {
    TracedCall trace("VDDrawBaseObject::GetScanLine", kDevice);
    if (!scanLine)
        return trace.Exit(DisplayStatus::BadParameter1);
    DWORD line = 0;
    // On failure the caller's variable is left untouched.
    if (trace.Failed(ReadScanLine(line)))
        return trace.Exit(DisplayStatus::Failed);
    *scanLine = line;
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VDDrawBaseObject::WaitForVerticalBlank(std::int64_t mode) {
    TracedCall trace("VDDrawBaseObject::WaitForVerticalBlank", kDevice);
    if (mode != kBlankEnd && mode != kBlankBegin)
        return trace.Exit(DisplayStatus::BadParameter1);

    const DWORD flags = mode == kBlankEnd ? DDWAITVB_BLOCKEND : DDWAITVB_BLOCKBEGIN;
    // The lock is held for the whole wait, so scan-line reads and clipper registration on other
    // threads wait until the blank arrives.
    const std::lock_guard lock(ElementLock());
    return trace.Exit(CallStatus(trace, directDraw_ ? directDraw_->WaitForVerticalBlank(flags, nullptr) : E_POINTER));
}

DisplayStatus VDDrawBaseObject::CreatePrimarySurface() {
    TracedCall trace("VDDrawBaseObject::CreatePrimarySurface", kDevice);
    DisplayStatus status = DisplayStatus::PrimarySurfaceFailed;
    // An existing surface is kept and the status stays PrimarySurfaceFailed, so a caller that
    // wants a fresh one frees the old one first, as UpdatePrimarySurface does.
    if (!primary_) {
        auto primary = TryCreate<VDirectXSurface>(GetOwner(), 0, 0, 0, kPrimaryAttribute);
        // No object at all is reported as a lack of memory, like a surface that says so itself.
        if (!primary || primary->GetStatus() == DisplayStatus::OutOfMemory)
            return trace.Exit(DisplayStatus::OutOfMemory);
        if (!primary->Valid())
            return trace.Exit(DisplayStatus::PrimarySurfaceFailed);
        // Stored only once it has proved valid, so primary_ never receives a surface that failed.
        primary_ = std::move(primary);
        status = DisplayStatus::Ok;
    }

    for (const std::int64_t value : {primary_->GetSizeX(), primary_->GetSizeY(), primary_->GetPitch(),
                                     primary_->GetNbBands(), primary_->GetSizeBit()})
        trace.Value(value);
    trace.Value(primary_->GetFormat(), TraceType::Attribute);
    return trace.Exit(status);
}

void VDDrawBaseObject::FreePrimarySurface() {
    const TracedCall trace("VDDrawBaseObject::FreePrimarySurface", kDevice);
    primary_.reset();
}

DisplayStatus VDDrawBaseObject::UpdatePrimarySurface() {
    TracedCall trace("VDDrawBaseObject::UpdatePrimarySurface", kDevice);
    FreePrimarySurface();
    return trace.Exit(CreatePrimarySurface());
}

DisplayStatus VDDrawBaseObject::SetLockUnlockAttributes() {
    TracedCall trace("VDDrawBaseObject::SetLockUnlockAttributes", kDevice);
    auto* primary = primary_ ? primary_->GetSurfaceImplementation() : nullptr;
    // Fails when there is no primary surface, or when it has no implementation to pass the call
    // to.
    return trace.Exit(primary ? primary->SetLockUnlockAttributes() : DisplayStatus::Failed);
}

bool VDDrawBaseObject::IsLost() {
    TracedCall trace("VDDrawBaseObject::IsLost", kDevice);
    // A missing primary surface counts as lost.
    return trace.Exit(!primary_ || primary_->IsLost());
}

DisplayStatus VDDrawBaseObject::Restore() {
    TracedCall trace("VDDrawBaseObject::Restore", kDevice);
    // A higher level looks after the primary surface itself.
    if (GetVersion() != DirectXVersion::DirectDraw)
        return trace.Exit(ReplaceDirectDraw());

    DisplayStatus status = primary_ ? primary_->Restore() : DisplayStatus::Failed;
    // Only WrongMode calls for a new interface; any other outcome, success included, is final.
    if (status != DisplayStatus::WrongMode)
        return trace.Exit(status);
    // The old surface belongs to the interface about to be dropped, so it goes first and a new one
    // is made on the new interface.
    FreePrimarySurface();
    status = ReplaceDirectDraw();
    // If the interface cannot be replaced, its status is returned and the object stays without a
    // primary surface.
    return trace.Exit(Failed(status) ? status : CreatePrimarySurface());
}

DisplayStatus VDDrawBaseObject::ReplaceDirectDraw() {
    // Allocate refuses to run while an interface is still held.
    Release();
    const DisplayStatus status = Allocate();
    // Without an interface, nothing can be made on the object until a later restore succeeds.
    if (Failed(status)) {
        // Allocate calls MarkReady only on success, so after a failure the object has to be marked
        // invalid here.
        Valid(false);
        SetStatus(status);
    }
    return status;
}
