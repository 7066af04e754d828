#include "driver/frameworkuser/genicam/genicamvyxtransportlayer.h"

#include "driver/frameworkuser/genicam/hosterror.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "foundation/textconversion.h"
#include "genapi/exceptions.h"
#include "host/constants.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Where an exception says it came from. Applications see these in error texts, so they do not follow the source.
constexpr char kSourceName[] = "genicamvyxtransportlayer";
constexpr unsigned kReadLine = 424;
constexpr unsigned kWriteLine = 467;

constexpr std::int64_t kWordSize = sizeof(std::int64_t);
constexpr std::int64_t kSequenceOnBoardFlag = 0x200;

// Types of host object that this module knows only by the name of their description.
constexpr std::int64_t kThreadObject10000000 = 0x10000000;
constexpr std::int64_t kGraphicsObject1000000 = 0x1000000;
constexpr std::int64_t kGraphicsObject200000000 = 0x200000000;
constexpr std::int64_t kSystemIoObject = 0x100000000000;

/// The start of the file name for an object whose description depends on the board; empty for any other.
std::wstring_view DescriptionStem(std::int64_t objectType) {
    switch (objectType) {
    case V_SYSTEM:
        return L"VsysControl";
    case V_DIGITIZER:
        return L"VdigControl";
    case V_DISPLAY:
        return L"VdispControl";
    case V_IMAGE:
    case V_ARRAY:
    case V_LUT:
    case V_KERNEL:
    case V_STRUCT_ELEMENT:
    case V_CONTAINER:
    case V_MESSAGE_MAILBOX:
    case V_HTTP_SERVER:
        return L"VbufControl";
    case V_EVENT:
    case V_THREAD:
    case V_SELECTABLE_THREAD:
    case kThreadObject10000000:
        return L"VthrControl";
    case kGraphicsObject1000000:
    case kGraphicsObject200000000:
        return L"VgraControl";
    case kSystemIoObject:
        return L"VsysIoControl";
    case V_SEQUENCE_CONTEXT:
        return L"VseqControl";
    default:
        return {};
    }
}

/// A register is a word long as a rule: then the copy is all, and takes no call.
void StoreWord(std::int64_t word, void* buffer, std::int64_t length) {
    if (length == kWordSize) {
        std::memcpy(buffer, &word, kWordSize);
        return;
    }
    std::memset(buffer, 0, length);
    std::memcpy(buffer, &word, std::min(length, kWordSize));
}

std::int64_t LoadWord(const void* buffer, std::int64_t length) {
    std::int64_t word = 0;
    if (buffer != nullptr && length > 0) {
        std::memcpy(&word, buffer, std::min(length, kWordSize));
    }
    return word;
}

void StoreText(std::string_view text, void* buffer, std::int64_t length) {
    std::size_t count = std::min<std::size_t>(text.size(), length - 1);
    const auto continuesCharacter = [](char byte) { return (byte & 0xC0) == 0x80; };
    while (count > 0 && count < text.size() && continuesCharacter(text[count])) {
        --count;
    }
    std::memset(buffer, 0, length);
    std::memcpy(buffer, text.data(), count);
}

/// A text that fills its register has no terminator.
std::string LoadText(const void* buffer, std::int64_t length) {
    const char* text = static_cast<const char*>(buffer);
    return text != nullptr && length > 0 ? std::string(text, strnlen(text, length)) : std::string();
}

} // namespace

CVyxTransportLayerBase::CVyxTransportLayerBase(HostId object) {
    if (object != 0) {
        ownerSystem_ = HostGenericInquire(object, V_OWNER_SYSTEM, nullptr);
        HostObjectInquire(object, V_OBJECT_TYPE, &objectType_);
    }
}

