/*
 * Obtains the display driver's identifier for a Direct3D 9 display surface by exchanging a word
 * through the surface's own memory, and keeps the staged frame of the latest grab under a lock for
 * the threads that share it.
 */
#include "driver/board/vdhwspecbufferinfo.h"

#include "foundation/errors.h"
#include "host/calls.h"
#include "host/constants.h"

#include <d3d9.h>

#include <mutex>

namespace {

constexpr std::int64_t kDisplaySurface = V_VIDEO_MEMORY | V_NON_PAGED;
constexpr std::int64_t kDirect3D9 = 9;

/// The display driver replaces this first word of a surface with the surface's identifier.
constexpr std::uint32_t kIdentifierRequest = 0x12345678;

IDirect3DSurface9* FindSurface(HostId buffer) {
    IDirect3DSurface9* surface = nullptr;
    HostBufferControl(buffer, V_LOCK_SURFACE, V_DEFAULT);
    HostBufferInquire(buffer, V_D3D9_SURFACE, &surface);
    HostBufferControl(buffer, V_UNLOCK, V_DEFAULT);
    return surface;
}

template <typename Access>
bool AccessFirstWord(IDirect3DSurface9& surface, Access access) {
    D3DLOCKED_RECT locked{};
    if (FAILED(surface.LockRect(&locked, nullptr, 0)))
        return false;
    // Runs only while the surface is locked; when locking fails, the access is skipped and the
    // caller gets false.
    access(*static_cast<std::uint32_t*>(locked.pBits));
    surface.UnlockRect();
    return true;
}

} // namespace

CError VDHwSpecBufferInfo::PrepareSurfaceAccess(HostId hostBufferId, std::int64_t attributes) {
    // Both attribute bits must be set. Other buffers, and other DirectX versions, need no
    // identifier, so they return without an error and surfaceId_ stays unset.
    if ((attributes & kDisplaySurface) != kDisplaySurface ||
        HostAppInquireEx(V_DEFAULT, V_DISPLAY_DIRECTX_VERSION, nullptr) != kDirect3D9)
        return {};
    IDirect3DSurface9* const surface = FindSurface(hostBufferId);
    if (!surface)
        return {};

    // The write and the read take separate locks, because the display driver answers between them.
    // If the write fails, the read is not tried.
    const bool identified = AccessFirstWord(*surface, [](std::uint32_t& word) { word = kIdentifierRequest; }) &&
                            AccessFirstWord(*surface, [this](std::uint32_t word) { surfaceId_ = word; });
    return identified ? CError() : CError(errors::Brv0SurfaceIdUnavailable);
}

void VDHwSpecBufferInfo::SetStagedFrame(const StagedFrame& frame) {
    std::lock_guard guard(stagedFrameLock_);
    stagedFrame_ = frame;
}

StagedFrame VDHwSpecBufferInfo::GetStagedFrame() const {
    // The copy is made before the lock is released, so a reader cannot get the offsets of one grab
    // with the pitch of another.
    std::lock_guard guard(stagedFrameLock_);
    return stagedFrame_;
}
