#include "driver/board/framecopy.h"

#include "driver/board/grabmemory.h"
#include "driver/board/scaler/grabprogram.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/kernel/pixellayout.h"
#include "foundation/clog.h"
#include "host/constants.h"
#include "host/owners.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kTraceCopy = 489;
constexpr std::uint32_t kTraceCopyDone = 490;
constexpr std::int64_t kBits = 8;

bool HasSeparateFields(const CHwSpecDigProperties& properties) {
    return properties.GrabsTwoFields() && !properties.IsDeinterlacing();
}

std::int64_t ScaledWindow(std::int64_t window, double scale) {
    return scale == V_FIT_BUFFER ? window : ScaleLength(window, scale);
}

TransferParameters PlanTransfer(const CHwSpecDigProperties& properties, const StagedFrame& staged, std::int64_t width,
                                std::int64_t height) {
    const std::int64_t lineDivisor = properties.GrabsOneField() ? 2 : 1;
    const bool hostScales = properties.IsScaled() && (!properties.interpolatingFilter || HasSeparateFields(properties));

    TransferParameters transfer;
    transfer.function = hostScales ? V_COPY_SCALED : V_COPY;
    transfer.type = V_DEFAULT;
    transfer.operationFlag = properties.interpolatingFilter ? 0 : properties.interpolationMode;
    transfer.source = {properties.sourceOffsetX, properties.sourceOffsetY / lineDivisor, properties.sourceSizeX,
                       properties.sourceSizeY / lineDivisor, V_ALL_BANDS};
    transfer.destination = {0, 0, std::min(ScaledWindow(properties.sourceSizeX, properties.scaleX), width),
                            std::min(ScaledWindow(properties.sourceSizeY, properties.scaleY) / lineDivisor, height),
                            V_ALL_BANDS};
    if (staged.x.scaled) {
        transfer.source.offsetX = staged.x.offset;
        transfer.destination.sizeX = std::min(transfer.destination.sizeX, staged.x.size);
    }
    if (staged.y.scaled) {
        transfer.source.offsetY = staged.y.offset;
        transfer.destination.sizeY = std::min(transfer.destination.sizeY, staged.y.size);
    }
    return transfer;
}

} // namespace

FrameCopy::FrameCopy(VDHwSpecSystem& system, const CHwSpecDigProperties& properties, const HOOK_ELEMENT_INFO& event,
                     HostId grabBuffer, const BufferDescriptor& destination, const StagedFrame& staged)
    : system_(system), properties_(properties), event_(event), grabBuffer_(grabBuffer), destination_(destination),
      stagedPitch_(staged.pitch), width_(std::min(event.sizeX, destination.sizeX)),
      height_(std::min(event.sizeY, destination.sizeY)), transfer_(PlanTransfer(properties, staged, width_, height_)) {}

void FrameCopy::Run() const {
    constexpr TraceSwitch kSwitch = TraceSwitch::Hooks;
    Trace(kSwitch, system_, kTraceCopy, {Tag("D_ID"), destination_.hostVisibleId}, {Tag("OrgD"), event_.timeStamp});
    Trace(kSwitch, system_, kTraceCopy, {Tag("SrcX"), transfer_.source.sizeX}, {Tag("SrcY"), transfer_.source.sizeY});
    Trace(kSwitch, system_, kTraceCopy, {Tag("DstX"), width_}, {Tag("DstY"), height_});
    if (properties_.IsInterlaced())
        Trace(kSwitch, system_, kTraceCopy, {Tag("Int"), 1});

    const bool hostScales = transfer_.function == V_COPY_SCALED;
    if (HasSeparateFields(properties_) || (properties_.GrabsTwoFields() && hostScales))
        MergeFields();
    else if (!properties_.IsScaled() || hostScales || properties_.sizeX == destination_.sizeX)
        system_.HostBufferTransfer(grabBuffer_, destination_.hostVisibleId, transfer_,
                                   properties_.surfaces.adapterIndex);
    else
        CopyAtStagedPitch();
    Trace(kSwitch, system_, kTraceCopyDone);
}

