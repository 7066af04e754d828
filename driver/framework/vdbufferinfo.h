#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/cerror.h"
#include "foundation/clogprovider.h"
#include "host/bufferdescriptor.h"

class VDDeviceSystem;

/// The bits of one pixel in the colour format of the attributes, or -1 for an unknown format.
std::int64_t BitsPerPixelOfFormat(std::int64_t attributes);

/// The module's record of one buffer.
///
/// The system's buffer table owns it and shares it with whoever works on the buffer. It has no lock: the allocation
/// fills it before the host learns its number, and the host orders the later changes of one buffer.
class VDBufferInfo : public CLogProvider {
public:
    /// Without an owner the record is in no table.
    explicit VDBufferInfo(VDDeviceSystem* owner);

    /// Takes geometry, format and addresses from the host's description. Returns false when the host has none.
    bool LoadFromHost(HostId hostBufferId);
    /// Reads again what changes when a child buffer moves.
    void RefreshFromHost();

    /// Whether the host hears of changes to the buffer. A child shares the flag of its root.
    void SetFlag(bool flag);
    bool GetFlag() const;

    /// The kernel driver's handle of a buffer in board memory; 0 for any other.
    void SetState(std::uint64_t kernelHandle) { kernelHandle_ = kernelHandle; }
    std::uint64_t GetState() const { return kernelHandle_; }

    /// Lets the board prepare a new buffer that is a display surface.
    virtual CError PrepareSurfaceAccess(HostId hostBufferId, std::int64_t attributes);

    BufferDescriptor descriptor;
    BandAddresses kernelAddresses{}; ///< Of an on-board buffer.
    std::int64_t hook271Value = 0;
    std::int64_t control1084Value = 0;
    bool control1084 = false;
    bool hostAddressed = false; ///< The memory may move, so only the host knows its addresses.
    bool ownsMemory = false;
    bool mapped = false;
    bool noMap = false;

private:
    void LoadLayout(const HostBufferDescriptor& host, bool bitsArePerPixel);

    VDDeviceSystem* const owner_;
    std::atomic<std::uint64_t> kernelHandle_ = 0;
    std::atomic<bool> flag_ = true;
};
