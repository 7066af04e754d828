/*
 * Manages the implementation behind a display adapter, with its caps, two optional services and a
 * table of surfaces it does not own. Creation runs from the factory through caps, DirectDraw
 * preparation and services to the driver name check, and a failure is looked up in a table that
 * decides whether the implementation stays valid. Release runs from the dependents inwards:
 * surfaces, services, caps, then the object's own implementation. Surfaces stay listed without an
 * implementation, which lets reallocation and restore bring them back.
 */
#include "display/vyxdx/head/vdirectxobject.h"

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/implementationfactory.h"
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/trycreate.h"
#include "display/vyxdx/head/vbrv0service.h"
#include "display/vyxdx/head/vdirectxsurface.h"

namespace {

/// What a failed creation reports, and what it does to the implementation.
struct CreationFailure {
    DisplayStatus status;
    const char* warning = nullptr;
    // When false, the implementation keeps the status it already had and the failure is only
    // returned.
    bool storesStatus = true;
    // When false, the object stays usable although the failure is reported, as with DriverChanged.
    bool invalidates = true;
};

// A status without a row gets the member defaults: no warning, status stored, implementation made
// invalid. InvalidCaps is such a case.
constexpr CreationFailure kCreationFailures[] = {
    {DisplayStatus::NoDirectDraw, "DDraw was not found", false, false},
    {DisplayStatus::NoVersionInUse, "Cannot know the DirectXObject interface type to implement", false, false},
    {DisplayStatus::PrimarySurfaceFailed,
     "Creation of the primary surface failed (DDRAW). DirectX object will be invalid"},
    {DisplayStatus::CreationFailed, "Creation of Dx object failed. DirectX object will be invalid"},
    {DisplayStatus::DriverChanged, "Reallocation use not the same driver as the first allocation", true, false},
    {DisplayStatus::UnsupportedAdapter, "Adapter is not supported by the current DirectX version", true, false},
};

// Infers a reason when the factory gave nothing back: a known version means the creation itself
// failed, so it reports OutOfMemory, while a version outside the known ones gives UnknownVersion.
DisplayStatus StatusWithoutImplementation(DirectXVersion version) {
    if (version == DirectXVersion::None)
        return DisplayStatus::NoVersionInUse;
    const bool known = IsDirectDraw(version) || IsDirect3D(version) || version == DirectXVersion::DirectX8;
    return known ? DisplayStatus::OutOfMemory : DisplayStatus::UnknownVersion;
}

// ReAllocImplementation acts only on a surface without an implementation, so the first branch
// depends on PreRestore having dropped it. ReCreateSurface drops the old one itself.
DisplayStatus ReCreateAfterRestore(VDirectXSurface& surface) {
    if (!surface.IsOverHostMemory()) {
        surface.ReAllocImplementation();
        // Counting this as done would leave a surface without memory behind a restore that reported success.
        return surface.GetCreationStatus();
    }
    const DisplayStatus status = surface.ReCreateSurface();
    if (Failed(status)) {
        HostTraceErrorEvent(MakeTraceEvent(trace_category::kRestore, trace_code::kRestoreError), TraceType::Error,
                            "Recreation of a directx surface should not fail!");
    }
    return status;
}

} // namespace

// A surface takes its back buffers out of the table when it goes and adds new ones when it comes back, so every walk is
// over a copy.
template <typename Visit>
void VDirectXObject::VisitSurfaces(DisplayTable<VDirectXSurface*> surfaces, Visit visit) {
    for (VDirectXSurface* surface : surfaces) {
        // An earlier visit may have removed this surface, so the pointer is looked up in the live
        // table before it is used.
        if (Contains(surfaces_, surface))
            visit(*surface);
    }
}

// The first creation sees the caller's identity pointer, null included. The copy kept here serves
// ReAllocImplementation, when the caller's data may be gone.
VDirectXObject::VDirectXObject(std::int64_t adapterIndex, const GUID* adapterGuid, const wchar_t* deviceName,
                               const AdapterIdentity* identity, bool ownDevice)
    : VDirectXElement(ElementType::Object), adapterIndex_(adapterIndex), adapterGuid_(adapterGuid),
      deviceName_(deviceName ? deviceName : L""), identity_(identity ? *identity : AdapterIdentity{}) {
    const TracedCall trace("VDirectXObject::VDirectXObject");
    CreateImplementation(identity, ownDevice);
}

