#pragma once

#include "display/vyxdx/ddrawbase/ddrawsupport.h"
#include "display/vyxdx/head/vbrv0channel.h"

/// A channel to the display driver's private service over DirectDraw, the only one that also serves imaging requests.
/// An ordinary surface is named to the driver by blitting it onto the channel surface.
class VDDrawBaseBrv0Service : public VBrv0Channel {
public:
    VDDrawBaseBrv0Service(VBrv0Service& front, Brv0Interface interfaceNumber);

    DisplayStatus TransferFromSurface(void* source, const DisplayRect& sourceRect, std::uint64_t destination,
                                      const DisplayRect& destinationRect) override;
    DisplayStatus TransferToSurface(std::uint64_t source, const DisplayRect& sourceRect, void* destination,
                                    const DisplayRect& destinationRect) override;

    DisplayStatus ImagingAttachSurface(VDirectXSurface& surface) override;
    DisplayStatus ImagingDetachSurface(VDirectXSurface& surface) override;
    DisplayStatus ImagingRequest14(std::uint64_t, std::uint64_t) override;
    DisplayStatus ImagingRequest15(VDirectXSurface& surface) override;
    DisplayStatus ImagingRequest16(VDirectXSurface& surface) override;
    DisplayStatus ImagingRequest23() override;
    DisplayStatus ImagingProcess(const Brv0ImagingOperand& source, const Brv0ImagingOperand& destination,
                                 std::uint32_t operation, bool noWait) override;

private:
    DisplayStatus LockChannel(void*& memory) override;
    void UnlockChannel() override;
    DisplayStatus SendRecord() override;

    HRESULT Fill(RECT* rect);
    HRESULT BltOntoChannel(IDirectDrawSurface* source);
    DisplayStatus Transfer(const TracedCall& trace, const Brv0BoardRecord& setUp, void* surface,
                           const Brv0BoardRecord& transfer);

    void ClearImagingRecord();
    void WriteOperation(std::uint32_t operation);
    HRESULT SendOperation(std::uint32_t operation, IDirectDrawSurface* surface);
    DisplayStatus SendSurfaceRequest(const TracedCall& trace, VDirectXSurface& surface, std::uint32_t operation);
    DisplayStatus SendAttachment(const TracedCall& trace, VDirectXSurface& surface, std::uint32_t operation);
    bool SetUpSource(const TracedCall& trace, const Brv0ImagingOperand& source);
    IDirectDrawSurface* SetUpDestination(const TracedCall& trace, const Brv0ImagingOperand& destination);

    /// The channel surface does not keep alive the object that made it, and a restore replaces that object.
    ComPtr<IDirectDraw> directDraw_;
    ComPtr<IDirectDrawSurface> channel_;
};
