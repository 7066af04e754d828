#pragma once

#include "driver/board/scaler/stagedframe.h"
#include "driver/kernel/chwspecdigproperties.h"
#include "driver/kernel/scalerblock.h"
#include "driver/kernel/systemparameterblock.h"
#include "foundation/clogprovider.h"

/// A length times a grab scale, truncated, but without losing a pixel to the rounding of a scale such as 1/3.
std::int64_t ScaleLength(std::int64_t length, double scale);

/// Decides how one grab reaches its buffer and writes the sizes, formats and filters of its scaler block. The board
/// system adds the destination's address.
///
/// A frame either takes the direct path, on which the DMA engine moves it unchanged, or passes through the scaler. On
/// both it ends in the buffer itself when that is possible, and otherwise is staged in an internal grab buffer from
/// which a hook thread copies it.
class GrabProgram {
public:
    /// Starts the block afresh. All references outlive this object.
    GrabProgram(CHwSpecDigProperties& properties, const SystemParameterBlock& parameters,
                const BufferDescriptor& buffer, std::int64_t processIndex, ScalerBlock& block);

    bool UsesScaler() const { return block_.transfer.throughScaler; }

    /// The layout that the frame has to arrive in; that of the grab when the board cannot write the buffer's format.
    std::uint32_t DestinationLayout() const { return destinationLayout_; }

    /// Whether the board can deliver the finished frame, so that no copy is needed.
    bool ReachesBuffer() const;

    /// Sends the frame to the internal grab buffers instead of the buffer.
    StagedFrame StageFrame();

    /// The last step, because the tables depend on the final sizes.
    void UpdateFilters(const CLogProvider& provider);

private:
    /// The geometry of the grab along one axis.
    struct Axis {
        std::int64_t image;
        std::int64_t windowOffset;
        std::int64_t window;
        std::int64_t buffer;
        double scale;
    };

    bool IsScaled() const { return x_.scale != 1.0 || y_.scale != 1.0; }
    bool HostScales() const { return IsScaled() && !properties_.interpolatingFilter; }
    bool NeedsScaler() const;
    void DescribeGrabMemory();
    void ProgramDirectPath();
    void ProgramScalerPath();
    StagedFrame::Extent StageAxis(const Axis& axis, std::int64_t divisor, std::uint32_t& input,
                                  std::uint32_t& output) const;

    CHwSpecDigProperties& properties_;
    const SystemParameterBlock& parameters_;
    ScalerBlock& block_;
    const Axis x_;
    const Axis y_;
    const std::uint32_t bufferLayout_; ///< 0 for a foreign format.
    const std::uint32_t destinationLayout_;
};