void FrameCopy::MergeFields() const {
    const HostId frame = destination_.hostVisibleId;
    const auto inquire = [frame](std::int64_t type) { return HostBufferInquire(frame, type, nullptr); };
    const auto bandAddress = [&](std::int64_t band) -> std::uint64_t { return inquire(V_HOST_ADDRESS | band); };
    const BandAddresses bands{bandAddress(V_BAND_0), bandAddress(V_BAND_1), bandAddress(V_BAND_2)};
    if (bands[0] == 0)
        return;

    const auto everyOtherLine = [&](std::int64_t byteOffset) {
        BandAddresses addresses = bands;
        for (std::uint64_t& address : addresses)
            address += address != 0 ? byteOffset : 0;
        return UniqueHostBuffer(HostBufferCreate(system_.GetSystemId(), inquire(V_SIZE_BAND), width_, height_ / 2,
                                                 kBits, inquire(V_EXTENDED_ATTRIBUTE) & ~V_GRAB,
                                                 V_HOST_ADDRESS | V_PITCH, 2 * inquire(V_PITCH), addresses.data(),
                                                 nullptr));
    };
    const UniqueHostBuffer even = everyOtherLine(0);
    const UniqueHostBuffer odd = everyOtherLine(inquire(V_PITCH_BYTE));
    if (!even || !odd)
        return;

    // In 525-line SDI the field that comes first is the lower one.
    const bool lowerFirst = properties_.videoFormat == kVideoFormatSdiNtsc;
    const bool evenFirst = (properties_.grabStartMode == V_FIELD_START_EVEN) == lowerFirst;
    const HostId first = (evenFirst ? even : odd).Get();
    const HostId second = (evenFirst ? odd : even).Get();

    const std::int64_t field = properties_.fieldUpdateMode != 0 ? event_.fieldIndex : 0;
    if (field == 0) {
        TransferField(first, 0);
        TransferField(second, SecondFieldLine(properties_.sizeY));
    } else {
        TransferField((field == HOOK_ELEMENT_INFO::kEvenField) == lowerFirst ? first : second, 0);
    }
}

void FrameCopy::TransferField(HostId field, std::int64_t firstLine) const {
    TransferParameters transfer = transfer_;
    transfer.source.offsetY = firstLine + transfer.source.offsetY / 2;
    transfer.source.sizeY /= 2;
    transfer.destination.sizeY /= 2;
    transfer.operationFlag = 0;
    system_.HostBufferTransfer(grabBuffer_, field, transfer, properties_.surfaces.adapterIndex);
}

/// The scaler packs its lines more tightly than the grab buffer does, so the frame is read through a view of its own.
/// The view keeps the scaler's pitch: at the copy's width, the lines of an image scaled wider than the window would
/// shear.
void FrameCopy::CopyAtStagedPitch() const {
    const auto inquire = [this](std::int64_t type) { return HostBufferInquire(grabBuffer_, type, nullptr); };
    const std::int64_t bytesPerPixel = BytesPerPixel(properties_.surfaces.pixelCode);
    // Two pixels share their chroma, so a YUV view starts at an even one.
    const std::int64_t left = bytesPerPixel == 2 ? transfer_.source.offsetX / 2 * 2 : transfer_.source.offsetX;
    const std::int64_t top = transfer_.source.offsetY;
    const std::int64_t width = std::min(transfer_.destination.sizeX, stagedPitch_ - left);
    const std::int64_t height = std::min(transfer_.destination.sizeY, inquire(V_SIZE_Y) - top);
    Trace(TraceSwitch::Hooks, system_, kTraceCopy, {Tag("SrcX"), transfer_.source.sizeX},
          {Tag("SrcY"), transfer_.source.sizeY});
    Trace(TraceSwitch::Hooks, system_, kTraceCopy, {Tag("DstX"), width}, {Tag("DstY"), height});
    if (width <= 0 || height <= 0)
        return;

    const std::uint64_t address = inquire(V_PHYSICAL_ADDRESS) + (top * stagedPitch_ + left) * bytesPerPixel;
    const UniqueHostBuffer view(HostBufferCreate(system_.GetSystemId(), inquire(V_SIZE_BAND), width, height, kBits,
                                                 inquire(V_EXTENDED_ATTRIBUTE), V_PHYSICAL_ADDRESS | V_PITCH,
                                                 stagedPitch_, &address, nullptr));
    if (view)
        HostBufferCopy(view.Get(), destination_.hostVisibleId);
}
