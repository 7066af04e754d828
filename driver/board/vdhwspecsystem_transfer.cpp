// Copies between buffers: by the board where it can, else by the host.

#include "driver/board/grabmemory.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/board/video/vvideodevicemanager.h"
#include "driver/command/kernelrequest.h"
#include "driver/kernel/pixellayout.h"
#include "foundation/scopeguard.h"
#include "host/calls.h"
#include "host/constants.h"

#include <algorithm>

/// One side of a transfer.
struct TransferSide {
    // Held by reference, so the record must outlive the side. BufferTransfer keeps both records as
    // locals until it returns, and the copies that CopyOnBoard takes refer to the same ones.
    const VDBufferInfo& buffer;
    TransferRegion region;
    std::uint32_t layout;  ///< 0 for a format that the board cannot handle.
    bool hardwareCopyable; ///< The buffer lies in a device's memory.
    bool displaySurface;
    std::int64_t display;
    std::uint64_t address = 0;

    // HostBuffer() reads `buffer` while `display` is being initialised, so `buffer` has to stay
    // declared ahead of `display`.
    TransferSide(const VDBufferInfo& record, const TransferRegion& part)
        : buffer(record), region(part), layout(LayoutOfBufferFormat(record.descriptor.attributesWord13)),
          hardwareCopyable(IsInDeviceMemory(record.descriptor.attributesWord13)),
          displaySurface((record.descriptor.attributesWord13 & V_NON_PAGED) != 0),
          display(HostBufferInquire(HostBuffer(), V_VIDEO_DEVICE_INDEX, nullptr)) {}

    HostId HostBuffer() const { return buffer.descriptor.hostBufferId; }
    MemoryKind Kind() const { return hardwareCopyable ? MemoryKind::Board : MemoryKind::Host; }
    bool HasOffset() const { return region.offsetX != 0 || region.offsetY != 0; }

    /// The board neither clips nor picks a band.
    bool SuitsBoard() const {
        const BufferDescriptor& descriptor = buffer.descriptor;
        // The offsets are tested before they are subtracted, and subtracting avoids the overflow
        // that offset plus size could give. In a buffer 640 wide, an offset of 600 leaves room for
        // a width of 40; 41 fails.
        return layout != 0 && region.band == V_ALL_BANDS && region.offsetX >= 0 && region.offsetY >= 0 &&
               region.sizeX > 0 && region.sizeY > 0 && region.sizeX <= descriptor.sizeX - region.offsetX &&
               region.sizeY <= descriptor.sizeY - region.offsetY;
    }
};

