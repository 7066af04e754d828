#include "driver/frameworkuser/genicam/tlproxy.h"

#include "host/calls.h"
#include "host/constants_common.h"
#include "host/constants_object.h"

#include <cstddef>
#include <iterator>
#include <limits>

namespace {

using enum HostValueClass;

constexpr std::int64_t Bits(int first, int last) {
    return static_cast<std::int64_t>((~0ULL << first) & (~0ULL >> (63 - last)));
}

// The modifiers that a type may carry without changing its class.
constexpr std::int64_t kNone = 0;
constexpr std::int64_t kTextWidth = Bits(48, 48);
constexpr std::int64_t kDataType = V_TYPE_MODIFIER_MASK;
constexpr std::int64_t kTarget = V_CAMERA | V_BOARD;
constexpr std::int64_t kDigitizerModifiers = kTarget | kDataType;
constexpr std::int64_t kDisplayFlags = Bits(27, 28);

// The ranges are those of the host's numbering of types, most of which this module has no other dealings with.

constexpr HostTypeRange kApplicationTypes[] = {
    {String, kTextWidth, 15890, 15949}, {String, kTextWidth, 15977, 16296}, {String, kTextWidth, 16800, 16999},
    {String, kTextWidth, 22000, 22399}, {String, kTextWidth, 23000, 23959}, {String, kTextWidth, 0x1000000000},
    {Double, kDataType, 15001},         {PresetDefault, kDataType, 1012},   {PresetDefault, kDataType, 6700, 6799},
    {PresetZero, kNone, 15021},
};

constexpr HostTypeRange kBufferTypes[] = {
    {Double, kDataType, 0x2000000, 0x4000000},
    {PresetDefault, kDataType, 6700, 6799},
    {PresetDefault, kDataType, 8453},
    {PresetDefault, kDataType, 32768},
    {PresetZero, kNone, 1049},
    {PresetZero, kNone, 1100, 1199},
    {Byte, Bits(3, 5), 0x10000},
    {Byte, Bits(3, 5), 0x80000},
    {Byte, Bits(3, 5), 0x400000},
    {Byte, Bits(3, 5), 0x40000000},
    {Byte, kNone, 9002},
    {Byte, kNone, 9031},
};

constexpr HostTypeRange kDigitizerTypes[] = {
    {String, kTarget | kTextWidth, 7700, 7999},
    {Double, kDigitizerModifiers, 6000, 6699},
    {Double, kDigitizerModifiers, 133072, 134072},
    {Double, kDigitizerModifiers, 237568, 260096},
    {Double, kDigitizerModifiers, 0x400000},
    {Double, kDigitizerModifiers | Bits(16, 17) | Bits(22, 27) | Bits(29, 30), 6650, 6651},
    {Double, kDigitizerModifiers | Bits(16, 16) | Bits(19, 19), 6672},
    {PresetDefault, kDigitizerModifiers, 6700, 6799},
    {PresetDefault, kDigitizerModifiers, 0x10080000},
    {PresetDefault, kDigitizerModifiers, 0x10081000},
    {PresetDefault, kDigitizerModifiers, 0x10081100},
    {PresetDefault, kDigitizerModifiers, 0x10081500},
    {PresetDefault, kDigitizerModifiers, 0xB0080000},
    {PresetDefault, kDigitizerModifiers, 0xB0080100},
    {PresetDefault, kDigitizerModifiers, 0xB0080300},
    {PresetDefault, kDigitizerModifiers | Bits(12, 13), 4000},
    {PresetDefault, kDigitizerModifiers | Bits(16, 20) | Bits(22, 22), 6766},
    {PresetZero, kTarget, 1049},
    {PresetZero, kTarget, 1100, 1199},
    {PresetZero, kTarget, 5328},
};

constexpr HostTypeRange kDisplayTypes[] = {
    {String, kDisplayFlags | kTextWidth, 7700, 7799},
    {String, kTextWidth, 4553},
    {String, kTextWidth, 4565},
    {String, kTextWidth, 8510},
    {String, kTextWidth, 9252},
    {Double, kDisplayFlags | kDataType, 4534, 4541},
    {Double, kDisplayFlags | kDataType, 6600, 6699},
    {PresetDefault, kDisplayFlags | kDataType, 6700, 6799},
    {PresetZero, kDisplayFlags, 1100, 1199},
    {PresetZero, kDisplayFlags | Bits(34, 63), 8600, 8663},
    {PresetZero, kNone, 1045},
    {PresetZero, kNone, 1049},
    {PresetZero, kNone, 3210},
    {PresetZero, kNone, 15302},
    {PresetZero, kNone, 15323},
};

constexpr HostTypeRange kSequenceTypes[] = {
    {String, kTextWidth, 3904},
    {Double, Bits(24, 24) | kDataType, 3712},
    {Double, Bits(24, 24) | kDataType, 6607},
    {PresetDefault, kDataType, 6700, 6799},
};

constexpr HostTypeRange kSystemTypes[] = {
    {String, Bits(16, 23) | kTextWidth, 7700, 7799},
    {String, kTextWidth, 10312, 10371},
    {String, kTextWidth, 16800, 16999},
    {String, kTextWidth, 22000, 22399},
    {String, kTextWidth, 0x1000000000},
    {Double, kDataType, 5136},
    {Double, kDataType, 7300, 7399},
    {Double, kDataType, 133072, 134072},
    {PresetDefault, kDataType, 6700, 6799},
    {PresetDefault, kDataType, 0x10080000},
    {PresetDefault, kDataType, 0x10081000},
    {PresetDefault, kDataType, 0x10081500},
    {PresetDefault, kDataType, 0xB0080000},
    {PresetZero, kNone, 1049},
    {PresetZero, kNone, 1100, 1199},
};

// The sequence's calls name the sequence itself among its indices.
std::int64_t InquireSequence(HostId sequence, std::int64_t type, void* result) {
    return HostSequenceInquire(sequence, V_CONTEXT, type, result);
}

void ControlSequence(HostId sequence, std::int64_t type, std::int64_t value) {
    HostSequenceControl(sequence, V_CONTEXT, type, value);
}

void ControlSequenceDouble(HostId sequence, std::int64_t type, double value) {
    HostSequenceControlDouble(sequence, V_CONTEXT, type, value);
}

// In the order of HostObjectKind.
constexpr HostObjectCalls kCalls[] = {
    {kApplicationTypes, HostAppInquireEx, HostAppControl, nullptr, false},
    {kBufferTypes, HostBufferInquire, HostBufferControl, HostBufferControlDouble, true},
    {kDigitizerTypes, HostDigitizerInquire, HostDigitizerControl, HostDigitizerControlDouble, false},
    {kDisplayTypes, HostDisplayInquire, HostDisplayControl, HostDisplayControlDouble, false},
    {kSequenceTypes, InquireSequence, ControlSequence, ControlSequenceDouble, false},
    {kSystemTypes, HostSystemInquire, HostSystemControl, HostSystemControlDouble, false},
};
static_assert(std::size(kCalls) == static_cast<std::size_t>(HostObjectKind::System) + 1);

// How a remembered class is kept: the type in the upper bits, then a bit that says a type is there, then the class, or
// kNoClass for a type that lies in no range. Types too wide for that are not remembered.
constexpr int kClassBits = 4;
constexpr std::uint64_t kRemembered = 1U << (kClassBits - 1);
constexpr std::uint64_t kClassMask = kRemembered - 1;
constexpr std::uint64_t kNoClass = kClassMask;
constexpr std::int64_t kRememberableTypes = std::int64_t{1}
                                            << (std::numeric_limits<std::uint64_t>::digits - kClassBits);
static_assert(static_cast<std::uint64_t>(HostValueClass::Byte) < kNoClass);

std::uint64_t Remembered(std::int64_t type, std::optional<HostValueClass> valueClass) {
    const std::uint64_t code = valueClass ? static_cast<std::uint64_t>(*valueClass) : kNoClass;
    return static_cast<std::uint64_t>(type) << kClassBits | kRemembered | code;
}

std::optional<HostValueClass> RememberedClass(std::uint64_t word) {
    const std::uint64_t code = word & kClassMask;
    return code != kNoClass ? std::optional(static_cast<HostValueClass>(code)) : std::nullopt;
}

} // namespace

