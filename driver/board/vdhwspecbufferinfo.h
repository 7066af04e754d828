#pragma once

#include "driver/board/scaler/stagedframe.h"
#include "driver/framework/vdbufferinfo.h"
#include "foundation/criticalsection.h"

#include <optional>

/// The record of a buffer of this board.
class VDHwSpecBufferInfo : public VDBufferInfo {
public:
    using VDBufferInfo::VDBufferInfo;

    /// Asks the display driver for its identifier of a Direct3D 9 display surface.
    CError PrepareSurfaceAccess(HostId hostBufferId, std::int64_t attributes) override;

    /// How the latest grab into this buffer stages its frame. A hook thread reads it when that grab ends.
    void SetStagedFrame(const StagedFrame& frame);
    StagedFrame GetStagedFrame() const;

private:
    /// The display driver's identifier of the surface, once it has given one.
    std::optional<std::uint32_t> surfaceId_;

    mutable SlimLock stagedFrameLock_;
    StagedFrame stagedFrame_;
};
