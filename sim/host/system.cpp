#include "sim/host/system.h"

#include "sim/board/pci.h"
#include "sim/board/physicalmemory.h"
#include "sim/host/application.h"
#include "sim/host/dispatch.h"
#include "sim/host/module.h"

#include <cstring>

namespace sim {
namespace {

constexpr std::int64_t kFreedSystemNumber = -1;
constexpr std::int64_t kFirstTextType = 7700;
constexpr std::int64_t kLastTextType = 7999;
constexpr std::int64_t kBoardVendorId = 0xA7C5;
constexpr std::int64_t kBoardDeviceId = 0x3B10;

std::int64_t InstalledBoardCount() {
    std::int64_t count = 0;
    while (FindPciFunction(kBoardVendorId, kBoardDeviceId, count))
        ++count;
    return count;
}

HostId AllocateBoardSystem(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags) {
    if (!AdmitAllocation(V_SYSTEM) || !LoadModule())
        return V_NULL;
    std::int64_t number = 0;
    Command command(CommandCode::SystemAlloc);
    command.Object(CurrentApplication(), 0).Text(descriptor).Integers(deviceNumber, initFlags).Pointer(&number);
    if (!Send(command) || number == 0)
        return V_NULL;
    return Introduce(std::make_shared<BoardSystem>(number),
                     [number](HostId id) { return Command(CommandCode::SystemControl, number).Object(id, number); });
}

} // namespace

std::int64_t SendInquire(Command&& command, std::int64_t type, void* result) {
    // Room for any answer that the caller does not want.
    std::int64_t spare[256];
    spare[0] = 0;
    void* const location = result ? result : spare;
    if (!Send(command.Integers(type).Pointer(location)))
        return 0;
    // A text's buffer may be shorter than an integer. Buffers have no texts.
    const bool isOfBuffer = static_cast<CommandCode>(command.Block().code) == CommandCode::BufferInquire;
    std::int64_t answer = 0;
    if (isOfBuffer || type < kFirstTextType || type > kLastTextType)
        std::memcpy(&answer, location, sizeof answer);
    return answer;
}

bool SendControl(Command&& command, std::int64_t type, ControlValue value) {
    command.Integers(type);
    return Send(value.isDouble ? command.Double(value.real) : command.Integers(value.integer));
}

HostId Introduce(std::shared_ptr<Object> object, const std::function<Command(HostId)>& command) {
    const HostId id = Register(object);
    if (SendControl(command(id), V_HOST_ID, id))
        return id;
    const HostErrorScope keepTheFirstError;
    Free(*object);
    return V_NULL;
}

System::System(std::wstring descriptor, std::initializer_list<Setting> settings)
    : Object(V_SYSTEM, V_NULL, settings), descriptor_(std::move(descriptor)) {}

std::optional<std::int64_t> System::InquireDescription(std::int64_t type, void* result) const {
    switch (type) {
    case V_SYSTEM_DESCRIPTOR:
    case V_SYSTEM_DESCRIPTOR | V_STRING_SIZE:
        return AnswerText(result, type, descriptor_);
    case V_DISTRIBUTED_VYX_REMOTE_COMPUTER_NAME:
    case V_DISTRIBUTED_VYX_REMOTE_COMPUTER_NAME | V_STRING_SIZE:
        return AnswerText(result, type, L"");
    case V_DISTRIBUTED_VYX_PROTOCOL:
    case V_DISTRIBUTED_VYX_TYPE:
        return Answer(result, V_DVYX_NOT_USED);
    case V_LOCATION:
        return Answer(result, V_LOCAL);
    default:
        return InquireIdentity(type, result);
    }
}

std::int64_t System::Inquire(std::int64_t type, void* result) {
    const auto answer = InquireDescription(type, result);
    return answer ? *answer : Object::Inquire(type, result);
}

MemorySystem::MemorySystem(std::int64_t deviceNumber)
    : System(V_SYSTEM_HOST, {{V_NUMBER, deviceNumber},
                             {V_DEFAULT_PITCH_BYTE_MULTIPLE, 4},
                             {V_ALLOCATION_OVERSCAN, V_DISABLE},
                             {V_ALLOCATION_OVERSCAN_SIZE, 0},
                             {V_DISPLAY_OUTPUT_NUM, 0},
                             {V_MEMORY_SIZE, 0},
                             {V_FRAME_BUFFER_ADDRESS, 0}}) {}

std::int64_t MemorySystem::Inquire(std::int64_t type, void* result) {
    if (type != V_ADDRESS_TO_PHYSICAL || !result)
        return System::Inquire(type, result);
    const std::uint64_t physical = PhysicalAddressOf(*static_cast<const void**>(result));
    return physical ? Answer(result, physical) : 0;
}

void MemorySystem::Control(std::int64_t type, ControlValue value) {
    constexpr std::int64_t kLargestPitchMultiple = 4096;
    if (type == V_CLEAR_ERROR)
        return;
    if (type == V_DEFAULT_PITCH_BYTE_MULTIPLE && (value.integer < 1 || value.integer > kLargestPitchMultiple))
        return Fail(V_ERROR_INVALID_PARAMETER, L"The pitch multiple is out of range.");
    System::Control(type, value);
}

HostId HostSystemOfAdapter(std::int64_t adapter) {
    // The built-in systems serve no adapter of their own, and are not among these.
    for (const auto& object : AllObjects()) {
        if (dynamic_cast<const MemorySystem*>(object.get()) && object->FindSetting(V_NUMBER) == adapter)
            return object->Id();
    }
    return V_NULL;
}

std::int64_t BoardSystem::Inquire(std::int64_t type, void* result) {
    if (const auto answer = InquireDescription(type, result))
        return *answer;
    if (type == V_INSTALLED_SYSTEM_DEVICE_COUNT)
        return Answer(result, InstalledBoardCount());
    return SendInquire(NewOwnCommand(CommandCode::SystemInquire), type, result);
}

void BoardSystem::Control(std::int64_t type, ControlValue value) {
    if (type == V_OBJECT_NAME)
        return System::Control(type, value);
    SendControl(NewOwnCommand(CommandCode::SystemControl), type, value);
}

void BoardSystem::OnFree() {
    sim::Control<System>(Id(), V_RELEASE_HOST_OBJECT, Id());
    Send(NewCommand(CommandCode::SystemFree).Object(Id(), number_));
    number_ = kFreedSystemNumber;
}

} // namespace sim

