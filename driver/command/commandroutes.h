#pragma once

#include <cstdint>

class CommandArgs;
class VDBaseSystem;
class VDDriverThreadContext;

/// The system that a command works on.
enum class SystemOf : std::uint8_t {
    Driver,      ///< None: the driver serves the command itself.
    Number,      ///< The system that the block's object number names.
    DriverValue0 ///< The object of parameter 0: an allocation names its system there.
};

/// How a command that no board of this module implements reaches `VDBaseSystem::OtherCommand`.
enum class OtherForm : std::uint8_t {
    None,           ///< The command is served, or is a hole.
    Open,           ///< Reaches any system.
    Guarded,        ///< This and the following need a system with the extended groups and an enabled thread object.
    WithExtended,   ///< The extended flag selects a variant.
    NeverExtended,  ///< The extended flag refuses the command.
    ByOperandTypes, ///< The types of the first two parameters select a variant.
};

using DriverForwarder = std::int64_t (*)(CommandArgs& args, VDDriverThreadContext& thread);
using SystemForwarder = std::int64_t (*)(VDBaseSystem& system, CommandArgs& args, VDDriverThreadContext& thread);

/// A run of command codes that take the same road. A run with no forwarder and no other form is a hole: its codes are
/// answered "not supported" without a look at any system.
struct CommandRoute {
    std::uint16_t first;
    std::uint16_t last;
    SystemOf system = SystemOf::Driver;
    DriverForwarder onDriver = nullptr;
    SystemForwarder onSystem = nullptr;
    OtherForm other = OtherForm::None;
    std::uint16_t sharesWith = 0; ///< The code whose operation serves `first`, when that is another one.

    constexpr bool IsServed() const { return onDriver != nullptr || onSystem != nullptr; }
    constexpr bool IsOther() const { return other != OtherForm::None; }
    constexpr bool IsHole() const { return !IsServed() && !IsOther(); }
    constexpr int CodeCount() const { return last - first + 1; }
};

/// The run that holds the code; null for a code of no group that the module knows.
const CommandRoute* FindCommandRoute(std::uint16_t code);

/// Hands a command of another form to the system, when its guard lets it pass.
std::int64_t ForwardOtherCommand(const CommandRoute& route, VDBaseSystem& system, CommandArgs& args,
                                 VDDriverThreadContext& thread);
