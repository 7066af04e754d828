// The buffer calls of the application: a command for a board's buffer, and the host's own work for any other.

#include "sim/host/boardbuffer.h"
#include "sim/host/module.h"

using namespace sim;

namespace {

std::shared_ptr<BoardBuffer> FindBoardBuffer(HostId id) {
    return std::dynamic_pointer_cast<BoardBuffer>(Find(id));
}

void AddParam(Command& command, std::int64_t value) {
    command.Integers(value);
}

void AddParam(Command& command, const void* address) {
    command.Pointer(address);
}

/// Begins the call, and sends it with its arguments when the buffer is a board's; else `hostCall` gets them.
void Route(CommandCode code, auto hostCall, HostId id, auto... arguments) {
    BeginCall(FunctionName(code));
    const auto buffer = FindBoardBuffer(id);
    if (!buffer)
        return hostCall(id, arguments...);
    Command command = buffer->NewCommand(code);
    (AddParam(command, arguments), ...);
    Send(command);
}

/// Begins the call, and sends it when both buffers belong to the same board. False when it is the host's to do.
bool SendCopy(CommandCode code, HostId sourceId, HostId destinationId, auto... arguments) {
    BeginCall(FunctionName(code));
    const auto source = FindBoardBuffer(sourceId);
    const auto destination = FindBoardBuffer(destinationId);
    if (!source || !destination || source->OwnerSystem() != destination->OwnerSystem())
        return false;
    Send(source->NewCommand(code).Object(destinationId, destination->Handle().number).Integers(arguments...));
    return true;
}

HostId CreateChild(HostId parent, std::optional<std::int64_t> band, const Region& region) {
    if (const auto buffer = FindBoardBuffer(parent))
        return buffer->CreateChild(band, region);
    return HostBufferChild(parent, band.value_or(V_ALL_BANDS), region.x, region.y, region.width, region.height,
                           nullptr);
}

} // namespace

VYX_ID VbufAllocColor(VYX_ID system, VYX_INT bands, VYX_INT sizeX, VYX_INT sizeY, VYX_INT type, VYX_INT attributes,
                      VYX_ID* buffer) {
    return VbufCreateColor(system, bands, sizeX, sizeY, type, attributes, 0, V_DEFAULT, nullptr, buffer);
}

VYX_ID VbufCreateColor(VYX_ID system, VYX_INT bands, VYX_INT sizeX, VYX_INT sizeY, VYX_INT type, VYX_INT attributes,
                       VYX_INT initFlags, VYX_INT pitch, const void* addresses, VYX_ID* buffer) {
    BeginCall(L"VbufAllocColor");
    const BufferRequest request{bands,      sizeX,     sizeY, type,
                                attributes, initFlags, pitch, static_cast<const std::uint64_t*>(addresses)};
    const auto board = std::dynamic_pointer_cast<BoardSystem>(Find(system));
    return Answer(buffer, board ? BoardBuffer::Create(board, request) : MemoryBuffer::Create(system, request));
}

VYX_ID VbufChild2d(VYX_ID parent, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX, VYX_INT sizeY, VYX_ID* child) {
    BeginCall(L"VbufChild2d");
    return Answer(child, CreateChild(parent, std::nullopt, {offsetX, offsetY, sizeX, sizeY}));
}

VYX_ID VbufChildColor2d(VYX_ID parent, VYX_INT band, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX, VYX_INT sizeY,
                        VYX_ID* child) {
    BeginCall(L"VbufChildColor2d");
    return Answer(child, CreateChild(parent, band, {offsetX, offsetY, sizeX, sizeY}));
}

void VbufChildMove(VYX_ID child, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX, VYX_INT sizeY) {
    Route(CommandCode::Command0237, HostBufferChildMove, child, offsetX, offsetY, sizeX, sizeY, V_DEFAULT);
}

void VbufFree(VYX_ID buffer) {
    BeginCall(L"VbufFree");
    HostBufferFree(buffer);
}

VYX_INT VbufInquire(VYX_ID buffer, VYX_INT type, void* result) {
    BeginCall(L"VbufInquire");
    return HostBufferInquire(buffer, type, result);
}

void VbufControlInt64(VYX_ID buffer, VYX_INT type, VYX_INT value) {
    BeginCall(L"VbufControl");
    HostBufferControl(buffer, type, value);
}