using namespace sim;

HostId HostSystemAlloc(HostId, const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                       HostId* system) {
    const std::wstring_view name = descriptor ? descriptor : L"";
    if (deviceNumber == V_DEFAULT)
        deviceNumber = V_DEV0;
    if (name == V_SYSTEM_HOST)
        return Answer(system, Allocate(std::make_shared<MemorySystem>(deviceNumber)));
    if (name == V_SYSTEM_TARVIK_HD)
        return Answer(system, AllocateBoardSystem(descriptor, deviceNumber, initFlags));
    Fail(V_ERROR_INVALID_PARAMETER, L"The system descriptor is unknown.");
    return Answer(system, V_NULL);
}

void HostSystemFree(HostId system) {
    if (system == V_DEFAULT_HOST || system == V_INTERNAL_HOST)
        return Fail(V_ERROR_INVALID_ID, L"A built-in system cannot be freed.");
    Free<System>(system);
}

std::int64_t HostSystemInquire(HostId system, std::int64_t type, void* result) {
    return Inquire<System>(system, type, result);
}

void HostSystemControl(HostId system, std::int64_t type, std::int64_t value) {
    Control<System>(system, type, value);
}

void HostSystemControlDouble(HostId system, std::int64_t type, double value) {
    Control<System>(system, type, value);
}

void HostPciQuery(HostId, std::int64_t vendorId, std::int64_t deviceId, std::int64_t index, std::int64_t operation,
                  std::int64_t space, std::int64_t offset, std::int64_t count, std::uint64_t* result) {
    const auto configuration = FindPciFunction(vendorId, deviceId, index);
    *result = 0;
    if (operation == V_PCI_PRESENT)
        *result = configuration.has_value();
    else if (configuration && operation == V_PCI_READ && space == V_PCI_CONFIGURATION_SPACE &&
             (count == 1 || count == 2) && offset >= 0 && offset <= std::ssize(*configuration) - count)
        std::memcpy(result, &(*configuration)[offset], count * sizeof(std::uint32_t));
    else
        Fail(V_ERROR_INVALID_PARAMETER, L"The PCI query names nothing on the bus.");
}

VYX_ID VsysAlloc(VYX_ID application, const wchar_t* descriptor, VYX_INT deviceNumber, VYX_INT initFlags,
                 VYX_ID* system) {
    BeginCall(L"VsysAlloc");
    return HostSystemAlloc(application, descriptor, deviceNumber, initFlags, system);
}

void VsysFree(VYX_ID system) {
    BeginCall(L"VsysFree");
    HostSystemFree(system);
}

VYX_INT VsysInquire(VYX_ID system, VYX_INT type, void* result) {
    BeginCall(L"VsysInquire");
    return HostSystemInquire(system, type, result);
}

void VsysControlInt64(VYX_ID system, VYX_INT type, VYX_INT value) {
    BeginCall(L"VsysControl");
    HostSystemControl(system, type, value);
}

void VsysControlDouble(VYX_ID system, VYX_INT type, double value) {
    BeginCall(L"VsysControl");
    HostSystemControlDouble(system, type, value);
}
