// Buffer allocation: the checks, the host buffer, the kernel driver's share in board memory, and the record.

#include <algorithm>

#include "driver/command/kernelrequest.h"
#include "driver/framework/bufferattributes.h"
#include "driver/framework/typerange.h"
#include "driver/framework/vddevicesystem.h"
#include "host/owners.h"

namespace {

// Attribute bits whose meaning only the host knows.
constexpr std::int64_t kAttribute10000 = 0x10000;
// MakeInNewMemory adds this to the attributes it gives the host, not to those kept in the record.
constexpr std::int64_t kResizableAttribute = 0x8000000000000;
// Tested for uncompressed buffers; a compressed image in board memory is checked for its byte size
// instead.
constexpr std::int64_t kRefusedInBoardMemory = 0x2884178100000080;

constexpr TypeRange kSingleBandFormats[] = {{V_MONO1, 0x500}, {V_MONO64, 0x2F00}};
/// The kinds of compression whose buffers are given room for an uncompressed image.
constexpr TypeRange kPresizedCompressions[] = {V_COMPRESSION_400000,  V_COMPRESSION_800000,  V_COMPRESSION_C00000,
                                               V_COMPRESSION_8000000, V_COMPRESSION_8400000, V_COMPRESSION_8800000};

// Compares the whole compression kind, not single bits. Buffers of these two kinds also get their
// compressed size set in board memory, and keep the caller's first address in the record.
bool HasResizableCompression(std::int64_t attributes) {
    return CompressionOf(attributes) == V_COMPRESSION_8400000 || CompressionOf(attributes) == V_COMPRESSION_8800000;
}

void CheckGrabAttributes(BufferAllocation& allocation, CError& error) {
    // Added to the allocation itself, so it reaches the host, the kernel driver and the record.
    allocation.attributes |= V_GRAB_CAPABLE;
    if (allocation.type == (V_FLOAT | 32) || allocation.type == (V_FLOAT | 64)) {
        error.SetError(errors::BufferAttributesNotSupported);
    }
    if ((allocation.initFlags & V_HOST_ADDRESS) != 0) {
        error.SetError(errors::GrabBufferOnHostAddress);
    }
}

void CheckBoardMemoryAttributes(const BufferAllocation& allocation, CError& error) {
    const std::int64_t attributes = allocation.attributes;
    if ((attributes & (V_PAGED | kAttribute10000)) != 0) {
        error.SetError(errors::BufferAttributesNotSupported);
    }
    if (IsCompressedImage(attributes)) {
        // Dimensions don't tell how much board memory compressed data needs, so the caller must
        // give the size in bytes.
        if (allocation.byteSize == 0) {
            error.SetError(errors::InvalidBufferAttribute);
        }
    } else if ((attributes & kRefusedInBoardMemory) != 0 || HasAllBits(attributes, V_VIDEO_MEMORY | V_ON_BOARD)) {
        error.SetError(errors::BufferAttributesNotSupported);
    }
}

} // namespace

void VDDeviceSystem::CheckBufferAttributes(BufferAllocation& allocation, CError& error) {
    // A copy taken before bits are added below, so the tests in this method judge what came in.
    // The helpers read the allocation and do see the additions.
    const std::int64_t attributes = allocation.attributes;
    // A buffer that isn't an image passes with any band count, which is why BandCount clamps it
    // later.
    if ((attributes & V_IMAGE) == 0) {
        return;
    }
    if (allocation.bands != 1 && allocation.bands != 3) {
        error.SetError(errors::InvalidBandCount);
    }
    if ((attributes & (V_BOARD_MEMORY_MASK | V_GRAB)) != 0) {
        allocation.attributes |= V_NON_PAGED;
    }
    if ((attributes & V_ATTRIBUTE_2) != 0) {
        error.SetError(errors::InvalidBufferAttribute);
    }
    if ((attributes & V_GRAB) != 0) {
        CheckGrabAttributes(allocation, error);
    }
    if (IsInBoardMemory(attributes)) {
        CheckBoardMemoryAttributes(allocation, error);
    }
    const std::int64_t format = attributes & V_COLOR_FORMAT_MASK;
    // The two sides must agree: a format from the single-band list needs one band, and any other
    // needs more than one. A format of 0 was left open by the caller and isn't judged here.
    if (format != 0 && IsAmong(format, kSingleBandFormats) != (allocation.bands == 1)) {
        error.SetError(errors::InvalidBandCount);
    }
}

