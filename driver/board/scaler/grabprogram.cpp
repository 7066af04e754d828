#include "driver/board/scaler/grabprogram.h"

#include "driver/board/grabmemory.h"
#include "driver/board/scaler/scalefilter.h"
#include "driver/kernel/pixellayout.h"
#include "host/calls.h"
#include "host/constants.h"

#include <algorithm>

namespace {

double ResolveScale(double scale, std::int64_t buffer, std::int64_t image) {
    if (scale != V_FIT_BUFFER)
        return scale;
    return static_cast<double>(std::max<std::int64_t>(buffer, 1)) /
           static_cast<double>(std::max<std::int64_t>(image, 1));
}

float WholeRatio(std::uint32_t from, std::uint32_t to) {
    return static_cast<float>(from / std::max(to, 1u));
}

} // namespace

std::int64_t ScaleLength(std::int64_t length, double scale) {
    constexpr double kRoundingError = 1e-9;
    return static_cast<std::int64_t>(static_cast<double>(length) * scale + kRoundingError);
}

GrabProgram::GrabProgram(CHwSpecDigProperties& properties, const SystemParameterBlock& parameters,
                         const BufferDescriptor& buffer, std::int64_t processIndex, ScalerBlock& block)
    : properties_(properties), parameters_(parameters),
      block_(block), x_{properties.sizeX, properties.sourceOffsetX, properties.sourceSizeX, buffer.sizeX,
                        ResolveScale(properties.scaleX, buffer.sizeX, properties.sizeX)},
      y_{properties.sizeY, properties.sourceOffsetY, properties.sourceSizeY, buffer.sizeY,
         ResolveScale(properties.scaleY, buffer.sizeY, properties.sizeY)},
      bufferLayout_(LayoutOfBufferFormat(buffer.attributesWord13)),
      destinationLayout_(bufferLayout_ != 0 ? bufferLayout_ : properties.pixelLayout) {
    block = {};
    block.buffer = buffer;
    block.buffer.destinationNumber = buffer.number;
    block.buffer.processIndex = processIndex;
    // A continuous grab clears this when it sends the block; every other block asks for one frame.
    block.singleGrab = true;
    block.transfer.decimationX = ScaleLength(1, 1 / x_.scale);
    block.transfer.decimationY = ScaleLength(1, 1 / y_.scale);
    block.transfer.twoFields = properties.GrabsTwoFields();
    block.transfer.throughScaler = NeedsScaler();
    DescribeGrabMemory();
    if (UsesScaler())
        ProgramScalerPath();
    else
        ProgramDirectPath();
}

bool GrabProgram::NeedsScaler() const {
    if (properties_.fieldUpdateMode != 0)
        return false;
    const bool twoFields = properties_.GrabsTwoFields();
    const bool deinterlaces = twoFields && properties_.IsDeinterlacing();
    if (destinationLayout_ != properties_.pixelLayout)
        return (!twoFields || deinterlaces) && !HostScales();
    if (properties_.inputFilter != V_BYPASS || (IsScaled() && properties_.interpolatingFilter))
        return !twoFields || deinterlaces;
    if (deinterlaces)
        return !HostScales();
    const bool sizesDiffer = x_.image != x_.buffer || y_.image != y_.buffer;
    return (sizesDiffer && parameters_.firstPlacement != 0) || properties_.userFilterKind != 0;
}

void GrabProgram::DescribeGrabMemory() {
    const bool fieldUpdate = properties_.fieldUpdateMode != 0;
    const std::int64_t fields = properties_.IsInterlaced() && !fieldUpdate ? 2 : 1;
    const std::int64_t height = fieldUpdate ? properties_.grabHeight / 2 : properties_.grabHeight;
    const std::int64_t lines = RoundUp(height / fields, kFieldLinesMultiple) * fields;
    block_.transfer.grabMemoryLines = lines;
    block_.transfer.grabMemoryBytes = properties_.bitsPerPixel * properties_.grabPitch * lines / 8;

    const VSurfacesInfo& surfaces = properties_.surfaces;
    block_.grabMemoryAddress = surfaces.grabMemoryAddress;
    block_.firstDetectionResults = surfaces.firstDetectionResults;
    block_.secondDetectionResults = surfaces.secondDetectionResults;
}

