#pragma once

#include "driver/board/scaler/stagedframe.h"
#include "driver/framework/vdbasesystem.h"
#include "driver/kernel/chwspecdigproperties.h"
#include "driver/kernel/hookelementinfo.h"
#include "host/bufferdescriptor.h"

class VDHwSpecSystem;

/// Takes one frame from an internal grab buffer to its destination: cuts the source window out, merges the fields and
/// scales as far as the board has not. The host moves the pixels. It lives on a hook thread's stack.
class FrameCopy {
public:
    FrameCopy(VDHwSpecSystem& system, const CHwSpecDigProperties& properties, const HOOK_ELEMENT_INFO& event,
              HostId grabBuffer, const BufferDescriptor& destination, const StagedFrame& staged);

    void Run() const;

private:
    void MergeFields() const;
    void TransferField(HostId field, std::int64_t firstLine) const;
    void CopyAtStagedPitch() const;

    VDHwSpecSystem& system_;
    const CHwSpecDigProperties& properties_;
    const HOOK_ELEMENT_INFO& event_;
    const HostId grabBuffer_;
    const BufferDescriptor& destination_;
    const std::int64_t stagedPitch_;
    const std::int64_t width_; ///< With `height_`, the part of the destination that the event covers.
    const std::int64_t height_;
    TransferParameters transfer_; ///< Of the whole frame.
};
