#pragma once

#include "host/types.h"

// The host library's services, imported by the ordinals of host/vyx.def.
//
// An allocation returns the new id, 0 on failure, and also writes it to its last argument unless that is null.
// An inquire writes 8 bytes or a wide text to `result` unless that is null, and returns an integer answer as well.
// A failure leaves an error pending on the calling thread until `HostErrorReset`. No call throws.

extern "C" {

// Application. `application` is always V_DEFAULT.

std::int64_t HostAppInquire(HostId application, std::int64_t type, void* result);
std::int64_t HostAppInquireEx(HostId application, std::int64_t type, void* result);
void HostAppControl(HostId application, std::int64_t type, std::int64_t value);
/// `event` with V_UNHOOK removes the hook that has the same function and user data.
void HostAppHookFunction(HostId application, std::int64_t event, HostHookFunction function, void* userData);
std::int64_t HostAppGetHookInfo(HostId application, HostId event, std::int64_t type, void* result);
/// Pauses the calling thread; 0 yields once.
void HostSleep(std::int64_t milliseconds);
/// Returns a time in seconds, and writes it to `seconds` unless that is null. `mode` is V_TIMER_READ_GLOBAL.
double HostTimerRead(HostId application, std::int64_t mode, double* seconds);

// Errors.

/// Reads a part of the calling thread's pending error: V_ERROR_CODE, or a text into 320 characters.
std::int64_t HostErrorGet(HostId application, std::int64_t part, void* result);
/// Clears the calling thread's pending error. Both arguments are 0.
void HostErrorReset(HostId application, std::int64_t flags);
/// Opens a report of an error that no command can return, under the given function name.
HostId HostErrorReportBegin(const wchar_t* function, std::int64_t flags);
/// Reports the error. Texts that are not needed are null.
void HostErrorReport(HostId report, std::int64_t code, const wchar_t* message, const wchar_t* subMessage1,
                     const wchar_t* subMessage2, const wchar_t* subMessage3 = nullptr);
void HostErrorReportEnd(HostId report);

// Systems.

HostId HostSystemAlloc(HostId application, const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                       HostId* system);
void HostSystemFree(HostId system);
std::int64_t HostSystemInquire(HostId system, std::int64_t type, void* result);
void HostSystemControl(HostId system, std::int64_t type, std::int64_t value);
void HostSystemControlDouble(HostId system, std::int64_t type, double value);
/// Looks at the `index`-th PCI function with the given identity. V_PCI_PRESENT answers whether there is one and takes
/// V_DEFAULT for the next three arguments; V_PCI_READ reads `count` (1 or 2) 32-bit words from word `offset` of
/// `space`.
void HostPciQuery(HostId system, std::int64_t vendorId, std::int64_t deviceId, std::int64_t index,
                  std::int64_t operation, std::int64_t space, std::int64_t offset, std::int64_t count,
                  std::uint64_t* result);

// Buffers.

HostId HostBufferAlloc(HostId system, std::int64_t bands, std::int64_t sizeX, std::int64_t sizeY, std::int64_t type,
                       std::int64_t attributes, HostId* buffer);
/// Makes a buffer over the memory at `addresses`: one address for a packed buffer, else one per band. `initFlags` say
/// what kind of addresses they are and in which unit `pitch` counts. With V_ALLOCATE_MEMORY the host provides the
/// memory, and `addresses` is null or the name of a V_NAMED_BUFFER.
HostId HostBufferCreate(HostId system, std::int64_t bands, std::int64_t sizeX, std::int64_t sizeY, std::int64_t type,
                        std::int64_t attributes, std::int64_t initFlags, std::int64_t pitch,
                        const std::uint64_t* addresses, HostId* buffer);
/// Makes a one-band buffer over the memory at `address`.
HostId HostBufferCreate2d(HostId system, std::int64_t sizeX, std::int64_t sizeY, std::int64_t type,
                          std::int64_t attributes, std::int64_t initFlags, std::int64_t pitch, std::uint64_t address,
                          HostId* buffer);
/// Makes a buffer over a region of `parent`; `band` may be V_ALL_BANDS.
HostId HostBufferChild(HostId parent, std::int64_t band, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX,
                       std::int64_t sizeY, HostId* child);
/// Moves and resizes a child inside its parent.
void HostBufferChildMove(HostId child, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX,
                         std::int64_t sizeY, std::int64_t flags);
void HostBufferFree(HostId buffer);
std::int64_t HostBufferInquire(HostId buffer, std::int64_t type, void* result);
void HostBufferControl(HostId buffer, std::int64_t type, std::int64_t value);
void HostBufferControlDouble(HostId buffer, std::int64_t type, double value);
void HostBufferClear(HostId buffer, double value);
/// What the arguments mean is the host's affair: the module only forwards them.
void HostBufferOperation1981(HostId buffer, std::int64_t first, std::int64_t second);
/// Copies the area that both buffers have, converting the pixel format.
void HostBufferCopy(HostId source, HostId destination);
/// Copies a region, clipped to both buffers; `function` is V_COPY or V_COPY_SCALED.
void HostBufferTransfer(HostId source, HostId destination, std::int64_t sourceX, std::int64_t sourceY,
                        std::int64_t sourceSizeX, std::int64_t sourceSizeY, std::int64_t sourceBand,
                        std::int64_t destinationX, std::int64_t destinationY, std::int64_t destinationSizeX,
                        std::int64_t destinationSizeY, std::int64_t destinationBand, std::int64_t function,
                        std::int64_t transferType, std::int64_t operationFlag, std::int64_t extra);
/// Reads every element of the buffer, in the buffer's own element type.
void HostBufferGet(HostId buffer, void* elements);
void HostBufferGet1d(HostId buffer, std::int64_t offsetX, std::int64_t sizeX, void* elements);
void HostBufferGet2d(HostId buffer, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY,
                     void* elements);
void HostBufferGetColor2d(HostId buffer, std::int64_t format, std::int64_t band, std::int64_t offsetX,
                          std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY, void* elements);
/// Writes every element of the buffer, in the buffer's own element type.
void HostBufferPut(HostId buffer, const void* elements);
void HostBufferPut1d(HostId buffer, std::int64_t offsetX, std::int64_t sizeX, const void* elements);
void HostBufferPut2d(HostId buffer, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY,
                     const void* elements);
void HostBufferPutColor2d(HostId buffer, std::int64_t format, std::int64_t band, std::int64_t offsetX,
                          std::int64_t offsetY, std::int64_t sizeX, std::int64_t sizeY, const void* elements);
void HostBufferExport(const wchar_t* path, std::int64_t fileFormat, HostId buffer);
/// Hooks V_BUFFER_HOOK_GRABBED or V_BUFFER_HOOK_NOT_GRABBED; with V_UNHOOK, removes that hook.
void HostBufferHookFunction(HostId buffer, std::int64_t hookType, HostHookFunction function, void* userData);
std::int64_t HostBufferGetHookInfo(HostId event, std::int64_t type, void* result);
/// Tells the host that the board has finished with a buffer; `flags` are the V_MODIFIED_ bits. On the calling thread
/// the host runs the application's processing function and then one of the buffer's hooks.
void HostBufferModified(HostId buffer, std::int64_t offsetX, std::int64_t offsetY, std::int64_t sizeX,
                        std::int64_t flags, std::int64_t band, std::int64_t sizeY, std::int64_t rate);

// Digitizers.

HostId HostDigitizerAlloc(HostId system, std::int64_t deviceNumber, const wchar_t* dataFormat, std::int64_t initFlag,
                          HostId* digitizer);
void HostDigitizerFree(HostId digitizer);
std::int64_t HostDigitizerInquire(HostId digitizer, std::int64_t type, void* result);
void HostDigitizerControl(HostId digitizer, std::int64_t type, std::int64_t value);
void HostDigitizerControlDouble(HostId digitizer, std::int64_t type, double value);

// Displays and sequences.

std::int64_t HostDisplayInquire(HostId display, std::int64_t type, void* result);
void HostDisplayControl(HostId display, std::int64_t type, std::int64_t value);
void HostDisplayControlDouble(HostId display, std::int64_t type, double value);
std::int64_t HostSequenceInquire(HostId sequence, std::int64_t index, std::int64_t type, void* result);
void HostSequenceControl(HostId sequence, std::int64_t index, std::int64_t type, std::int64_t value);
void HostSequenceControlDouble(HostId sequence, std::int64_t index, std::int64_t type, double value);

// Threads and events.

/// Starts a thread that runs `function` once. With V_DRIVER_THREAD there is no function: the id only names
/// `userData`, a thread object of the module.
HostId HostThreadAlloc(HostId system, std::int64_t type, std::int64_t flags, HostThreadFunction function,
                       void* userData, HostId* thread);
/// `option` is V_THREAD_END_WAIT plus a time-out in milliseconds, 0 for none. `state` may be null.
std::int64_t HostThreadWait(HostId thread, std::int64_t option, std::int64_t* state);
void HostThreadControl(HostId thread, std::int64_t type, std::int64_t value);
void HostThreadFree(HostId thread);
/// Gives an id to an event object of the module; `type` is V_EVENT.
HostId HostEventAlloc(HostId system, std::int64_t type, void* record);
/// Makes the event id that hook functions receive; `flags` is V_DEFAULT and `type` V_HOOK_EVENT.
HostId HostHookEventAlloc(HostId system, std::int64_t flags, std::int64_t type, void* record);
/// Frees an id of `HostEventAlloc` or `HostHookEventAlloc`.
void HostThreadObjectFree(HostId application, HostId object);

// Any object.

/// Inquires any id, or with 0 the calling thread's state in the host.
std::int64_t HostGenericInquire(HostId object, std::int64_t type, void* result);
void HostGenericControl(HostId object, std::int64_t type, std::int64_t value);
/// Allocates a V_MESSAGE_MAILBOX or a V_HTTP_SERVER.
HostId HostObjectAlloc(HostId system, std::int64_t objectType, std::int64_t flags, HostId* object);
void HostObjectFree(HostId object);
std::int64_t HostObjectInquire(HostId object, std::int64_t type, void* result);
void HostObjectControl(HostId object, std::int64_t type, std::int64_t value);
/// `event` with V_UNHOOK removes the hook that has the same function and user data.
void HostObjectHookFunction(HostId object, std::int64_t event, HostHookFunction function, void* userData);
std::int64_t HostGetHookInfo(HostId event, std::int64_t type, void* result);
/// V_ENUMERATE_COUNT returns the number of objects of a type; V_ENUMERATE_IDS writes at most `count` of their ids and
/// returns how many it wrote.
std::int64_t HostObjectEnumerate(HostId application, std::int64_t operation, std::int64_t objectType,
                                 std::int64_t count, HostId* ids);

// Mailboxes.

/// Takes the next message and returns its length in bytes. With a null `body` it only describes the message.
std::int64_t HostMessageRead(HostId mailbox, void* body, std::int64_t capacity, std::int64_t* length, std::int64_t* tag,
                             std::int64_t* status, std::int64_t flags);
void HostMessageWrite(HostId mailbox, const void* body, std::int64_t length, std::int64_t tag, std::int64_t flags);

} // extern "C"