namespace {

/// The operation flag with which the caller keeps a transfer away from the board.
constexpr std::int64_t kHostOnly = 0x1000000;
constexpr std::int64_t kNoDisplay = -1;
constexpr std::uint64_t kBoardWindowSpan = 0x10000000;

// Values of the thread object's setting 1815.
constexpr std::int64_t kReportAfterWait = 1;
constexpr std::int64_t kReportFromKernel = 2;

// Offsets play no part here. BoardCanCopy and SendCopy both ask this and must get the same answer;
// AlignOffsets, which runs in between, leaves sizes and layouts alone.
bool IsPlainCopy(const TransferSide& source, const TransferSide& destination) {
    return source.region.sizeX == destination.region.sizeX && source.region.sizeY == destination.region.sizeY &&
           source.layout == destination.layout;
}

bool BoardCanCopy(const TransferSide& source, const TransferSide& destination, const SystemParameterBlock& parameters) {
    const bool hasOffset = source.HasOffset() || destination.HasOffset();
    // The plain copy has no field for an offset.
    if (!source.SuitsBoard() || !destination.SuitsBoard() || (hasOffset && IsPlainCopy(source, destination)))
        return false;
    // A source in host memory needs the V_NON_PAGED attribute and a destination in device memory,
    // so a copy between two host buffers fails here and goes to the host.
    if (!source.hardwareCopyable) {
        const std::int64_t format = destination.buffer.descriptor.attributesWord13 & V_COLOR_FORMAT_MASK;
        return source.displaySurface && destination.hardwareCopyable && parameters.firstPlacement != 0 &&
               (format == V_BGR32 || format == V_YUV16);
    }
    if (!destination.hardwareCopyable)
        return destination.displaySurface && !hasOffset;
    // Within device memory both layouts must be kLayoutBgr32. A copy with an offset gets this far
    // only when the sizes differ, or the plain-copy test above has refused it.
    return source.displaySurface && destination.displaySurface && source.layout == kLayoutBgr32 &&
           destination.layout == kLayoutBgr32;
}

/// Two pixels share their chroma, so the board starts at even ones only.
void AlignOffsets(TransferSide& source, TransferSide& destination) {
    const std::int64_t fieldMode = source.buffer.descriptor.grabFieldMode;
    // A BGR32 source keeps an odd offset unless a field mode is set; the destination is always
    // made even. An offset of 7 becomes 6. Sizes stay as they are, so a region that passed
    // SuitsBoard still fits its buffer.
    if (source.layout != kLayoutBgr32 || (fieldMode != V_DISABLE && fieldMode != 0))
        source.region.offsetX &= ~1;
    destination.region.offsetX &= ~1;
}

// One width and height stand for both sides because IsPlainCopy found them equal. No offset is
// lost either: BoardCanCopy has already refused a plain copy that has one.
void DescribePlainCopy(PlainTransfer& plain, const TransferSide& source, const TransferSide& destination) {
    plain.sourceWidth = plain.width = source.region.sizeX;
    plain.sourceHeight = plain.height = source.region.sizeY;
    plain.sourceAddress = source.address;
    plain.sourceKind = source.Kind();
    plain.destinationAddress = destination.address;
    plain.destinationKind = destination.Kind();
    plain.pixelLayout = destination.layout;
}

ScalerRegion DescribeRegion(const TransferSide& side) {
    ScalerRegion region;
    region.pixelLayout = side.layout;
    region.SetMemoryKind(side.Kind());
    region.offsetX = side.region.offsetX;
    region.offsetY = side.region.offsetY;
    region.width = side.region.sizeX;
    region.height = side.region.sizeY;
    return region;
}

void DescribeScaledCopy(ScaledTransfer& scaled, const TransferSide& source, const TransferSide& destination,
                        bool resize) {
    scaled.sourceAddress = source.address;
    scaled.source = DescribeRegion(source);
    scaled.destinationAddress = destination.address;
    scaled.destination = DescribeRegion(destination);
    // Set after the assignment above, which replaces the whole region and would overwrite the
    // pitch.
    scaled.destination.pitch = destination.buffer.descriptor.pitch;
    // `resize` is set for V_COPY_SCALED alone. A V_COPY between different layouts also takes this
    // request, with both flags off.
    scaled.scaleHorizontally = scaled.scaleVertically = resize;
}

std::int64_t ReportSetting(const VDDriverThreadContext& thread) {
    const VDVyxThreadContext* const object = thread.CurrentThreadObject();
    return object ? object->setting1815.load() : 0;
}

} // namespace

std::int64_t VDHwSpecSystem::BufferCopyRegion(std::int64_t source, std::int64_t destination, std::int64_t sourceBand,
                                              std::int64_t sourceOffsetX, std::int64_t sourceOffsetY,
                                              std::int64_t destinationBand, std::int64_t destinationOffsetX,
                                              std::int64_t destinationOffsetY, std::int64_t sizeX, std::int64_t sizeY,
                                              VDDriverThreadContext& thread) {
    const auto record = RequireBuffer(source, thread);
    if (!record)
        return kSuccess;
    // The source size is trimmed to what the buffer holds past the offset; the destination size is
    // passed on as asked. With a source 640 wide, an offset of 600 and a width of 100, the source
    // side becomes 40 wide and the destination stays 100.
    const TransferParameters transfer{
        .source = {sourceOffsetX, sourceOffsetY, std::min(sizeX, record->descriptor.sizeX - sourceOffsetX),
                   std::min(sizeY, record->descriptor.sizeY - sourceOffsetY), sourceBand},
        .destination = {destinationOffsetX, destinationOffsetY, sizeX, sizeY, destinationBand},
        .function = V_COPY,
        .type = V_DEFAULT,
    };
    return BufferTransfer(source, destination, transfer, thread);
}

