#pragma once

#include "sim/host/object.h"

namespace sim {

class System : public Object {
public:
    /// Answers what the host knows of any system, then the object's settings.
    std::int64_t Inquire(std::int64_t type, void* result) override;

protected:
    System(std::wstring descriptor, std::initializer_list<Setting> settings);

    std::optional<std::int64_t> InquireDescription(std::int64_t type, void* result) const;

private:
    const std::wstring descriptor_;
};

/// A system of host memory. The host serves it alone; the module keeps its buffers there and passes it the types that
/// it does not know.
class MemorySystem : public System {
public:
    explicit MemorySystem(std::int64_t deviceNumber);

    std::int64_t Inquire(std::int64_t type, void* result) override;
    void Control(std::int64_t type, ControlValue value) override;
};

/// The host-memory system that serves a display adapter: the oldest live one allocated with the adapter's index as its
/// device number, or 0.
HostId HostSystemOfAdapter(std::int64_t adapter);

/// A board, whose calls become commands to the module.
class BoardSystem : public System {
public:
    explicit BoardSystem(std::int64_t number) : System(V_SYSTEM_TARVIK_HD, {}), number_(number) {}

    /// The module's number of the system. Once it is freed, one that names no system.
    std::int64_t Number() const { return number_; }
    /// Starts a command to this system.
    Command NewCommand(CommandCode code) const { return Command(code, number_); }

    std::int64_t Inquire(std::int64_t type, void* result) override;
    void Control(std::int64_t type, ControlValue value) override;
    void OnFree() override;

private:
    /// Starts a command whose first parameter is the system.
    Command NewOwnCommand(CommandCode code) const { return NewCommand(code).Object(Id(), number_); }

    std::atomic<std::int64_t> number_;
};

/// An object that the module keeps for a board system, under a number of its own.
struct DriverHandle {
    /// Starts a command whose first parameter is the object.
    Command NewCommand(CommandCode code, HostId id) const {
        Command command = system->NewCommand(code);
        command.Object(id, number);
        return command;
    }

    std::shared_ptr<BoardSystem> system;
    std::int64_t number = 0;
};

/// Sends a command that ends in an inquire type and a result location, and returns the integer answer.
std::int64_t SendInquire(Command&& command, std::int64_t type, void* result);
/// Sends a command that ends in a control type and a value.
bool SendControl(Command&& command, std::int64_t type, ControlValue value);

/// Enters an object that the module has just allocated and tells the module its id with `command`. When that fails the
/// object is freed again and the result is 0.
HostId Introduce(std::shared_ptr<Object> object, const std::function<Command(HostId)>& command);

} // namespace sim