void CVyxTransportLayerBase::Read(void* buffer, std::int64_t address, std::int64_t length) {
    const QuietHostScope quiet;
    if (length <= 0) {
        return;
    }
    if ((address & kObjectTypeBit) != 0) {
        std::int64_t objectType = 0;
        HostObjectInquire(GetObjectId(), V_OBJECT_TYPE, &objectType);
        StoreWord(objectType, buffer, length);
        return;
    }
    if ((address & kAvailabilityBit) != 0) {
        StoreWord(IsAvailable(address & ~kAvailabilityBit), buffer, length);
        return;
    }

    if (const HostValueClass valueClass = Proxy().Classify(address); valueClass == HostValueClass::String) {
        const auto inquire = [&](std::int64_t type, void* result) { Proxy().Inquire(type, result); };
        StoreText(WStringToUtf8(InquireText(inquire, address)), buffer, length);
    } else {
        StoreWord(InquireWord(address, valueClass), buffer, length);
    }
    ThrowOnHostError(kReadLine);
}

void CVyxTransportLayerBase::Write(const void* buffer, std::int64_t address, std::int64_t length) {
    const QuietHostScope quiet;
    switch (Proxy().Classify(address)) {
    case HostValueClass::String:
        Proxy().Control(address, AddressValue(Utf8ToWString(LoadText(buffer, length)).c_str()));
        break;
    case HostValueClass::Double:
        Proxy().ControlDouble(address, std::bit_cast<double>(LoadWord(buffer, length)));
        break;
    case HostValueClass::Byte:
        Proxy().Control(address, static_cast<std::int8_t>(LoadWord(buffer, length)));
        break;
    case HostValueClass::PresetDefault:
    case HostValueClass::PresetZero:
        Proxy().Control(address, LoadWord(buffer, length));
        break;
    }
    ThrowOnHostError(kWriteLine);
}

bool CVyxTransportLayerBase::IsAvailable(std::int64_t type) const {
    bool hasValue = true;
    if (const HostValueClass valueClass = Proxy().Classify(type); valueClass == HostValueClass::String) {
        std::int64_t size = 0;
        Proxy().Inquire(type + V_STRING_SIZE, &size);
        hasValue = size != 0;
    } else {
        InquireWord(type, valueClass);
    }
    if (IsHostErrorPending()) {
        ClearHostError();
        return false;
    }
    return hasValue;
}

/// The bits of an integer or of a double.
std::int64_t CVyxTransportLayerBase::InquireWord(std::int64_t type, HostValueClass valueClass) const {
    std::int64_t word = valueClass == HostValueClass::PresetDefault ? V_DEFAULT : 0;
    if (valueClass == HostValueClass::Byte) {
        Proxy().SpecialInquire(type, &word);
    } else {
        Proxy().Inquire(type, &word);
    }
    return word;
}

void CVyxTransportLayerBase::ThrowOnHostError(unsigned line) const {
    if (std::wstring text; GetHostErrorText(text) != 0) {
        throw GenICam::AccessException(WStringToUtf8(text), kSourceName, line);
    }
}

std::int64_t CVyxTransportLayerBase::GetHostErrorText(std::wstring& text) const {
    const std::int64_t code = PendingHostError();
    if (code != 0) {
        text = PendingHostErrorText();
        ClearHostError();
    }
    return code;
}

bool CVyxTransportLayerBase::IsHostErrorPending() const {
    return PendingHostError() != 0;
}

void CVyxTransportLayerBase::ClearHostError() const {
    ::ClearHostError(ownerSystem_);
}

std::wstring CVyxTransportLayerBase::GetXmlFileName() const {
    if (objectType_ == V_BLOB_CONTEXT) {
        return L"VblobControl.xml";
    }
    const std::wstring stem(DescriptionStem(objectType_));
    if (stem.empty()) {
        return {};
    }
    if (objectType_ == V_SEQUENCE_CONTEXT) {
        std::int64_t flags = 0;
        HostSequenceInquire(GetObjectId(), V_DEFAULT, V_SEQUENCE_FLAGS, &flags);
        if ((flags & kSequenceOnBoardFlag) == 0) {
            return stem + L".xml";
        }
    }
    std::int64_t systemType = 0;
    HostSystemInquire(ownerSystem_, V_SYSTEM_TYPE, &systemType);
    return stem + (systemType == V_SYSTEM_TARVIK_HD_TYPE ? L"_tarvik_hd.xml" : L"_.xml");
}