std::int64_t VDHwSpecSystem::BufferTransfer(std::int64_t sourceNumber, std::int64_t destinationNumber,
                                            const TransferParameters& transfer, VDDriverThreadContext& thread) {
    if (thread.IsCheckOnly())
        return kSuccess;
    const auto sourceRecord = RequireBuffer(sourceNumber, thread);
    const auto destinationRecord = RequireBuffer(destinationNumber, thread);
    if (!sourceRecord || !destinationRecord)
        return kSuccess;
    TransferSide source(*sourceRecord, transfer.source);
    TransferSide destination(*destinationRecord, transfer.destination);

    if (transfer.function != V_COPY && transfer.function != V_COPY_SCALED) {
        thread.SetError(errors::TransferFunctionNotSupported);
    } else if (IsWithinReach(source) && IsWithinReach(destination)) {
        // A busy display ends the transfer with kNotSupported instead of falling through to the
        // host copy. The index kNoDisplay is out of the device manager's range and so is not busy.
        if (IsDisplayBusy(source.display) || IsDisplayBusy(destination.display))
            return kNotSupported;
        // IsWithinReach must have run by now, because it can still change `hardwareCopyable`.
        // CopyOnBoard returns false only when nothing was sent, so the host copy below does not
        // repeat a request already made.
        if (transfer.operationFlag != kHostOnly && BoardCanCopy(source, destination, parameters_) &&
            CopyOnBoard(source, destination, transfer.function == V_COPY_SCALED, thread))
            return kSuccess;
    }

    // Picks the display that HostBufferTransfer tests for being busy: that of a side in device
    // memory, the source first, else the board's own adapter.
    const std::int64_t display = source.hardwareCopyable        ? source.display
                                 : destination.hardwareCopyable ? destination.display
                                                                : boardAdapterIndex_;
    HostBufferTransfer(source.HostBuffer(), destination.HostBuffer(), transfer, display);
    return kSuccess;
}

/// Whether the buffer is in host memory or in this board's. Without a display only its address tells which.
bool VDHwSpecSystem::IsWithinReach(TransferSide& side) const {
    // With a device manager the display has to be one of the board's; without one, any index
    // except kNoDisplay will do.
    if (side.hardwareCopyable)
        return videoDeviceManager_ ? videoDeviceManager_->HasDevice(side.display) : side.display != kNoDisplay;
    const std::uint64_t address = side.buffer.descriptor.physicalAddresses[0];
    // Turning this on changes Kind() and makes SendCopy lock the buffer in the board window for
    // its address, instead of taking the physical address from the record.
    side.hardwareCopyable = noDisplay_ && address > boardMemoryBase_ && address < boardMemoryBase_ + kBoardWindowSpan;
    return true;
}

bool VDHwSpecSystem::IsDisplayBusy(std::int64_t display) const {
    return videoDeviceManager_ && videoDeviceManager_->IsDeviceBusy(display);
}

bool VDHwSpecSystem::CopyOnBoard(TransferSide source, TransferSide destination, bool resize,
                                 VDDriverThreadContext& thread) {
    AlignOffsets(source, destination);
    // No value means that nothing was sent and the host should copy. An error still yields true,
    // so the host does not try again after a failed request.
    const std::optional<CError> outcome = SendCopy(source, destination, resize, thread);
    if (!outcome || outcome->HasError())
        return outcome.has_value();

    if (ReportSetting(thread) == kReportAfterWait) {
        const auto reduction = [resize](std::int64_t from, std::int64_t to) {
            // The whole-number reduction is at least 1: 640 to 320 gives 2, while 320 to 640 gives
            // 0 and is raised to 1. `to` is above 0 because SuitsBoard demands it.
            return resize ? std::max<std::int64_t>(from / to, 1) : 1;
        };
        // The wait comes first so that the buffer is queued as modified only afterwards. SendCopy
        // has returned, so its hold on `displayLock_` does not last through the wait.
        ThreadWait(0, V_THREAD_WAIT, nullptr, thread);
        QueueGrabBuffer(&source.buffer, destination.buffer, reduction(source.region.sizeX, destination.region.sizeX),
                        reduction(source.region.sizeY, destination.region.sizeY), source.region, destination.region,
                        thread);
        if (thread.HasError())
            return true;
    }
    HostAppControl(V_DEFAULT, V_LAST_TRANSFER_METHOD, V_SYSTEM_TARVIK_HD_TYPE);
    return true;
}