/// Makes one buffer step by step. Whatever it has made goes with it, unless the last step was reached.
class VDDeviceSystem::BufferBuilder {
public:
    // The requested attributes are saved from the caller's allocation, because the checks add bits
    // to the builder's own copy.
    BufferBuilder(VDDeviceSystem& system, const BufferAllocation& allocation, VDDriverThreadContext& thread)
        : system_(system), thread_(thread), allocation_(allocation), requestedAttributes_(allocation.attributes) {
        if (allocation.hostAddresses != nullptr &&
            HasAllBits(allocation.initFlags, V_ALLOCATE_MEMORY | V_NAMED_BUFFER)) {
            // For a named buffer the first entry of the list is the address of the name. Taking
            // the list away makes the later steps treat this as new memory, and MakeInNewMemory
            // passes the name where the addresses would go.
            name_ = reinterpret_cast<const std::uint64_t*>(*std::exchange(allocation_.hostAddresses, nullptr));
        }
    }
    // A copy would release the same host buffer, handle and record a second time.
    BufferBuilder(const BufferBuilder&) = delete;
    BufferBuilder& operator=(const BufferBuilder&) = delete;

    // Runs after success too, but Build has then cleared what it would undo. After a failure the
    // order matters: the host buffer goes before the board memory it was laid over, and the record
    // goes last because the board's callback still needs it.
    ~BufferBuilder() {
        thread_.SetError(error_);
        hostBuffer_.Reset();
        // Once the board has taken the handle, giving it back is left to OnBufferAllocFailed, so
        // the handle isn't released here as well.
        if (boardTookHandle_) {
            system_.OnBufferAllocFailed(*record_, kernelHandle_, error_);
        } else if (kernelHandle_ != 0) {
            BufferReleaseRecord release;
            release.contextId = thread_.KernelContextId();
            release.handle = kernelHandle_;
            KernelRequest::BufferRelease(system_.DeviceHeader(), release, thread_);
        }
        if (number_ != 0) {
            // The host buffer was freed above, so the record must not carry its id into the
            // removal.
            record_->descriptor.hostBufferId = 0;
            system_.buffers_.Remove(number_);
        }
    }

    std::int64_t Build() {
        system_.ValidateBufferAttributes(allocation_, error_);
        // Runs even if the validation before it found an error; both report into error_, which is
        // tested once.
        CheckBufferAttributes(allocation_, error_);
        if (error_.HasError()) {
            return 0;
        }
        // Asked after the checks, so that the hook and the choice of host system see the
        // attributes with the added bits.
        hook271Value_ = system_.BufferAllocHook271(allocation_.attributes, allocation_.hostAddresses);
        hostSystem_ = system_.GetHostSystemId(allocation_.attributes, allocation_.hostAddresses);
        const bool made = IsInBoardMemory(allocation_.attributes) ? MakeInBoardMemory() : MakeInHostMemory();
        if (!made || !Register()) {
            return 0;
        }
        // From here the record owns the result. Clearing the three members, and the number on
        // return, leaves the destructor nothing to undo; a step added after this point would no
        // longer be rolled back.
        hostBuffer_.Release();
        kernelHandle_ = 0;
        boardTookHandle_ = false;
        return std::exchange(number_, 0);
    }

private:
    bool Fail(ErrorId error) {
        error_.SetError(error);
        return false;
    }

    /// When this fails the host has reported why.
    bool CreateHostBuffer(std::int64_t attributes, std::int64_t initFlags, std::int64_t pitch,
                          const std::uint64_t* addresses) {
        // The board's own attribute bits are withheld from the host. DescribeAllocation puts them
        // back into the record.
        hostBuffer_.Reset(HostBufferCreate(hostSystem_, allocation_.bands, allocation_.sizeX, allocation_.sizeY,
                                           allocation_.type, attributes & ~system_.BoardBufferAttributeMask(),
                                           initFlags, pitch, addresses, nullptr));
        return static_cast<bool>(hostBuffer_);
    }