VDirectXObject::~VDirectXObject() {
    const TracedCall trace("VDirectXObject::~VDirectXObject");
    DeleteMember();
    // The implementation still needs the object lock and the adapter index while it goes.
    VDirectXObject::DeleteImplementation();
}

void VDirectXObject::DeleteMember() {
    const TracedCall trace("VDirectXObject::DeleteMember");
    // Free leads to UnassociateSurface, which takes the same lock on the same thread, so
    // objectLock_ has to be recursive.
    const std::lock_guard lock(objectLock_);
    imagingService_.reset();
    boardService_.reset();
    // The loop ends because Free makes a surface leave the table through UnassociateSurface. A
    // Free that skipped this step would make it run forever.
    while (!surfaces_.empty())
        surfaces_.back()->Free();
}

DisplayStatus VDirectXObject::CreateImplementation(const AdapterIdentity* identity, bool ownDevice) {
    return CreateImplementation(DirectXConfig::Instance().versionInUse, identity, ownDevice);
}

DisplayStatus VDirectXObject::CreateImplementation(DirectXVersion version, const AdapterIdentity* identity,
                                                   bool ownDevice) {
    TracedCall trace("VDirectXObject::CreateImplementation");
    VDirectXObject::DeleteImplementation();
    // Having no version requested is not a failure: the answer is Ok, yet the object has no
    // implementation and Valid stays false.
    if (!DirectXConfig::IsVersionRequested())
        return trace.Exit(DisplayStatus::Ok);

    ElementImplementation(CreateObjectImplementation(version, *this, identity, ownDevice));
    if (Valid())
        return trace.Exit(CompleteImplementation(identity));
    // An implementation that was made but is not valid explains itself through its status; without
    // one, the version has to tell.
    return trace.Exit(ReportCreationFailure(GetImplementation() ? GetStatus() : StatusWithoutImplementation(version)));
}

// Caps come first because the services register their features there and the driver check reads
// its name from them. Failed preparation does not skip the later steps, and a changed driver is
// reported ahead of it.
DisplayStatus VDirectXObject::CompleteImplementation(const AdapterIdentity* identity) {
    caps_.CreateImplementation(*this);
    if (!caps_.Valid())
        return ReportCreationFailure(DisplayStatus::InvalidCaps);

    const bool directDraw = IsDirectDraw(GetVersion());
    const DisplayStatus prepared = directDraw ? PrepareDirectDraw() : DisplayStatus::Ok;

    const DirectXConfig& config = DirectXConfig::Instance();
    if (directDraw && config.useImagingService)
        OpenService(imagingService_, Brv0Interface::Imaging);
    // Direct3D9 is the only version outside DirectDraw that may open the board service, and a null
    // identity rules that service out.
    const bool reachesDriver = directDraw || GetVersion() == DirectXVersion::Direct3D9;
    if (reachesDriver && identity && identity->IsBoardAdapter() && config.useBoardService)
        OpenService(boardService_, Brv0Interface::Board);

    const DisplayStatus driver = CheckDriverName();
    return ReportCreationFailure(Failed(driver) ? driver : prepared);
}

// Each step runs only if the one before succeeded, so the result is the status of the first step
// that failed.
DisplayStatus VDirectXObject::PrepareDirectDraw() {
    auto& implementation = *GetObjectImplementation();
    DisplayStatus status = implementation.CreatePrimarySurface();
    if (!Failed(status))
        status = implementation.ComputeUnderlayFormats();
    if (!Failed(status))
        status = implementation.CheckSupportOfVideoMono8();
    return status;
}

// A service front left from an earlier implementation is kept and filled again rather than
// replaced. One that does not become valid is dropped, so the pointer is null after a failed
// opening.
void VDirectXObject::OpenService(std::unique_ptr<VBrv0Service>& service, Brv0Interface interfaceNumber) {
    const std::lock_guard lock(objectLock_);
    if (service)
        service->ReAllocImplementation();
    else
        service = TryCreate<VBrv0Service>(this, interfaceNumber);

    if (service && service->Valid())
        caps_.GetCapsImplementation()->SetServiceFeatures(service.get());
    else
        service.reset();
}

// The first name that is not empty is kept for the life of the object. If creation first finds "a"
// and a later one finds "b", the answer is DriverChanged and "a" stays the reference.
DisplayStatus VDirectXObject::CheckDriverName() {
    const std::wstring name = caps_.GetCapsImplementation()->GetDriverName().c_str();
    if (driverName_.empty())
        driverName_ = name;
    return driverName_ == name ? DisplayStatus::Ok : DisplayStatus::DriverChanged;
}

