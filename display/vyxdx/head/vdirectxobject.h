#pragma once

#include "display/vyxdx/head/adapteridentity.h"
#include "display/vyxdx/head/brv0protocol.h"
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/vdirectxcaps.h"
#include "display/vyxdx/head/vdirectxobjectimplementation.h"

#include <string>

class VBrv0Service;
class VDirectXSurface;

/// One display adapter. It owns the adapter's capability element and its channels to the display driver, and knows the
/// surfaces made on it, which their makers own. A surface that outlives it is freed with it.
///
/// The object lock guards the surface table and serialises the kernel-service requests, which any thread may send.
/// Nobody else may use the object while it is being restored.
class VDirectXObject : public VDirectXElement {
public:
    /// Whether it worked shows in `Valid` and `GetStatus`. `adapterGuid` is null for the primary display driver, and
    /// must otherwise outlive the object. Without `ownDevice`, Direct3D 9 borrows the device of the host's display.
    VDirectXObject(std::int64_t adapterIndex, const GUID* adapterGuid, const wchar_t* deviceName,
                   const AdapterIdentity* identity, bool ownDevice);
    ~VDirectXObject() override;

    /// Replaces the implementation by one for the version in use.
    DisplayStatus CreateImplementation(const AdapterIdentity* identity, bool ownDevice);
    /// These two also cover the implementations of the surfaces, the channels and the capability element.
    void ReAllocImplementation() override;
    void DeleteImplementation() override;

    VDirectXObjectImplementation* GetObjectImplementation() const {
        return static_cast<VDirectXObjectImplementation*>(GetImplementation());
    }
    const VDirectXCaps& GetCaps() const { return caps_; }
    VDirectXCaps& GetCaps() { return caps_; }
    std::int64_t GetAdapterIndex() const { return adapterIndex_; }
    const GUID* GetAdapterGuid() const { return adapterGuid_; }
    const std::wstring& GetDeviceName() const { return deviceName_; }
    /// Null when that channel is not open. Hold the object lock while sending through it.
    VBrv0Service* GetImagingService() const { return imagingService_.get(); }
    VBrv0Service* GetBoardService() const { return boardService_.get(); }
    TracedLock& ObjectLock() const { return objectLock_; }
    /// The surfaces made on the object, in the order in which they are restored. Hold the object lock.
    const DisplayTable<VDirectXSurface*>& GetSurfaces() const { return surfaces_; }

    bool IsCooperative() const;

    DisplayStatus AssociateSurface(VDirectXSurface& surface);
    DisplayStatus UnassociateSurface(VDirectXSurface& surface);
    /// Drops the implementations of the surfaces that a change of the display mode destroys.
    DisplayStatus PreRestore();
    /// Makes all of them again, and answers the first failure.
    DisplayStatus PostRestore();

    /// The board's requests to the display driver. Each answers `NotAvailable` without a board channel.
    DisplayStatus Brv0CreateSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                    std::uint64_t* handle);
    DisplayStatus Brv0DeleteSurface(std::uint64_t handle);
    DisplayStatus Brv0LockSurface(std::uint64_t handle);
    DisplayStatus Brv0UnlockSurface(std::uint64_t handle);
    DisplayStatus Brv0GetPhysicalAddress(std::uint64_t handle, std::uint64_t* address);
    DisplayStatus Brv0GetVirtualAddress(std::uint64_t handle, std::uint64_t* address);
    DisplayStatus Brv0GetKernelApi(Brv0KernelApi* words);

private:
    DisplayStatus CreateImplementation(DirectXVersion version, const AdapterIdentity* identity, bool ownDevice);
    DisplayStatus CompleteImplementation(const AdapterIdentity* identity);
    DisplayStatus PrepareDirectDraw();
    void OpenService(std::unique_ptr<VBrv0Service>& service, Brv0Interface interfaceNumber);
    DisplayStatus CheckDriverName();
    DisplayStatus ReportCreationFailure(DisplayStatus status);
    void DeleteMember();

    /// Calls `visit` for each of `surfaces` that is still in the table when its turn comes.
    template <typename Visit>
    void VisitSurfaces(DisplayTable<VDirectXSurface*> surfaces, Visit visit);
    template <typename Operation, typename... Arguments>
    DisplayStatus SendBoardRequest(const char* name, Operation operation, Arguments... arguments);

    const std::int64_t adapterIndex_;
    const GUID* const adapterGuid_;
    const std::wstring deviceName_;
    const AdapterIdentity identity_;
    /// The driver that the first successful creation found.
    std::wstring driverName_;
    mutable TracedLock objectLock_;
    VDirectXCaps caps_;
    /// The primary surface comes first, so that it goes last.
    DisplayTable<VDirectXSurface*> surfaces_;
    std::unique_ptr<VBrv0Service> imagingService_;
    std::unique_ptr<VBrv0Service> boardService_;
};