const HostObjectCalls& HostCallsOf(HostObjectKind kind) {
    return kCalls[static_cast<std::size_t>(kind)];
}

std::optional<HostValueClass> BaseTLProxy::FindClass(std::int64_t type) const {
    if (type < 0 || type >= kRememberableTypes) {
        return SearchClass(type);
    }
    // Relaxed: the word carries nothing but itself.
    if (const std::uint64_t last = lastClass_.load(std::memory_order_relaxed);
        (last & kRemembered) != 0 && last >> kClassBits == static_cast<std::uint64_t>(type)) {
        return RememberedClass(last);
    }
    const std::optional<HostValueClass> found = SearchClass(type);
    lastClass_.store(Remembered(type, found), std::memory_order_relaxed);
    return found;
}

std::optional<HostValueClass> BaseTLProxy::SearchClass(std::int64_t type) const {
    for (const HostTypeRange& range : calls_.types) {
        if (const std::int64_t bare = type & ~range.ignoredBits; bare >= range.first && bare <= range.last) {
            return range.valueClass;
        }
    }
    return std::nullopt;
}

std::int64_t BaseTLProxy::SpecialInquire(std::int64_t type, void* result) const {
    return calls_.inquiresBytes ? calls_.inquire(object_, type, result) : -1;
}

void BaseTLProxy::ControlDouble(std::int64_t type, double value) const {
    if (calls_.controlDouble != nullptr) {
        calls_.controlDouble(object_, type, value);
    }
}