/// Returns nothing, and sends nothing, when a buffer turns out to lie outside the board's memory window.
std::optional<CError> VDHwSpecSystem::SendCopy(TransferSide& source, TransferSide& destination, bool resize,
                                               VDDriverThreadContext& thread) {
    std::lock_guard guard(displayLock_);
    std::vector<HostId> locked;
    // Declared after `guard` and `locked`, hence destroyed before them: the buffers are unlocked
    // while `displayLock_` is still held and the list still exists. This also covers the early
    // return, when the source may be locked and the destination has no address.
    const ScopeGuard unlock([&] {
        for (const HostId buffer : locked)
            HostBufferControl(buffer, V_UNLOCK, V_DEFAULT);
    });
    for (TransferSide* const side : {&source, &destination}) {
        const std::optional<std::uint64_t> address = side->hardwareCopyable
                                                         ? LockInBoardWindow(side->HostBuffer())
                                                         : side->buffer.descriptor.physicalAddresses[0];
        if (!address)
            return std::nullopt;
        side->address = *address;
        if (side->hardwareCopyable)
            locked.push_back(side->HostBuffer());
    }

    BufferCopyRecord record;
    record.contextId = thread.KernelContextId();
    record.destination = destination.buffer.descriptor;
    // The host is told before the request goes out, so that it already expects the event when the
    // copy is made.
    const HostId announced = ReportSetting(thread) == kReportFromKernel ? AnnounceCopy(destination.buffer) : 0;
    CError error;
    if (IsPlainCopy(source, destination)) {
        DescribePlainCopy(record.transfer.plain, source, destination);
        KernelRequest::BufferCopy(DeviceHeader(), record, error, thread);
    } else {
        DescribeScaledCopy(record.transfer.scaled, source, destination, resize);
        KernelRequest::BufferCopyScaled(DeviceHeader(), record, error, thread);
    }
    // Takes the announcement back, since a failed request leaves the host waiting for a
    // modification.
    if (error.HasError() && announced != 0)
        HostBufferControl(announced, V_GRAB_STATE, V_GRAB_DROPPED);
    return error;
}

/// Tells the host to expect a buffer-modified event. Returns the root buffer that was told, or 0.
HostId VDHwSpecSystem::AnnounceCopy(const VDBufferInfo& destination) const {
    // The root is announced in place of a child buffer. It may not be found, so the condition
    // tests the pointer before reading the root's id.
    const auto root = FindBuffer(destination.descriptor.rootNumber);
    if (HostAppInquireEx(V_DEFAULT, V_MODIFICATION_HOOKS_SUSPENDED, nullptr) != 0 || !destination.GetFlag() ||
        destination.descriptor.hostVisibleId == 0 || !root || root->descriptor.hostVisibleId == 0)
        return 0;
    HostBufferControl(root->descriptor.hostVisibleId, V_GRAB_STATE, V_GRAB_QUEUED);
    return root->descriptor.hostVisibleId;
}

bool VDHwSpecSystem::HostBufferTransfer(HostId source, HostId destination, const TransferParameters& transfer,
                                        std::int64_t display) const {
    // Not a mere repeat of the test in BufferTransfer, which is skipped for a side out of reach
    // and does not look at `boardAdapterIndex_`.
    if (IsDisplayBusy(display))
        return false;
    // These are the caller's regions, not the sides that AlignOffsets changed, so the host copies
    // from and to odd offsets exactly.
    const TransferRegion& from = transfer.source;
    const TransferRegion& to = transfer.destination;
    ::HostBufferTransfer(source, destination, from.offsetX, from.offsetY, from.sizeX, from.sizeY, from.band, to.offsetX,
                         to.offsetY, to.sizeX, to.sizeY, to.band, transfer.function, V_TRANSFER_BY_HOST,
                         transfer.operationFlag, transfer.extra);
    return true;
}
