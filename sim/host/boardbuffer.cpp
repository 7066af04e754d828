#include "sim/host/boardbuffer.h"

#include "sim/host/module.h"

namespace sim {
namespace {

HostId Adopt(const DriverHandle& handle, std::int64_t attributes) {
    const HostId memory = SendInquire(handle.NewCommand(CommandCode::BufferInquire, V_NULL), V_HOST_BUFFER_ID, nullptr);
    return Introduce(
        std::make_shared<BoardBuffer>(handle, attributes, std::dynamic_pointer_cast<MemoryBuffer>(Find(memory))),
        [&](HostId id) { return handle.NewCommand(CommandCode::BufferControl, id); });
}

} // namespace

HostId BoardBuffer::Create(std::shared_ptr<BoardSystem> system, const BufferRequest& request) {
    if (!AdmitAllocation(BufferType(request.attributes)))
        return V_NULL;
    DriverHandle handle{std::move(system)};
    Command command = handle.system->NewCommand(CommandCode::BufferAlloc);
    command.Object(handle.system->Id(), handle.system->Number())
        .Integers(request.bands, request.sizeX, request.sizeY, request.type, request.attributes, request.initFlags,
                  request.pitch)
        .Pointer(request.addresses)
        .Pointer(&handle.number);
    return Send(command) && handle.number != 0 ? Adopt(handle, request.attributes) : V_NULL;
}

HostId BoardBuffer::CreateChild(std::optional<std::int64_t> band, const Region& region) const {
    if (!AdmitAllocation(Type()))
        return V_NULL;
    DriverHandle child{handle_.system};
    Command command = NewCommand(band ? CommandCode::BufferAllocChild : CommandCode::BufferAllocChildDefault);
    if (band)
        command.Integers(*band);
    command.Integers(region.x, region.y, region.width, region.height).Pointer(&child.number);
    return Send(command) && child.number != 0 ? Adopt(child, Type()) : V_NULL;
}

BoardBuffer::BoardBuffer(DriverHandle handle, std::int64_t attributes, std::shared_ptr<MemoryBuffer> memory)
    : Buffer(attributes, handle.system->Id(), {}), handle_(std::move(handle)), memory_(std::move(memory)) {}

PixelView BoardBuffer::Pixels() const {
    return memory_ ? memory_->Pixels() : PixelView{};
}

std::int64_t BoardBuffer::Inquire(std::int64_t type, void* result) {
    if (type == V_DRIVER_NUMBER)
        return Answer(result, handle_.number);
    const auto answer = InquireBookkeeping(type, result);
    return answer ? *answer : SendInquire(NewCommand(CommandCode::BufferInquire), type, result);
}

void BoardBuffer::Control(std::int64_t type, ControlValue value) {
    if (!ControlBookkeeping(type, value.integer))
        SendControl(NewCommand(CommandCode::BufferControl), type, value);
}

void BoardBuffer::OnFree() {
    Command command = NewCommand(CommandCode::BufferFree);
    Send(command);
}

} // namespace sim
