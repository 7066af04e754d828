#pragma once

// The application interface of the simulated host library.
//
// Every call but `VappGetError` first clears the calling thread's error and leaves its own failure there.
// An allocation returns the new id, or V_NULL, and also writes it to its last argument unless that is null.
// An inquire returns an integer answer and writes any answer to `result` unless that is null.

#include "host/constants.h"
#include "host/namedexports.h"
#include "host/owners.h"

#include <concepts>
#include <string>
#include <type_traits>

#ifdef vyx_EXPORTS
#define VYX_API __declspec(dllexport)
#else
#define VYX_API
#endif

#define VYX_TEXT(text) L##text

using VYX_ID = HostId;
using VYX_INT = std::int64_t;
using VYX_INT64 = std::int64_t;
using VYX_INT8 = std::int8_t;
using VYX_UINT8 = std::uint8_t;
using VYX_BOOL = std::int32_t;
using VYX_DOUBLE = double;
using VYX_TEXT_PTR = wchar_t*;

// Parts of the pending error, besides V_ERROR_CODE and the texts.
inline constexpr VYX_INT V_ERROR_SUB_CODE_1 = 0x1110000;
inline constexpr VYX_INT V_ERROR_SUB_CODE_2 = 0x1120000;
inline constexpr VYX_INT V_ERROR_SUB_CODE_3 = 0x1130000;

// The host's own error codes. The module's are 2800 to 2999.
inline constexpr VYX_INT V_ERROR_INVALID_ID = 101;
inline constexpr VYX_INT V_ERROR_INVALID_PARAMETER = 102;
inline constexpr VYX_INT V_ERROR_NOT_SUPPORTED = 103;
inline constexpr VYX_INT V_ERROR_OUT_OF_RESOURCES = 104;
inline constexpr VYX_INT V_ERROR_NO_DRIVER = 105; ///< The module cannot be loaded, or has dropped a command.
inline constexpr VYX_INT V_ERROR_FILE = 106;

