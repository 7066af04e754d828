#pragma once

#include "driver/kernel/chwspecdigproperties.h"
#include "sim/board/video/surface.h"

namespace sim {

/// One frame of the test pattern as it leaves the video decoder: in YUV when the digitizer's pixel layout is. The
/// colour-space registers, when enabled, take red, green and blue and replace the standard conversion.
Picture DecodeFrame(const CHwSpecDigProperties& properties, std::int64_t frame);

/// Every second line of a frame, from line 0 or line 1.
Picture SelectField(Picture frame, int firstLine);

/// The frame made from one of its fields alone: each missing line is the mean of its neighbours.
Picture BobField(Picture frame, int firstLine);

} // namespace sim
