#pragma once

#include "display/vyxdx/head/vbrv0service.h"

/// The handshake and the board requests, which are the same over every graphics interface. A derived class supplies the
/// channel surface: how it is locked, and how the driver is made to look at the record.
class VBrv0Channel : public VBrv0ServiceImplementation {
public:
    using VBrv0ServiceImplementation::VBrv0ServiceImplementation;

    DisplayStatus CreateSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                std::uint64_t* handle) override;
    DisplayStatus DeleteSurface(std::uint64_t handle) override;
    DisplayStatus LockSurface(std::uint64_t handle) override;
    DisplayStatus UnlockSurface(std::uint64_t handle) override;
    DisplayStatus ResetSurface(std::uint64_t handle) override;
    DisplayStatus GetPhysicalAddress(std::uint64_t handle, std::uint64_t* address) override;
    DisplayStatus GetVirtualAddress(std::uint64_t handle, std::uint64_t* address) override;
    DisplayStatus GetSurfacePitch(std::uint64_t handle, std::uint32_t* pitch) override;
    DisplayStatus GetKernelApi(Brv0KernelApi* words) override;

protected:
    /// Locks the whole channel surface. `memory` may stay null although the lock succeeded.
    virtual DisplayStatus LockChannel(void*& memory) = 0;
    virtual void UnlockChannel() = 0;
    /// Makes the colour fill that hands the record to the driver.
    virtual DisplayStatus SendRecord() = 0;

    /// Agrees on a record layout with the driver and gives it the record's address. Success makes the implementation
    /// valid at `version`; a failure is left in its status.
    void Handshake(DirectXVersion version);

    bool HasBoardLayout() const;
    /// Replaces the record by `request`. A driver whose layout is unknown gets a record of zeros.
    void WriteRecord(const Brv0BoardRecord& request);
    DisplayStatus Send(const Brv0BoardRecord& request);
    static Brv0BoardRecord TransferRecord(std::uint64_t source, const DisplayRect& sourceRect,
                                          std::uint64_t destination, const DisplayRect& destinationRect);

private:
    void WriteInterfaceGuid(Brv0HandshakeBlock& block) const;
    void Attach(Brv0HandshakeBlock& block);
    DisplayStatus SendForSurface(Brv0Request request, std::uint64_t handle);
    template <typename Answer>
    DisplayStatus AskForSurface(Brv0Request request, std::uint64_t handle, Answer Brv0BoardRecord::*field,
                                Answer* answer);
};