extern "C" {

// Application.

/// Provides the environment, registry values and folders of an installation. `server` is not used.
VYX_API VYX_ID VappAlloc(const char* server, VYX_INT initFlags, VYX_ID* application = nullptr);
VYX_API VYX_ID VappAllocW(const wchar_t* server, VYX_INT initFlags, VYX_ID* application = nullptr);
/// Also unloads the module, unless a board system is still allocated.
VYX_API void VappFree(VYX_ID application);
VYX_API VYX_INT VappInquire(VYX_ID application, VYX_INT type, void* result = nullptr);
VYX_API void VappControl(VYX_ID application, VYX_INT type, VYX_INT value);
/// Reads a part of the calling thread's pending error; a text needs 320 characters.
VYX_API VYX_INT VappGetError(VYX_ID application, VYX_INT part, void* result = nullptr);

// Systems.

/// `descriptor` is V_SYSTEM_TARVIK_HD, which loads the module when needed, or V_SYSTEM_HOST.
VYX_API VYX_ID VsysAlloc(VYX_ID application, const wchar_t* descriptor, VYX_INT deviceNumber, VYX_INT initFlags,
                         VYX_ID* system = nullptr);
VYX_API void VsysFree(VYX_ID system);
VYX_API VYX_INT VsysInquire(VYX_ID system, VYX_INT type, void* result = nullptr);
VYX_API void VsysControlInt64(VYX_ID system, VYX_INT type, VYX_INT value);
VYX_API void VsysControlDouble(VYX_ID system, VYX_INT type, double value);

// Buffers.

VYX_API VYX_ID VbufAllocColor(VYX_ID system, VYX_INT bands, VYX_INT sizeX, VYX_INT sizeY, VYX_INT type,
                              VYX_INT attributes, VYX_ID* buffer = nullptr);
/// Allocates with init flags and a pitch, and over the memory at `addresses` unless that is null.
VYX_API VYX_ID VbufCreateColor(VYX_ID system, VYX_INT bands, VYX_INT sizeX, VYX_INT sizeY, VYX_INT type,
                               VYX_INT attributes, VYX_INT initFlags, VYX_INT pitch, const void* addresses,
                               VYX_ID* buffer = nullptr);
VYX_API VYX_ID VbufChild2d(VYX_ID parent, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX, VYX_INT sizeY,
                           VYX_ID* child = nullptr);
VYX_API VYX_ID VbufChildColor2d(VYX_ID parent, VYX_INT band, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX,
                                VYX_INT sizeY, VYX_ID* child = nullptr);
VYX_API void VbufChildMove(VYX_ID child, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX, VYX_INT sizeY);
VYX_API void VbufFree(VYX_ID buffer);
VYX_API VYX_INT VbufInquire(VYX_ID buffer, VYX_INT type, void* result = nullptr);
VYX_API void VbufControlInt64(VYX_ID buffer, VYX_INT type, VYX_INT value);
VYX_API void VbufControlDouble(VYX_ID buffer, VYX_INT type, double value);
VYX_API void VbufClear(VYX_ID buffer, double value);
VYX_API void VbufCopy(VYX_ID source, VYX_ID destination);
VYX_API void VbufCopyColor2d(VYX_ID source, VYX_ID destination, VYX_INT sourceBand, VYX_INT sourceX, VYX_INT sourceY,
                             VYX_INT destinationBand, VYX_INT destinationX, VYX_INT destinationY, VYX_INT sizeX,
                             VYX_INT sizeY);
VYX_API void VbufTransfer(VYX_ID source, VYX_ID destination, VYX_INT sourceX, VYX_INT sourceY, VYX_INT sourceSizeX,
                          VYX_INT sourceSizeY, VYX_INT sourceBand, VYX_INT destinationX, VYX_INT destinationY,
                          VYX_INT destinationSizeX, VYX_INT destinationSizeY, VYX_INT destinationBand, VYX_INT function,
                          VYX_INT operationFlag = 0);
/// The elements of a region without padding, band after band; colours are red, green and blue.
VYX_API void VbufGet2d(VYX_ID buffer, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX, VYX_INT sizeY, void* elements);
VYX_API void VbufPut2d(VYX_ID buffer, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX, VYX_INT sizeY,
                       const void* elements);
VYX_API void VbufGet1d(VYX_ID buffer, VYX_INT offsetX, VYX_INT sizeX, void* elements);
VYX_API void VbufPut1d(VYX_ID buffer, VYX_INT offsetX, VYX_INT sizeX, const void* elements);
/// The same in a chosen `format`: V_PLANAR, or V_PACKED with a colour format.
VYX_API void VbufGetColor2d(VYX_ID buffer, VYX_INT format, VYX_INT band, VYX_INT offsetX, VYX_INT offsetY,
                            VYX_INT sizeX, VYX_INT sizeY, void* elements);
VYX_API void VbufPutColor2d(VYX_ID buffer, VYX_INT format, VYX_INT band, VYX_INT offsetX, VYX_INT offsetY,
                            VYX_INT sizeX, VYX_INT sizeY, const void* elements);
/// Hooks V_MODIFIED_BUFFER: a grab or a copy of the board has finished with the buffer.
VYX_API void VbufHook(VYX_ID buffer, VYX_INT hookType, HostHookFunction function, void* userData);
/// Answers V_BUFFER_ID and the V_REGION_ types.
VYX_API VYX_INT VbufGetHookInfo(VYX_ID event, VYX_INT type, void* result = nullptr);

// Digitizers.

/// `dataFormat` is a DCF file, a stock name such as V_NTSC, or "V_DEFAULT" to detect the input.
VYX_API VYX_ID VdigAlloc(VYX_ID system, VYX_INT deviceNumber, const wchar_t* dataFormat, VYX_INT initFlag,
                         VYX_ID* digitizer = nullptr);
VYX_API void VdigFree(VYX_ID digitizer);
VYX_API VYX_INT VdigInquire(VYX_ID digitizer, VYX_INT type, void* result = nullptr);
VYX_API void VdigControlInt64(VYX_ID digitizer, VYX_INT type, VYX_INT value);
VYX_API void VdigControlDouble(VYX_ID digitizer, VYX_INT type, double value);
VYX_API void VdigChannel(VYX_ID digitizer, VYX_INT channel);
VYX_API void VdigReference(VYX_ID digitizer, VYX_INT type, double level);
VYX_API void VdigGrab(VYX_ID digitizer, VYX_ID buffer);
VYX_API void VdigGrabWait(VYX_ID digitizer, VYX_INT flag);
VYX_API void VdigGrabContinuous(VYX_ID digitizer, VYX_ID buffer);
VYX_API void VdigHalt(VYX_ID digitizer);
VYX_API void VdigGrabAbort(VYX_ID digitizer);
/// Grabs into a ring of buffers and calls `function`, which may be null, on a hook thread for each frame.
VYX_API void VdigProcess(VYX_ID digitizer, const VYX_ID* buffers, VYX_INT count, VYX_INT operation, VYX_INT flag,
                         HostHookFunction function, void* userData);
/// Null user data unhooks, as V_UNHOOK does.
VYX_API void VdigHook(VYX_ID digitizer, VYX_INT hookType, HostHookFunction function, void* userData);
VYX_API VYX_INT VdigGetHookInfo(VYX_ID event, VYX_INT type, void* result = nullptr);
/// `name` is "NODEMAP:FEATURE". The size of a text or an array goes into `dataType` as V_FEATURE_USER_ARRAY_SIZE, in
/// characters or elements; a text without one is taken to be long enough.
VYX_API void VdigControlFeature(VYX_ID digitizer, VYX_INT controlFlag, const wchar_t* name, VYX_INT dataType,
                                const void* value);
VYX_API void VdigInquireFeature(VYX_ID digitizer, VYX_INT inquireType, const wchar_t* name, VYX_INT dataType,
                                void* result);

// Threads and events of a board system. Where a system's id stands for `object`, the calling thread is meant.

/// `objectType` is V_EVENT, V_THREAD or V_SELECTABLE_THREAD.
VYX_API VYX_ID VthrAlloc(VYX_ID system, VYX_INT objectType, VYX_INT initFlag, VYX_ID* object = nullptr);
VYX_API void VthrFree(VYX_ID object);
VYX_API VYX_INT VthrInquire(VYX_ID object, VYX_INT type, void* result = nullptr);
VYX_API void VthrControl(VYX_ID object, VYX_INT type, VYX_INT value);
/// Both return the state that the wait ended in.
VYX_API VYX_INT VthrWait(VYX_ID object, VYX_INT option);
VYX_API VYX_INT VthrWaitMultiple(const VYX_ID* events, VYX_INT count, VYX_INT option);

// The trace sink.

VYX_API void VfuncMDTrace(HostTraceControl* control, HostTraceRecord kind, const void* text);
VYX_API void VfuncTraceTimerRead(double* seconds);

} // extern "C"

