#pragma once

#include "display/vyxdx/head/comsupport.h"
#include "display/vyxdx/head/vbrv0channel.h"

#include <d3d9.h>

class VD3D9Object;

/// A channel to the display driver's board service over Direct3D 9, on a small offscreen surface that the display
/// object's device makes. It serves no imaging requests. The other surface of a transfer is named by the 64-bit value
/// that identifies it to the driver.
///
/// The display object's forwarders serialise its requests; it has no lock of its own.
class VD3D9Brv0Service : public VBrv0Channel {
public:
    VD3D9Brv0Service(VBrv0Service& front, Brv0Interface interfaceNumber);
    ~VD3D9Brv0Service() override;

    /// Asks until the driver has the words, opening the channel anew after each refusal, for a few seconds at most.
    DisplayStatus GetKernelApi(Brv0KernelApi* words) override;
    DisplayStatus TransferFromSurface(void* source, const DisplayRect& sourceRect, std::uint64_t destination,
                                      const DisplayRect& destinationRect) override;
    DisplayStatus TransferToSurface(std::uint64_t source, const DisplayRect& sourceRect, void* destination,
                                    const DisplayRect& destinationRect) override;

private:
    void OpenChannel(Brv0Interface interfaceNumber);
    void CloseChannel();
    DisplayStatus LockChannel(void*& memory) override;
    void UnlockChannel() override;
    DisplayStatus SendRecord() override;

    /// Null when construction found no valid Direct3D 9 object.
    VD3D9Object* object_ = nullptr;
    ComPtr<IDirect3DSurface9> channel_;
};
