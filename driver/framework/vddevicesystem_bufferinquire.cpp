// Buffer inquire: answered from the record where it knows, else by the host.

#include "driver/framework/bufferattributes.h"
#include "driver/framework/typerange.h"
#include "driver/framework/unnamedtypes.h"
#include "driver/framework/vddevicesystem.h"
#include "host/calls.h"

namespace {

// Answers an inquire about one buffer by trying four sources in turn: the words of its descriptor,
// its placement, its addresses and the values derived from them. An empty optional means that a
// source does not know the type and the next one is asked, while a 0 is a real answer and ends the
// search. A type that no source knows goes to the host buffer, if there is one. Some of the
// derived answers ask the host as well, through AskHost, because the record does not hold them for
// such buffers.
constexpr TypeRange kAnswerZero[] = {V_GENICAM_AVAILABLE, {kType5076, kType5078}};
constexpr std::int64_t kPhysicalAddressAlias = 32768;
constexpr std::int64_t kHook271Value = 32769;

/// With any of these the host buffer is of use even though it has no address of its own.
constexpr std::int64_t kUsableWithoutAddress = 0x1000000000000 | V_DIRECTX | V_COMPRESS;

// The null result pointer is passed because the answer is taken from the return value. Without a
// host buffer the answer is 0, so callers need not test the id first.
std::int64_t AskHost(const BufferDescriptor& buffer, std::int64_t type) {
    return buffer.hostBufferId != 0 ? HostBufferInquire(buffer.hostBufferId, type, nullptr) : 0;
}

bool IsCompressed(const BufferDescriptor& buffer) {
    return (buffer.attributesWord13 & V_COMPRESS) != 0;
}

bool HasThreePlanes(const BufferDescriptor& buffer) {
    return buffer.bands == 3 && IsPlanar(buffer.attributesWord13);
}

struct Subsampling {
    std::int64_t x = 1;
    std::int64_t y = 1;
};

// The format bits count only for a buffer of three bands; with another number of bands the switch
// sees 0 in their place. The divisors are at least 1, which DivideRoundingUp relies on.
Subsampling ChromaSubsampling(const BufferDescriptor& buffer) {
    switch (buffer.bands == 3 ? buffer.attributesWord13 & V_COLOR_FORMAT_MASK : 0) {
    case V_YUV9:
        return {4, 4};
    case V_YUV12:
        return {2, 2};
    case V_YUV1611:
        return {4, 1};
    case V_YUV16:
    case V_YUV16_YUYV:
    case V_YUV16_UYVY:
        return {2, 1};
    default:
        return {};
    }
}

// Rounding up keeps the last column or row of an odd size: a width of 5 with a divisor of 2 gives
// (5 + 1) / 2 = 3, where plain division would give 2.
std::int64_t DivideRoundingUp(std::int64_t size, std::int64_t divisor) {
    return (size + divisor - 1) / divisor;
}

// The tests run from the special layouts to the general one. Compression comes first, since a
// compressed buffer's size does not follow from its dimensions.
std::int64_t SizeInBytes(const BufferDescriptor& buffer) {
    if (IsCompressed(buffer)) {
        return AskHost(buffer, V_SIZE_BYTE);
    }
    // One-bit pixels share bytes, so the bits are multiplied out before the division: a pitch of
    // 64, 10 rows and 1 band give 640 / 8 = 80 bytes.
    if (buffer.bits == 1) {
        return buffer.pitch * buffer.sizeY * buffer.bands / 8;
    }
    // With one band or packed bands a single row pitch covers all the bands, so the band count
    // must not be multiplied in again.
    if (buffer.bands == 1 || (buffer.attributesWord13 & V_PACKED) != 0) {
        return buffer.pitchBytes * buffer.sizeY;
    }
    // For separate planes the host's own figure is preferred. The fallback counts pixels without
    // any row padding: 100 by 200 with 3 bands of 8 bits gives 60000 bytes.
    return buffer.hostBufferId != 0 ? AskHost(buffer, V_SIZE_BYTE)
                                    : buffer.sizeY * buffer.sizeX * buffer.bands * buffer.bits / 8;
}

// Three planes have no single address, so the answer is 0 and the caller has to ask band by band.
// This test comes before the one for compression, the reverse of the order in HostAddress.
std::int64_t PhysicalAddress(const VDBufferInfo& record) {
    const BufferDescriptor& buffer = record.descriptor;
    if (HasThreePlanes(buffer)) {
        return 0;
    }
    return IsCompressed(buffer) || record.hostAddressed ? AskHost(buffer, V_PHYSICAL_ADDRESS)
                                                        : buffer.physicalAddresses[0];
}

std::int64_t HostAddress(const VDBufferInfo& record) {
    const BufferDescriptor& buffer = record.descriptor;
    const bool planar = (buffer.attributesWord13 & V_PLANAR) != 0;
    const bool isSurface = (buffer.attributesWord13 & V_DIRECTX) != 0 && IsInBoardMemory(buffer.attributesWord13);
    // A compressed buffer, or a surface in board memory that is not split into three planes, gets
    // its address from the host even when the record holds one. The surface needs a host buffer
    // for this; without one it falls through to the tests below.
    if (IsCompressed(buffer) || (isSurface && !(planar && buffer.bands == 3) && buffer.hostBufferId != 0)) {
        return AskHost(buffer, V_HOST_ADDRESS);
    }
    if (planar && buffer.bands != 1) {
        return 0;
    }
    return record.hostAddressed ? AskHost(buffer, V_HOST_ADDRESS) : buffer.hostAddresses[0];
}

/// The band that a type asks about, when it is `addressType` plus a band.
std::optional<std::size_t> BandOf(std::int64_t type, std::int64_t addressType) {
    // The result is the position in kBandSelectors, not the selector itself: the address type plus
    // the third selector gives 2, which indexes the address arrays directly.
    const auto band = std::ranges::find(kBandSelectors, type - addressType);
    return band != std::end(kBandSelectors) ? std::optional<std::size_t>(band - kBandSelectors) : std::nullopt;
}

std::optional<std::int64_t> InquireAddress(const VDBufferInfo& record, std::int64_t type,
                                           VDDriverThreadContext& thread) {
    if (type == V_HOST_ADDRESS) {
        return HostAddress(record);
    }
    if (type == V_PHYSICAL_ADDRESS || type == kPhysicalAddressAlias) {
        return PhysicalAddress(record);
    }
    // The types for one band read the record directly, so they skip the compression and host tests
    // that the types without a band go through.
    if (const auto band = BandOf(type, V_HOST_ADDRESS)) {
        return record.descriptor.hostAddresses[*band];
    }
    if (const auto band = BandOf(type, V_PHYSICAL_ADDRESS)) {
        return record.descriptor.physicalAddresses[*band];
    }
    // The type without a selector means band 0. That 0 becomes an optional that holds a value, so
    // the test below does not take it for an unknown type.
    const auto band = type == V_ON_BOARD_ADDRESS ? 0 : BandOf(type, V_ON_BOARD_ADDRESS);
    if (!band) {
        return std::nullopt;
    }
    // The 0 returned here counts as an answer, so BufferInquire stores it and does not go on to
    // the host. The failure shows only in the thread context.
    if ((record.descriptor.attributesWord13 & V_ON_BOARD) == 0) {
        thread.SetError(errors::BufferNotOnBoard);
        return 0;
    }
    return record.kernelAddresses[*band];
}

template <typename Record>
struct StoredWord {
    std::int64_t type;
    std::int64_t Record::*field;
};

// Several types may read the same field, as V_SIZE_X and V_SIZE_X_BAND_0 do. This table is
// searched first, so a type listed here never reaches the later sources.
constexpr StoredWord<BufferDescriptor> kDescriptorWords[] = {
    {V_SIZE_BAND, &BufferDescriptor::bands},
    {V_SIZE_BIT, &BufferDescriptor::bits},
    {V_NATIVE_ID, &BufferDescriptor::number},
    {V_HOST_ID, &BufferDescriptor::hostVisibleId},
    {V_PARENT_NUMBER, &BufferDescriptor::parentNumber},
    {V_ROOT_NUMBER, &BufferDescriptor::rootNumber},
    {V_SIZE_X, &BufferDescriptor::sizeX},
    {V_SIZE_X_BAND_0, &BufferDescriptor::sizeX},
    {V_SIZE_Y, &BufferDescriptor::sizeY},
    {V_SIZE_Y_BAND_0, &BufferDescriptor::sizeY},
    {V_BUFFER_CONTROL_5079, &BufferDescriptor::control5079},
    {V_EXTENDED_FORMAT, &BufferDescriptor::attributesWord13},
    {V_DATA_FORMAT, &BufferDescriptor::attributesWord13},
    {V_PITCH, &BufferDescriptor::pitch},
    {V_PITCH_BYTE, &BufferDescriptor::pitchBytes},
};

constexpr StoredWord<BufferPlacement> kPlacementWords[] = {
    {V_PARENT_OFFSET_X, &BufferPlacement::parentOffsetX},       {V_PARENT_OFFSET_Y, &BufferPlacement::parentOffsetY},
    {V_PARENT_OFFSET_BAND, &BufferPlacement::parentOffsetBand}, {V_ROOT_OFFSET_X, &BufferPlacement::rootOffsetX},
    {V_ROOT_OFFSET_Y, &BufferPlacement::rootOffsetY},           {V_ROOT_OFFSET_BAND, &BufferPlacement::rootOffsetBand},
    {V_BUFFER_INQUIRE_5038, &BufferPlacement::word5038},
};

template <typename Record, std::size_t Count>
std::optional<std::int64_t> FindWord(const StoredWord<Record> (&words)[Count], const Record& record,
                                     std::int64_t type) {
    const auto word = std::ranges::find(words, type, &StoredWord<Record>::type);
    // The arrow binds tighter than the member-pointer operator, so the row's field is picked first
    // and then read from the record.
    return word != std::end(words) ? std::optional(record.*word->field) : std::nullopt;
}

std::optional<std::int64_t> InquireDerived(const VDBufferInfo& record, std::int64_t type) {
    const BufferDescriptor& buffer = record.descriptor;
    switch (type) {
    case V_TYPE:
        // The type joins the depth and the sign flag in one word: a signed 16-bit buffer answers
        // 16 | V_SIGNED.
        return buffer.bits | (buffer.type & V_SIGNED);
    case V_SIGN:
        return buffer.type & V_SIGNED;
    case V_ATTRIBUTE:
    case V_EXTENDED_ATTRIBUTE:
        return buffer.requestedAttributes != 0 ? buffer.requestedAttributes : buffer.attributesWord12;
    case V_MODIFICATION_HOOK:
        return record.GetFlag();
    case V_BUFFER_CONTROL_1084:
        return record.control1084;
    case V_HOST_BUFFER_ID:
        // The host id is withheld, as 0, unless band 0 has a host address or an attribute makes
        // the buffer usable without one.
        return buffer.hostAddresses[0] != 0 || (buffer.attributesWord13 & kUsableWithoutAddress) != 0
                   ? buffer.hostBufferId
                   : 0;
    // Bands 1 and 2 have the same size. For a V_YUV9 buffer 642 wide it is (642 + 3) / 4 = 161.
    case V_SIZE_X_BAND_1:
    case V_SIZE_X_BAND_2:
        return DivideRoundingUp(buffer.sizeX, ChromaSubsampling(buffer).x);
    case V_SIZE_Y_BAND_1:
    case V_SIZE_Y_BAND_2:
        return DivideRoundingUp(buffer.sizeY, ChromaSubsampling(buffer).y);
    case V_SIZE_BYTE:
        return SizeInBytes(buffer);
    case kType5063:
        return AskHost(buffer, type);
    case kType5067:
    case kType5068:
        return IsCompressed(buffer) ? AskHost(buffer, type) : 1;
    case kHook271Value:
        return record.hook271Value;
    default:
        return IsAmong(type, kAnswerZero) ? std::optional(0) : std::nullopt;
    }
}

std::optional<std::int64_t> InquireRecord(const VDBufferInfo& record, std::int64_t type,
                                          VDDriverThreadContext& thread) {
    if (const auto word = FindWord(kDescriptorWords, record.descriptor, type)) {
        return word;
    }
    if (const auto word = FindWord(kPlacementWords, record.descriptor.placement, type)) {
        return word;
    }
    if (const auto address = InquireAddress(record, type, thread)) {
        return address;
    }
    return InquireDerived(record, type);
}

} // namespace

std::int64_t VDDeviceSystem::BufferInquire(std::int64_t buffer, std::int64_t type, void* result,
                                           VDDriverThreadContext& thread) {
    const auto record = RequireBuffer(buffer, thread);
    if (!record) {
        return kFailure;
    }
    if (type == V_ROOT_SIZE_X) {
        // This needs the record of a second buffer, which InquireRecord does not have. A root that
        // can no longer be found gives 0 rather than an error.
        const auto root = FindBuffer(record->descriptor.rootNumber);
        StoreResult(result, root ? root->descriptor.sizeX : 0);
    } else if (const auto answer = InquireRecord(*record, type, thread)) {
        StoreResult(result, *answer);
    } else if (record->descriptor.hostBufferId != 0) {
        // The host gets the caller's pointer and stores the answer itself, so StoreResult is not
        // called here.
        HostBufferInquire(record->descriptor.hostBufferId, type, result);
    } else {
        thread.SetError(errors::InquireTypeNotSupported);
        return kFailure;
    }
    return kSuccess;
}