    std::int64_t CompressedByteSize() const {
        if (allocation_.byteSize != 0) {
            return allocation_.byteSize;
        }
        // Without a size from the caller, the uncompressed size is used: 640 x 480 at 24 bits
        // gives 3 * 480 * 640 = 921600 bytes. This asks the host buffer for its format, so the
        // buffer must exist by now.
        const std::int64_t format = HostBufferInquire(hostBuffer_.Get(), V_DATA_FORMAT, nullptr);
        return BitsPerPixelOfFormat(format) / 8 * allocation_.sizeY * allocation_.sizeX;
    }

    bool MakeInHostMemory() {
        system_.AdjustDisplayBufferAttributes(allocation_, error_);
        if (error_.HasError()) {
            return false;
        }
        const bool made = allocation_.hostAddresses != nullptr ? MakeOverCallerMemory() : MakeInNewMemory();
        return made && ((allocation_.attributes & V_IMAGE) == 0 || CompleteFormat());
    }

    bool MakeInNewMemory() {
        // Changes to this copy reach the host but not the record, which is described from
        // allocation_.
        std::int64_t attributes = allocation_.attributes;
        if (HasResizableCompression(attributes)) {
            attributes |= kResizableAttribute;
        }
        // The host refuses this attribute on an array, so only the record keeps it.
        if (HasAllBits(attributes, V_LIVE_VIDEO | V_ARRAY)) {
            attributes &= ~V_LIVE_VIDEO;
        }
        if (!CreateHostBuffer(attributes, allocation_.initFlags | V_ALLOCATE_MEMORY, allocation_.pitch, name_)) {
            return false;
        }
        if (!IsAmong(CompressionOf(attributes), kPresizedCompressions)) {
            return true;
        }
        const std::int64_t currentSize = HostBufferInquire(hostBuffer_.Get(), V_COMPRESSED_SIZE, nullptr);
        // The capacity is raised when it is too small and otherwise left as the host chose it.
        if (const std::int64_t byteSize = CompressedByteSize(); currentSize < byteSize) {
            HostBufferControl(hostBuffer_.Get(), V_COMPRESSED_CAPACITY, byteSize);
        }
        // The control call's result isn't looked at, so the host's error code decides whether the
        // buffer got its room. On false the destructor frees it.
        return HostAppInquire(V_DEFAULT, V_ERROR_CODE, nullptr) == 0;
    }

    bool MakeOverCallerMemory() {
        const BandAddresses none{};
        // With both flags the host gets a list of zeros in place of the caller's addresses, and
        // DescribeAllocation keeps the real ones as user addresses.
        noMap_ = HasAllBits(allocation_.initFlags, V_NO_MAP | V_KEEP_ADDRESS_LIST);
        return CreateHostBuffer(allocation_.attributes, allocation_.initFlags, allocation_.pitch,
                                noMap_ ? none.data() : allocation_.hostAddresses);
    }

    /// Takes the colour format and the packing from the host where the caller left them open.
    bool CompleteFormat() {
        const std::int64_t format = HostBufferInquire(hostBuffer_.Get(), V_DATA_FORMAT, nullptr);
        for (const std::int64_t field : {V_COLOR_FORMAT_MASK, V_PACKING_MASK}) {
            // A field the caller did set is kept, even where the host reports something else.
            if ((allocation_.attributes & field) == 0) {
                allocation_.attributes |= format & field;
            }
        }
        if ((allocation_.attributes & V_ATTRIBUTE_2) == 0) {
            // Validated on a copy, because the host's format may hold bits beyond the two fields
            // and those mustn't slip into the allocation.
            BufferAllocation withFormat = allocation_;
            withFormat.attributes |= format;
            system_.ValidateBufferFormat(withFormat, error_);
        }
        return !error_.HasError();
    }

    bool MakeInBoardMemory() {
        system_.ValidateBufferFormat(allocation_, error_);
        system_.BufferAllocHook276(allocation_, error_);
        if (error_.HasError()) {
            return false;
        }
        // These refusals come before the kernel driver is asked, so there is no board memory to
        // give back yet.
        if ((allocation_.initFlags & V_NAMED_BUFFER) != 0) {
            return Fail(errors::OnBoardNamedBuffer);
        }
        if (allocation_.hostAddresses != nullptr && (allocation_.initFlags & V_HOST_ADDRESS) != 0) {
            return Fail(errors::OnBoardBufferOnHostAddress);
        }
        // The record serves as request and reply: the kernel driver's handle, addresses and pitch
        // are read from it afterwards.
        BufferAllocRecord request = KernelAllocation();
        KernelRequest::BufferAlloc(system_.DeviceHeader(), request, error_, thread_);
        if (error_.HasError()) {
            return false;
        }
        // Stored before the host buffer is made, so that the destructor gives the board memory
        // back if that fails.
        kernelHandle_ = request.handle;
        return WrapBoardMemory(request);
    }

