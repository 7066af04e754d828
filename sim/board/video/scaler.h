#pragma once

#include "driver/kernel/transferblock.h"
#include "sim/board/video/surface.h"

namespace sim {

/// The top left corner of a picture.
Picture Crop(Picture picture, Size size);

/// Brings a picture to a size. Output pixel n lies at input position n x input size / output size. With filtering on it
/// is weighed from its neighbours by the program's tables, the edge pixels repeating; else the pixel at or before that
/// position is taken.
Picture Scale(Picture picture, Size size, const ScaledTransfer& program);

} // namespace sim
