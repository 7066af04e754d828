#pragma once

#include "display/vyxdx/head/brv0protocol.h"
#include "display/vyxdx/head/displayrect.h"
#include "display/vyxdx/head/vdirectxelement.h"

class VBrv0Service;
class VDirectXObject;
class VDirectXObjectImplementation;
class VDirectXSurface;

/// One side of an imaging operation: a surface, or without one a buffer that the other fields describe.
struct Brv0ImagingOperand {
    VDirectXSurface* surface = nullptr;
    std::uint64_t buffer = 0;
    std::int64_t sizeX = 0;
    std::int64_t sizeY = 0;
    std::int64_t pitch = 0;
    std::int64_t bitDepth = 0;
    Brv0MemoryKind kind{};
};

/// The requests to the display driver's private service. One record carries them all, so they must not overlap: callers
/// hold the display object's lock.
class VBrv0ServiceImplementation : public VDirectXElementImplementation {
public:
    VBrv0ServiceImplementation(VBrv0Service& front, Brv0Interface interfaceNumber);

    Brv0Interface GetInterfaceNumber() const { return interfaceNumber_; }
    std::int64_t GetDataVersion() const { return dataVersion_; }

    // The board interface. A handle names a surface that the driver keeps in video memory.
    virtual DisplayStatus CreateSurface(std::uint32_t /*width*/, std::uint32_t /*height*/, std::uint32_t /*format*/,
                                        std::uint64_t* /*handle*/) {
        return kNotServed;
    }
    virtual DisplayStatus DeleteSurface(std::uint64_t /*handle*/) { return kNotServed; }
    virtual DisplayStatus LockSurface(std::uint64_t /*handle*/) { return kNotServed; }
    virtual DisplayStatus UnlockSurface(std::uint64_t /*handle*/) { return kNotServed; }
    virtual DisplayStatus ResetSurface(std::uint64_t /*handle*/) { return kNotServed; }
    virtual DisplayStatus GetPhysicalAddress(std::uint64_t /*handle*/, std::uint64_t*) { return kNotServed; }
    virtual DisplayStatus GetVirtualAddress(std::uint64_t /*handle*/, std::uint64_t*) { return kNotServed; }
    virtual DisplayStatus GetSurfacePitch(std::uint64_t /*handle*/, std::uint32_t*) { return kNotServed; }
    virtual DisplayStatus GetKernelApi(Brv0KernelApi* /*words*/) { return kNotServed; }

    /// Copies between such a surface and another one. Over DirectDraw the other surface is an `IDirectDrawSurface`;
    /// over Direct3D 9 it is the 64-bit value that identifies it to the driver.
    virtual DisplayStatus TransferFromSurface(void* /*source*/, const DisplayRect& /*sourceRect*/,
                                              std::uint64_t /*destination*/, const DisplayRect& /*destinationRect*/) {
        return kNotServed;
    }
    virtual DisplayStatus TransferToSurface(std::uint64_t /*source*/, const DisplayRect& /*sourceRect*/,
                                            void* /*destination*/, const DisplayRect& /*destinationRect*/) {
        return kNotServed;
    }

    // The imaging interface. What the numbered requests do is the driver's business.
    virtual DisplayStatus ImagingAttachSurface(VDirectXSurface&) { return kNotServed; }
    virtual DisplayStatus ImagingDetachSurface(VDirectXSurface&) { return kNotServed; }
    virtual DisplayStatus ImagingRequest14(std::uint64_t, std::uint64_t) { return kNotServed; }
    virtual DisplayStatus ImagingRequest15(VDirectXSurface&) { return kNotServed; }
    virtual DisplayStatus ImagingRequest16(VDirectXSurface&) { return kNotServed; }
    virtual DisplayStatus ImagingRequest23() { return kNotServed; }
    virtual DisplayStatus ImagingProcess(const Brv0ImagingOperand& /*source*/,
                                         const Brv0ImagingOperand& /*destination*/, std::uint32_t /*operation*/,
                                         bool /*noWait*/) {
        return kNotServed;
    }

protected:
    /// The implementation of the display object at the time of construction, or null.
    VDirectXObjectImplementation* GetOwnerImplementation() const { return ownerImplementation_; }

    /// The driver keeps its address.
    Brv0RequestRecord record_;
    std::int64_t dataVersion_ = brv0_data_version::kUnknown;

private:
    static constexpr DisplayStatus kNotServed = DisplayStatus::NotAvailable;

    VDirectXObjectImplementation* const ownerImplementation_;
    const Brv0Interface interfaceNumber_;
};

/// A channel to one interface of the display driver's private service. Its display object owns it.
class VBrv0Service : public VDirectXElement {
public:
    VBrv0Service(VDirectXObject* owner, Brv0Interface interfaceNumber);

    void ReAllocImplementation() override;

    VDirectXObject* GetOwner() const { return owner_; }
    VBrv0ServiceImplementation* GetServiceImplementation() const {
        return static_cast<VBrv0ServiceImplementation*>(GetImplementation());
    }

private:
    void CreateImplementation();

    VDirectXObject* const owner_;
    const Brv0Interface interfaceNumber_;
};
