#pragma once

#include "display/vyxdx/head/comsupport.h"
#include "foundation/uniquehandle.h"

#include <d3d9.h>

#include <memory>

/// The entry to Direct3D 9: its library, its interface, and the settings that devices are made with. It does not change
/// after construction, so any thread may call. There is a process-wide instance; anybody may also make one of their
/// own.
class VD3D9Base {
public:
    /// Whether it worked shows in `GetStatus`.
    VD3D9Base();
    VD3D9Base(const VD3D9Base&) = delete;
    VD3D9Base& operator=(const VD3D9Base&) = delete;
    ~VD3D9Base();

    /// An instance whose construction failed stays in place until it is released.
    static std::shared_ptr<const VD3D9Base> Instance();
    static void ReleaseInstance();

    DisplayStatus GetStatus() const { return status_; }
    /// Null unless the status is `Ok`.
    IDirect3D9* GetDirect3D() const { return direct3D_.Get(); }
    /// The same interface when it is the extended one, whose devices are extended too; else null.
    IDirect3D9Ex* GetDirect3DEx() const { return isExtended_ ? static_cast<IDirect3D9Ex*>(direct3D_.Get()) : nullptr; }
    D3DDEVTYPE GetDeviceType() const { return deviceType_; }

    /// Parameters without a device window get the desktop's. The caller owns a reference to the device.
    DisplayStatus CreateDevice(UINT adapter, IDirect3DDevice9** device, D3DPRESENT_PARAMETERS& parameters) const;

private:
    DisplayStatus CreateInterface(const TracedCall& trace, bool extended);
    DWORD ChooseVertexProcessing(const TracedCall& trace, UINT adapter) const;

    UniqueModule library_;
    ComPtr<IDirect3D9> direct3D_;
    bool isExtended_ = false;
    DWORD creationFlags_ = D3DCREATE_MULTITHREADED;
    std::int64_t vertexProcessing_ = 0;
    D3DDEVTYPE deviceType_ = D3DDEVTYPE_HAL;
    DisplayStatus status_ = DisplayStatus::Ok;
};
