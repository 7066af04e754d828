#pragma once

#include <cstdint>

class CommandArgs;
class VDDriverThreadContext;

/// Runs the operation that serves a command, on the system that the block names, and returns its result. A code
/// without an operation, a number without a system and a guard that is not met all give kNotSupported, with no error.
std::int64_t ForwardCommand(CommandArgs& args, VDDriverThreadContext& thread);
