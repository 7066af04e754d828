#include "sim/host/boardbuffer.h"
#include "sim/host/dispatch.h"
#include "sim/host/module.h"
#include "sim/host/system.h"

namespace sim {
namespace {

/// A digitizer of a board system. Apart from its identity, all it knows is in the module.
class Digitizer : public Object {
public:
    explicit Digitizer(DriverHandle handle) : Object(V_DIGITIZER, handle.system->Id()), handle_(std::move(handle)) {}

    const DriverHandle& Handle() const { return handle_; }
    Command NewCommand(CommandCode code) const { return handle_.NewCommand(code, Id()); }

    std::int64_t Inquire(std::int64_t type, void* result) override {
        const auto answer = InquireIdentity(type, result);
        return answer ? *answer : SendInquire(NewCommand(CommandCode::DigitizerInquire), type, result);
    }

    void Control(std::int64_t type, ControlValue value) override {
        if (type == V_OBJECT_NAME)
            return Object::Control(type, value);
        SendControl(NewCommand(CommandCode::DigitizerControl), type, value);
    }

    void OnFree() override {
        // The node map goes first, while the digitizer that it describes still exists.
        HostSystemControl(OwnerSystem(), V_RELEASE_HOST_OBJECT, Id());
        Command command = NewCommand(CommandCode::DigitizerFree);
        Send(command);
    }

private:
    const DriverHandle handle_;
};

/// Makes an application's call into one command. `addParams` adds what follows the digitizer.
void Call(CommandCode code, HostId id, auto addParams) {
    BeginCall(FunctionName(code));
    if (const auto digitizer = Require<Digitizer>(id)) {
        Command command = digitizer->NewCommand(code);
        addParams(command);
        Send(command);
    }
}

void Grab(CommandCode code, HostId id, HostId bufferId) {
    BeginCall(FunctionName(code));
    const auto digitizer = Require<Digitizer>(id);
    const auto buffer = Require<BoardBuffer>(bufferId);
    if (!digitizer || !buffer)
        return;
    if (buffer->OwnerSystem() != digitizer->OwnerSystem())
        return Fail(V_ERROR_INVALID_PARAMETER, L"The buffer belongs to another system.");
    Send(digitizer->NewCommand(code).Object(bufferId, buffer->Handle().number).Integers(V_DEFAULT));
}

/// Adds a feature's data type and variable. The module takes the variable's size from the parameter.
void AddFeatureVariable(Command& command, std::int64_t dataType, const void* variable) {
    constexpr std::int64_t kLongEnough = 1 << 20;
    const bool isArray = (dataType & V_TYPE_MODIFIER_MASK) == V_USER_ARRAY;
    const std::int64_t count = isArray ? dataType & V_USER_ARRAY_COUNT_MASK : kLongEnough;
    const std::int64_t plainType = isArray ? dataType & ~(V_USER_ARRAY | V_USER_ARRAY_COUNT_MASK) : dataType;
    if ((plainType & V_TYPE_STRING) == V_TYPE_STRING)
        command.Integers(plainType).Array(param_type::kWide | param_type::kCountedText, variable, count);
    else if (isArray)
        command.Integers(dataType).Array(param_type::kBytes, variable, count);
    else
        command.Integers(dataType).Pointer(variable);
}

} // namespace

std::int64_t DriverNumber(HostId id) {
    const auto object = Find(id);
    if (const auto* system = dynamic_cast<BoardSystem*>(object.get()))
        return system->Number();
    if (const auto* buffer = dynamic_cast<BoardBuffer*>(object.get()))
        return buffer->Handle().number;
    const auto* digitizer = dynamic_cast<Digitizer*>(object.get());
    return digitizer ? digitizer->Handle().number : 0;
}

} // namespace sim

using namespace sim;

HostId HostDigitizerAlloc(HostId system, std::int64_t deviceNumber, const wchar_t* dataFormat, std::int64_t initFlag,
                          HostId* digitizer) {
    Answer(digitizer, V_NULL);
    DriverHandle handle{Require<BoardSystem>(system)};
    if (!handle.system || !AdmitAllocation(V_DIGITIZER))
        return V_NULL;
    Command command = handle.system->NewCommand(CommandCode::DigitizerAlloc);
    command.Text(dataFormat).Integers(deviceNumber == V_DEFAULT ? V_DEV0 : deviceNumber, initFlag);
    if (!Send(command.Pointer(&handle.number)) || handle.number == 0)
        return V_NULL;
    return Answer(digitizer, Introduce(std::make_shared<Digitizer>(handle), [&](HostId id) {
                      return handle.NewCommand(CommandCode::DigitizerControl, id);
                  }));
}

