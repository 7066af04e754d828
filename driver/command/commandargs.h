#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "driver/command/typedvalue.h"
#include "host/commandblock.h"
#include "host/commandcodes.h"

/// Reads the host's command block for the length of one command. The getters do not check the slot against the
/// parameter count: each command reads only the slots that it defines.
class CommandArgs {
public:
    explicit CommandArgs(CommandBlock& block) : block_(block) {}

    const CommandBlock& Block() const { return block_; }
    CommandCode Code() const { return static_cast<CommandCode>(static_cast<std::uint16_t>(block_.code)); }
    /// 0 for a system allocation, which addresses no system yet.
    std::int64_t SystemNumber() const {
        return Code() == CommandCode::SystemAlloc ? 0 : static_cast<std::int64_t>(block_.objectNumber);
    }
    bool HasFlag(std::uint32_t flag) const { return (block_.flags & flag) != 0; }
    std::size_t ParamCount() const { return block_.paramCount; }

    /// Keeps the low 16 bits of an operation's result.
    void SetStatus(std::int64_t result) { block_.status = static_cast<std::uint16_t>(result); }

    std::uint32_t GetType(std::size_t slot) const { return block_.params[slot].type; }
    std::int64_t GetValue(std::size_t slot) const { return static_cast<std::int64_t>(block_.params[slot].value); }
    double GetDouble(std::size_t slot) const { return std::bit_cast<double>(block_.params[slot].value); }
    template <typename T = void>
    T* GetPointer(std::size_t slot) const {
        return reinterpret_cast<T*>(block_.params[slot].value);
    }
    /// The module's own number of the object that the parameter names.
    std::int64_t GetDriverValue(std::size_t slot) const {
        return static_cast<std::int64_t>(block_.params[slot].driverValue);
    }
    /// A parameter that is neither an integer nor a double reads as 0.0.
    TypedValue GetTypedValue(std::size_t slot) const;

    /// The size of the parameter's data: 0 for an unknown type, and a negative count as it is.
    std::int64_t GetParamByteSize(std::size_t slot);
    /// The parameter's count. A string's is first computed and stored in the block when the host has left that open.
    std::int64_t GetParamStringLength(std::size_t slot);

private:
    CommandBlock& block_;
};