void GrabProgram::ProgramDirectPath() {
    const VSurfacesInfo& surfaces = properties_.surfaces;
    PlainTransfer& plain = block_.transfer.plain;
    plain.sourceKind = MemoryKind::Board;
    plain.sourceAddress = surfaces.grabMemoryAddress;
    plain.sourceWidth = surfaces.pitch;
    plain.sourceHeight = surfaces.lines;
    plain.pixelLayout = properties_.pixelLayout;
    plain.width = RoundUp(x_.window, kGrabPitchMultiple);
    plain.height = properties_.GrabsTwoFields()  ? block_.transfer.grabMemoryLines
                   : properties_.GrabsOneField() ? y_.window / 2
                                                 : y_.window;
    block_.transfer.adapterIndex = properties_.adapterIndex;
}

void GrabProgram::ProgramScalerPath() {
    const VSurfacesInfo& surfaces = properties_.surfaces;
    ScaledTransfer& scaled = block_.transfer.scaled;
    scaled.mergeFields = block_.transfer.twoFields;
    scaled.scaleHorizontally = properties_.interpolatingFilter && x_.scale != 1.0;
    scaled.scaleVertically = properties_.interpolatingFilter && y_.scale != 1.0;
    scaled.antiAliasing = properties_.deinterlacingAntiAliasing;
    scaled.dithering = properties_.deinterlacingDithering;
    scaled.deinterlacingMethod = properties_.deinterlacingMethod;
    scaled.sdiStandardDefinition = properties_.IsSdi() && properties_.IsStandardDefinitionSdi();
    scaled.sdiHighDefinition = properties_.IsSdi() && !properties_.IsStandardDefinitionSdi();
    scaled.filteringEnabled =
        properties_.inputFilter != V_BYPASS || (properties_.pixelLayout != kLayoutBgr32 && IsScaled());
    scaled.grabStartMode = properties_.grabStartMode;
    scaled.firstFieldAddress = surfaces.firstFieldAddress;
    scaled.secondFieldAddress = surfaces.secondFieldAddress;

    // A single field has half the lines of the window. The lines of a buffer that takes one field are field lines, so
    // the count is halved before it is held to the buffer: halved after, it would fill half the buffer.
    const auto input = [](const Axis& axis, std::int64_t divisor) {
        const std::int64_t size = (axis.windowOffset == 0 ? axis.window : axis.image) / divisor;
        return axis.scale == 1.0 ? std::min(size, axis.buffer) : size;
    };
    const auto output = [](const Axis& axis, std::int64_t divisor) {
        return std::max<std::int64_t>(std::min(ScaleLength(axis.window, axis.scale) / divisor, axis.buffer), 1);
    };
    const std::int64_t lineDivisor = properties_.GrabsOneField() ? 2 : 1;

    scaled.sourceAddress = surfaces.grabMemoryAddress;
    scaled.source.SetMemoryKind(MemoryKind::Board);
    scaled.source.pixelLayout = properties_.pixelLayout == kLayoutUyvy ? kLayoutYuyv : properties_.pixelLayout;
    scaled.source.pitch = x_.image;
    scaled.source.width = input(x_, 1);
    scaled.source.height = input(y_, lineDivisor);
    // In pixels, as on the internal path and in a copy: the byte pitch word before it would spread the lines apart.
    scaled.destination.pitch = block_.buffer.pitch;
    scaled.destination.width = output(x_, 1);
    scaled.destination.height = output(y_, lineDivisor);
}