void HostDigitizerFree(HostId digitizer) {
    Free<Digitizer>(digitizer);
}

std::int64_t HostDigitizerInquire(HostId digitizer, std::int64_t type, void* result) {
    return Inquire<Digitizer>(digitizer, type, result);
}

void HostDigitizerControl(HostId digitizer, std::int64_t type, std::int64_t value) {
    Control<Digitizer>(digitizer, type, value);
}

void HostDigitizerControlDouble(HostId digitizer, std::int64_t type, double value) {
    Control<Digitizer>(digitizer, type, value);
}

VYX_ID VdigAlloc(VYX_ID system, VYX_INT deviceNumber, const wchar_t* dataFormat, VYX_INT initFlag, VYX_ID* digitizer) {
    BeginCall(L"VdigAlloc");
    return HostDigitizerAlloc(system, deviceNumber, dataFormat, initFlag, digitizer);
}

void VdigFree(VYX_ID digitizer) {
    BeginCall(L"VdigFree");
    HostDigitizerFree(digitizer);
}

VYX_INT VdigInquire(VYX_ID digitizer, VYX_INT type, void* result) {
    BeginCall(L"VdigInquire");
    return HostDigitizerInquire(digitizer, type, result);
}

void VdigControlInt64(VYX_ID digitizer, VYX_INT type, VYX_INT value) {
    BeginCall(L"VdigControl");
    HostDigitizerControl(digitizer, type, value);
}

void VdigControlDouble(VYX_ID digitizer, VYX_INT type, double value) {
    BeginCall(L"VdigControl");
    HostDigitizerControlDouble(digitizer, type, value);
}

void VdigChannel(VYX_ID digitizer, VYX_INT channel) {
    Call(CommandCode::DigitizerChannel, digitizer, [&](Command& command) { command.Integers(channel); });
}

void VdigReference(VYX_ID digitizer, VYX_INT type, double level) {
    Call(CommandCode::DigitizerReference, digitizer, [&](Command& command) { command.Integers(type).Double(level); });
}

void VdigGrab(VYX_ID digitizer, VYX_ID buffer) {
    Grab(CommandCode::DigitizerGrab, digitizer, buffer);
}

void VdigGrabContinuous(VYX_ID digitizer, VYX_ID buffer) {
    Grab(CommandCode::DigitizerGrabContinuous, digitizer, buffer);
}

void VdigGrabWait(VYX_ID digitizer, VYX_INT flag) {
    Call(CommandCode::DigitizerGrabWait, digitizer, [&](Command& command) { command.Integers(flag); });
}

void VdigHalt(VYX_ID digitizer) {
    Call(CommandCode::DigitizerHalt, digitizer, [](Command&) {});
}

void VdigGrabAbort(VYX_ID digitizer) {
    Call(CommandCode::DigitizerGrabAbort, digitizer, [](Command&) {});
}

void VdigProcess(VYX_ID digitizer, const VYX_ID* buffers, VYX_INT count, VYX_INT operation, VYX_INT flag,
                 HostHookFunction function, void* userData) {
    // A buffer takes the function over when the module hooks it, so a start that is refused changes nothing.
    const Hook outer = std::exchange(CurrentThread().processFunction, {function, userData});
    Call(CommandCode::DigitizerProcess, digitizer, [&](Command& command) {
        command.Array(param_type::kObjectId, buffers, count).Integers(count, operation, flag);
    });
    CurrentThread().processFunction = outer;
}

void VdigHook(VYX_ID digitizer, VYX_INT hookType, HostHookFunction function, void* userData) {
    Call(CommandCode::DigitizerHook, digitizer, [&](Command& command) {
        command.Integers(hookType).Pointer(reinterpret_cast<void*>(function)).Pointer(userData);
    });
}

VYX_INT VdigGetHookInfo(VYX_ID event, VYX_INT type, void* result) {
    BeginCall(L"VdigGetHookInfo");
    return HostGetHookInfo(event, type, result);
}

void VdigControlFeature(VYX_ID digitizer, VYX_INT controlFlag, const wchar_t* name, VYX_INT dataType,
                        const void* value) {
    Call(CommandCode::DigitizerControlFeature, digitizer,
         [&](Command& command) { AddFeatureVariable(command.Integers(controlFlag).Text(name), dataType, value); });
}

void VdigInquireFeature(VYX_ID digitizer, VYX_INT inquireType, const wchar_t* name, VYX_INT dataType, void* result) {
    Call(CommandCode::DigitizerInquireFeature, digitizer,
         [&](Command& command) { AddFeatureVariable(command.Integers(inquireType).Text(name), dataType, result); });
}