    // Keeps the count within the fixed address arrays; a negative band count becomes 0.
    std::size_t BandCount() const { return std::clamp<std::int64_t>(allocation_.bands, 0, kMaxBands); }

    std::size_t CallerAddressCount() const {
        // Packed and compressed images lie in one block, so one address is read from the caller's
        // list: three packed bands give 1, three separate ones 3. Without a list the count is 0,
        // and the copies that use it read nothing.
        const bool single = (allocation_.initFlags & V_SINGLE_ADDRESS) != 0 ||
                            (allocation_.attributes & V_PACKED) != 0 || IsCompressedImage(allocation_.attributes);
        return allocation_.hostAddresses == nullptr ? 0 : single ? 1 : BandCount();
    }

    BufferAllocRecord KernelAllocation() const {
        BufferAllocRecord request;
        request.contextId = system_.KernelContextId();
        request.bands = allocation_.bands;
        request.sizeX = allocation_.sizeX;
        request.sizeY = allocation_.sizeY;
        request.type = allocation_.type;
        request.byteSize = allocation_.byteSize;
        request.hook271Value = hook271Value_;
        request.attributes = allocation_.attributes;
        request.initFlags = allocation_.initFlags;
        request.pitch = allocation_.pitch;
        std::copy_n(allocation_.hostAddresses, CallerAddressCount(), request.callerAddresses.begin());
        return request;
    }

    bool WrapBoardMemory(const BufferAllocRecord& reply) {
        BandAddresses mappedAddresses{};
        const std::size_t planes = IsPlanar(allocation_.attributes) ? BandCount() : 1;
        for (std::size_t band = 0; band < planes; ++band) {
            mappedAddresses[band] = reply.mappedAddresses[band];
            boardAddresses_[band] = reply.boardAddresses[band];
            // One plane without an address is enough to make the whole buffer count as unmapped.
            mapped_ = mapped_ && mappedAddresses[band] != 0;
            allocation_.attributes |= mappedAddresses[band] != 0 ? V_MAPPED : 0;
        }
        // With no planes the loop leaves mapped_ true, so the attribute has the last word.
        mapped_ = mapped_ && (allocation_.attributes & V_MAPPED) != 0;

        // The memory exists already, so the flags about how the caller wanted it allocated are
        // dropped. The new ones describe what the kernel driver returned, with its pitch in bytes.
        std::int64_t initFlags =
            allocation_.initFlags & ~(V_PITCH | V_ALLOCATE_MEMORY | V_HOST_ADDRESS | V_ADAPTER_MASK);
        initFlags |= V_PHYSICAL_ADDRESS | V_PITCH_BYTE | V_BOARD_ALLOCATED;
        if (!mapped_) {
            initFlags |= V_NO_MAP;
            // Clears a partly filled list, so the host isn't given the address of some planes and
            // not of others.
            mappedAddresses = {};
        }
        if (!CreateHostBuffer(allocation_.attributes, initFlags, reply.allocatedPitch, mappedAddresses.data())) {
            return false;
        }
        if (HasResizableCompression(allocation_.attributes)) {
            HostBufferControl(hostBuffer_.Get(), V_COMPRESSED_SIZE, CompressedByteSize());
        }
        return true;
    }

    bool Register() {
        try {
            record_ = system_.CreateBufferRecord();
            // Loading comes first because DescribeAllocation adds to attributesWord13 and copies
            // the physical addresses. Inserting comes last, so the table receives a record that is
            // already described.
            if (!record_->LoadFromHost(hostBuffer_.Get())) {
                return Fail(errors::InvalidBufferId);
            }
            DescribeAllocation();
            number_ = system_.InsertBuffer(record_);
        } catch (const std::bad_alloc&) {
            return Fail(errors::InsufficientHostMemory);
        }
        // A buffer made here is its own root, and its number is known only after the insertion.
        record_->descriptor.rootNumber = number_;
        error_.Merge(record_->PrepareSurfaceAccess(hostBuffer_.Get(), allocation_.attributes));
        if (!error_.HasError()) {
            // The board is told only if surface access was prepared. Its answer counts even when
            // it reports an error, as it tells the destructor who gives the handle back.
            boardTookHandle_ = system_.OnBufferAllocated(*record_, kernelHandle_, error_);
        }
        // Command0237 and SendBufferControl pass this handle on. For Command0237 a zero state
        // means the kernel driver is left out.
        record_->SetState(kernelHandle_);
        return !error_.HasError();
    }