bool GrabProgram::ReachesBuffer() const {
    const auto fits = [this](const Axis& axis) {
        return axis.windowOffset == 0 && (axis.image == axis.buffer || parameters_.firstPlacement != 0 || UsesScaler());
    };
    const bool hostMergesFields = properties_.GrabsTwoFields() && !properties_.IsDeinterlacing();
    const bool hostConverts = bufferLayout_ == 0 || (bufferLayout_ != properties_.pixelLayout && !UsesScaler());
    const bool scalesRemain = UsesScaler() ? HostScales() : IsScaled();
    return fits(x_) && fits(y_) && !scalesRemain && !hostMergesFields && !hostConverts;
}

StagedFrame::Extent GrabProgram::StageAxis(const Axis& axis, std::int64_t divisor, std::uint32_t& input,
                                           std::uint32_t& output) const {
    // An internal grab buffer is no larger than the image, so it cannot take an enlarged one.
    const double scale = properties_.interpolatingFilter ? std::min(axis.scale, 1.0) : 1.0;
    const StagedFrame::Extent extent{properties_.interpolatingFilter && axis.scale != 1.0,
                                     ScaleLength(axis.windowOffset, scale) / divisor,
                                     std::max<std::int64_t>(ScaleLength(axis.window, scale) / divisor, 1)};

    if (axis.windowOffset != 0) {
        // The scaler starts at the image's corner, so the whole image passes for the copy to cut the window out: held
        // to the buffer the window's far end would be lost, and reduced to the window's scaled size the whole image
        // would be squeezed into it.
        input = axis.image / divisor;
        output = std::max<std::int64_t>(ScaleLength(axis.image, scale) / divisor, 1);
    } else if (HostScales()) {
        // The host scales the whole window, which may be wider than the buffer, out of an unscaled one; the window's
        // scaled size would leave the host only its first part.
        input = output = std::max<std::int64_t>(axis.window / divisor, 1);
    } else if (axis.scale > 1.0) {
        // An enlarged window would overrun the internal grab buffer, so it passes at its own size.
        output = input;
    }
    return extent;
}

StagedFrame GrabProgram::StageFrame() {
    const HostId grabBuffer = properties_.surfaces.grabBufferIds[0];
    const std::int64_t lines = HostBufferInquire(grabBuffer, V_SIZE_Y, nullptr);
    block_.transfer.plain.width = HostBufferInquire(grabBuffer, V_SIZE_X, nullptr);
    block_.transfer.plain.height = properties_.fieldUpdateMode != 0 ? lines / 2 : lines;
    block_.internalGrab = 1;
    block_.grabBufferAddresses = properties_.surfaces.grabBufferAddresses;

    StagedFrame frame;
    frame.pitch = HostBufferInquire(grabBuffer, V_PITCH, nullptr);
    if (!UsesScaler())
        return frame;

    // The scaler now writes into the internal grab buffers, which hold the grab's own layout; the copy converts from
    // there.
    ScaledTransfer& scaled = block_.transfer.scaled;
    scaled.destination.pixelLayout = properties_.pixelLayout;
    frame.x = StageAxis(x_, 1, scaled.source.width, scaled.destination.width);
    frame.y = StageAxis(y_, properties_.GrabsOneField() ? 2 : 1, scaled.source.height, scaled.destination.height);
    if (scaled.scaleHorizontally && x_.buffer != x_.image)
        frame.pitch =
            std::clamp<std::int64_t>(ScaleLength(x_.image, x_.scale), 1, std::max<std::int64_t>(frame.pitch, 1));
    scaled.destination.pitch = frame.pitch;
    return frame;
}

void GrabProgram::UpdateFilters(const CLogProvider& provider) {
    ScaledTransfer& scaled = block_.transfer.scaled;
    if (!scaled.filteringEnabled)
        return;
    const float ratioX = WholeRatio(scaled.source.width, scaled.destination.width);
    const float ratioY = WholeRatio(scaled.source.height, scaled.destination.height);
    if (ratioX == properties_.lastFilterRatioX && ratioY == properties_.lastFilterRatioY &&
        !properties_.filterSigmaApplied)
        return;
    BuildFilterTables(scaled, properties_, provider);
    scaled.filtersRebuilt = true;
    properties_.lastFilterRatioX = ratioX;
    properties_.lastFilterRatioY = ratioY;
}