/// Sends an integer, a double or an address through the form of a control call that takes it.
template <auto IntegerControl, auto DoubleControl, typename Value>
void VyxControl(VYX_ID object, VYX_INT type, Value value) {
    if constexpr (std::is_floating_point_v<Value>) {
        DoubleControl(object, type, value);
    } else if constexpr (std::is_pointer_v<Value>) {
        IntegerControl(object, type, AddressValue(value));
    } else {
        IntegerControl(object, type, static_cast<VYX_INT>(value));
    }
}

void VsysControl(VYX_ID system, VYX_INT type, auto value) {
    VyxControl<VsysControlInt64, VsysControlDouble>(system, type, value);
}

void VbufControl(VYX_ID buffer, VYX_INT type, auto value) {
    VyxControl<VbufControlInt64, VbufControlDouble>(buffer, type, value);
}

void VdigControl(VYX_ID digitizer, VYX_INT type, auto value) {
    VyxControl<VdigControlInt64, VdigControlDouble>(digitizer, type, value);
}

/// A text that an inquire call takes in place of an address, and sizes itself. Those forms of the calls are found only
/// through this argument, so the plain names still stand for one function each.
class VYX_STRING : public std::wstring {
    using PlainInquire = VYX_INT (*)(VYX_ID, VYX_INT, void*);

    friend void VsysInquire(VYX_ID system, VYX_INT type, VYX_STRING& text) { text.Read(::VsysInquire, system, type); }
    friend void VdigInquire(VYX_ID digitizer, VYX_INT type, VYX_STRING& text) {
        text.Read(::VdigInquire, digitizer, type);
    }

    friend void VdigInquireFeature(VYX_ID digitizer, VYX_INT inquireType, const wchar_t* name, VYX_INT dataType,
                                   VYX_STRING& text) {
        VYX_INT size = 0;
        ::VdigInquireFeature(digitizer, inquireType + V_STRING_SIZE, name, V_TYPE_VYX_INT, &size);
        text.Fill(size, [&](wchar_t* buffer) {
            ::VdigInquireFeature(digitizer, inquireType, name, dataType + V_FEATURE_USER_ARRAY_SIZE(size), buffer);
        });
    }

    void Read(PlainInquire inquire, VYX_ID object, VYX_INT type) {
        Fill(inquire(object, type + V_STRING_SIZE, nullptr), [&](wchar_t* buffer) { inquire(object, type, buffer); });
    }

    template <typename Write>
    void Fill(VYX_INT size, Write write) {
        assign(size, L'\0');
        if (size > 0)
            write(data());
        resize(traits_type::length(c_str()));
    }
};

/// Takes V_NULL for the value of a command.
void VdigControlFeature(VYX_ID digitizer, VYX_INT controlFlag, const wchar_t* name, VYX_INT dataType,
                        std::same_as<VYX_INT> auto) {
    VdigControlFeature(digitizer, controlFlag, name, dataType, nullptr);
}

/// Owns an application's object, and stands for its id in a call.
template <void (*Free)(VYX_ID)>
struct VyxOwner : UniqueHostId<Free> {
    using UniqueHostId<Free>::UniqueHostId;
    operator VYX_ID() const { return this->Get(); }
};

using VyxApplication = VyxOwner<VappFree>;
using VyxSystem = VyxOwner<VsysFree>;
using VyxBuffer = VyxOwner<VbufFree>;
using VyxDigitizer = VyxOwner<VdigFree>;
using VyxThreadObject = VyxOwner<VthrFree>;