void VbufControlDouble(VYX_ID buffer, VYX_INT type, double value) {
    BeginCall(L"VbufControl");
    HostBufferControlDouble(buffer, type, value);
}

void VbufClear(VYX_ID buffer, double value) {
    BeginCall(L"VbufClear");
    HostBufferClear(buffer, value);
}

void VbufCopy(VYX_ID source, VYX_ID destination) {
    if (!SendCopy(CommandCode::BufferCopyDefault, source, destination))
        HostBufferCopy(source, destination);
}

void VbufCopyColor2d(VYX_ID source, VYX_ID destination, VYX_INT sourceBand, VYX_INT sourceX, VYX_INT sourceY,
                     VYX_INT destinationBand, VYX_INT destinationX, VYX_INT destinationY, VYX_INT sizeX,
                     VYX_INT sizeY) {
    if (!SendCopy(CommandCode::BufferCopyRegion, source, destination, sourceBand, sourceX, sourceY, destinationBand,
                  destinationX, destinationY, sizeX, sizeY))
        HostBufferTransfer(source, destination, sourceX, sourceY, sizeX, sizeY, sourceBand, destinationX, destinationY,
                           sizeX, sizeY, destinationBand, V_COPY, V_DEFAULT, 0, 0);
}

void VbufTransfer(VYX_ID source, VYX_ID destination, VYX_INT sourceX, VYX_INT sourceY, VYX_INT sourceSizeX,
                  VYX_INT sourceSizeY, VYX_INT sourceBand, VYX_INT destinationX, VYX_INT destinationY,
                  VYX_INT destinationSizeX, VYX_INT destinationSizeY, VYX_INT destinationBand, VYX_INT function,
                  VYX_INT operationFlag) {
    const auto transfer = [&](auto... arguments) {
        if (!SendCopy(CommandCode::BufferTransfer, source, destination, arguments...))
            HostBufferTransfer(source, destination, arguments...);
    };
    transfer(sourceX, sourceY, sourceSizeX, sourceSizeY, sourceBand, destinationX, destinationY, destinationSizeX,
             destinationSizeY, destinationBand, function, V_DEFAULT, operationFlag, 0);
}

void VbufGet1d(VYX_ID buffer, VYX_INT offsetX, VYX_INT sizeX, void* elements) {
    Route(CommandCode::Command0229, HostBufferGet1d, buffer, offsetX, sizeX, elements);
}

void VbufPut1d(VYX_ID buffer, VYX_INT offsetX, VYX_INT sizeX, const void* elements) {
    Route(CommandCode::Command0230, HostBufferPut1d, buffer, offsetX, sizeX, elements);
}

void VbufGet2d(VYX_ID buffer, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX, VYX_INT sizeY, void* elements) {
    Route(CommandCode::Command0204, HostBufferGet2d, buffer, offsetX, offsetY, sizeX, sizeY, elements);
}

void VbufPut2d(VYX_ID buffer, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX, VYX_INT sizeY, const void* elements) {
    Route(CommandCode::Command0205, HostBufferPut2d, buffer, offsetX, offsetY, sizeX, sizeY, elements);
}

void VbufGetColor2d(VYX_ID buffer, VYX_INT format, VYX_INT band, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX,
                    VYX_INT sizeY, void* elements) {
    Route(CommandCode::Command0208, HostBufferGetColor2d, buffer, format, band, offsetX, offsetY, sizeX, sizeY,
          elements);
}

void VbufPutColor2d(VYX_ID buffer, VYX_INT format, VYX_INT band, VYX_INT offsetX, VYX_INT offsetY, VYX_INT sizeX,
                    VYX_INT sizeY, const void* elements) {
    Route(CommandCode::Command0209, HostBufferPutColor2d, buffer, format, band, offsetX, offsetY, sizeX, sizeY,
          elements);
}

void VbufHook(VYX_ID buffer, VYX_INT hookType, HostHookFunction function, void* userData) {
    BeginCall(L"VbufHook");
    if ((hookType & ~V_UNHOOK) != V_MODIFIED_BUFFER)
        return Fail(V_ERROR_INVALID_PARAMETER, L"A buffer has no such hook.");
    HostBufferHookFunction(buffer, hookType, function, userData);
}

VYX_INT VbufGetHookInfo(VYX_ID event, VYX_INT type, void* result) {
    BeginCall(L"VbufGetHookInfo");
    return HostBufferGetHookInfo(event, type, result);
}