DisplayStatus VDirectXObject::ReportCreationFailure(DisplayStatus status) {
    if (!Failed(status))
        return status;

    const auto row = std::ranges::find(kCreationFailures, status, &CreationFailure::status);
    const CreationFailure failure = row != std::end(kCreationFailures) ? *row : CreationFailure{status};
    if (failure.warning)
        TraceDisplayWarning(failure.warning);
    // Creation may have failed before there was an implementation; then the status is only
    // returned, with nowhere to store it.
    if (auto* implementation = GetImplementation()) {
        if (failure.invalidates)
            implementation->Valid(false);
        if (failure.storesStatus)
            implementation->SetStatus(status);
    }
    return status;
}

void VDirectXObject::ReAllocImplementation() {
    TracedCall trace("VDirectXObject::ReAllocImplementation");
    if (!GetImplementation()) {
        CreateImplementation(&identity_, true);
        // Primary surfaces stand at the front of the table and so are made again before the
        // others.
        VisitSurfaces(surfaces_, [](VDirectXSurface& surface) { surface.ReAllocImplementation(); });
    }
    trace.Exit(GetStatus());
}

void VDirectXObject::DeleteImplementation() {
    const TracedCall trace("VDirectXObject::DeleteImplementation");
    const std::lock_guard lock(objectLock_);
    // The reverse order releases primary surfaces last. The surface fronts stay, as do the service
    // fronts below; only their implementations go.
    VisitSurfaces({surfaces_.rbegin(), surfaces_.rend()},
                  [](VDirectXSurface& surface) { surface.DeleteImplementation(); });
    for (VBrv0Service* service : {imagingService_.get(), boardService_.get()}) {
        if (service)
            service->DeleteImplementation();
    }
    caps_.DeleteImplementation();
    VDirectXElement::DeleteImplementation();
}

bool VDirectXObject::IsCooperative() const {
    TracedCall trace("VDirectXObject::IsCooperative");
    return trace.Exit(GetImplementation() && GetObjectImplementation()->IsCooperative());
}

DisplayStatus VDirectXObject::AssociateSurface(VDirectXSurface& surface) {
    TracedCall trace("VDirectXObject::AssociateSurface");
    const std::lock_guard lock(objectLock_);
    // A surface that is made again is still listed and keeps its place instead of appearing twice.
    if (!Contains(surfaces_, &surface)) {
        surfaces_.insert(surface.GetAttribute() & V_PRIMARY_SURFACE ? surfaces_.begin() : surfaces_.end(), &surface);
        surface.associatedWith_ = this;
    }
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VDirectXObject::UnassociateSurface(VDirectXSurface& surface) {
    TracedCall trace("VDirectXObject::UnassociateSurface");
    const std::lock_guard lock(objectLock_);
    // A surface that is not in this table keeps its associatedWith_, which may name another
    // object.
    if (std::erase(surfaces_, &surface) == 0)
        return trace.Exit(DisplayStatus::NotInTable);
    surface.associatedWith_ = nullptr;
    return trace.Exit(DisplayStatus::Ok);
}

// Only implementations are dropped here; PostRestore walks the table again and applies the same
// test to find the surfaces to remake.
DisplayStatus VDirectXObject::PreRestore() {
    TracedCall trace("VDirectXObject::PreRestore");
    const std::lock_guard lock(objectLock_);
    VisitSurfaces(surfaces_, [](VDirectXSurface& surface) {
        if (surface.IsReCreatedAfterRestore())
            surface.DeleteImplementation();
    });
    return trace.Exit(DisplayStatus::Ok);
}

// A failure does not stop the walk, so later surfaces still get their chance. With the results Ok,
// TooWide and TooHigh the answer is TooWide.
DisplayStatus VDirectXObject::PostRestore() {
    TracedCall trace("VDirectXObject::PostRestore");
    const std::lock_guard lock(objectLock_);
    DisplayStatus firstFailure = DisplayStatus::Ok;
    VisitSurfaces(surfaces_, [&](VDirectXSurface& surface) {
        if (!surface.IsReCreatedAfterRestore())
            return;
        const DisplayStatus status = ReCreateAfterRestore(surface);
        // The last surface's answer alone would hide an earlier surface that could not be made again.
        if (!Failed(firstFailure))
            firstFailure = status;
    });
    return trace.Exit(firstFailure);
}