    void DescribeAllocation() {
        BufferDescriptor& descriptor = record_->descriptor;
        descriptor.requestedAttributes = requestedAttributes_;
        descriptor.attributesWord12 = allocation_.attributes;
        // Restores what CreateHostBuffer masked out, and the live video bit that MakeInNewMemory
        // may have withheld.
        descriptor.attributesWord13 |= allocation_.attributes & (system_.BoardBufferAttributeMask() | V_LIVE_VIDEO);
        if (allocation_.hostAddresses != nullptr && HasResizableCompression(allocation_.attributes)) {
            descriptor.hostAddresses[0] = allocation_.hostAddresses[0];
        }
        if (noMap_) {
            std::copy_n(allocation_.hostAddresses, CallerAddressCount(), descriptor.userAddresses.begin());
        } else {
            descriptor.userAddresses = descriptor.physicalAddresses;
        }
        // Tested after the board's bits were added above; before that, a bit withheld from the
        // host could be missing.
        if ((descriptor.attributesWord13 & V_ON_BOARD) != 0) {
            record_->kernelAddresses = boardAddresses_;
        }
        // Memory over the caller's addresses isn't owned, except in the no-map case, where the
        // host never received them.
        record_->ownsMemory = allocation_.hostAddresses == nullptr || noMap_;
        record_->mapped = mapped_;
        record_->noMap = noMap_;
        record_->hook271Value = hook271Value_;
    }

    VDDeviceSystem& system_;
    VDDriverThreadContext& thread_;
    BufferAllocation allocation_;
    const std::int64_t requestedAttributes_;
    const std::uint64_t* name_ = nullptr; ///< Of a named buffer, which comes and goes in place of the addresses.
    // Collects the errors of the steps; the destructor hands them to the thread.
    CError error_;

    HostId hostSystem_ = 0;
    std::int64_t hook271Value_ = 0;
    BandAddresses boardAddresses_{};
    // Starts true because the planes are combined with "and"; a buffer in host memory keeps it so.
    bool mapped_ = true;
    bool noMap_ = false;

    UniqueHostBuffer hostBuffer_;
    // Nonzero while the builder is still responsible for the board memory.
    std::uint64_t kernelHandle_ = 0;
    bool boardTookHandle_ = false;
    std::shared_ptr<VDBufferInfo> record_;
    // Zero while the record isn't in the table, which tells the destructor there is nothing to
    // remove.
    std::int64_t number_ = 0;
};

std::int64_t VDDeviceSystem::BufferAlloc(std::int64_t bandCount, std::int64_t sizeX, std::int64_t sizeY,
                                         std::int64_t type, std::int64_t attributes, std::int64_t initFlags,
                                         std::int64_t pitch, const std::uint64_t* hostAddresses, std::int64_t* buffer,
                                         VDDriverThreadContext& thread) {
    *buffer = 0;
    *buffer =
        AllocBufferRecord({bandCount, sizeX, sizeY, type, attributes, initFlags, pitch, 0, hostAddresses}, thread);
    // A failed allocation also returns kSuccess: the caller sees it by the 0 in *buffer and the
    // error in the thread.
    return kSuccess;
}

std::int64_t VDDeviceSystem::AllocBufferRecord(BufferAllocation allocation, VDDriverThreadContext& thread) {
    // The builder is a temporary, so its destructor has undone a failed build and passed on the
    // error before the caller gets the number.
    return BufferBuilder(*this, allocation, thread).Build();
}

std::int64_t VDDeviceSystem::BufferAllocChildDefault(std::int64_t parent, std::int64_t offsetX, std::int64_t offsetY,
                                                     std::int64_t sizeX, std::int64_t sizeY, std::int64_t* child,
                                                     VDDriverThreadContext& thread) {
    return BufferAllocChild(parent, V_ALL_BANDS, offsetX, offsetY, sizeX, sizeY, child, thread);
}
