#pragma once

#include "host/commandblock.h"
#include "host/commandcodes.h"
#include "host/types.h"

#include <bit>

namespace sim {

/// Builds a command block, one parameter after another.
class Command {
public:
    explicit Command(CommandCode code, std::int64_t systemNumber = 0) {
        block_.code = static_cast<std::uint32_t>(code);
        block_.objectNumber = systemNumber;
    }

    Command& Add(const CommandParam& param) {
        block_.params[block_.paramCount++] = param;
        return *this;
    }

    /// Adds one parameter for each value.
    template <typename... Values>
    Command& Integers(Values... values) {
        (Add({.type = param_type::kInt64, .value = static_cast<std::uint64_t>(values)}), ...);
        return *this;
    }

    Command& Double(double value) {
        return Add({.type = param_type::kDouble, .value = std::bit_cast<std::uint64_t>(value)});
    }

    /// An object: the host's id and the module's own number of it.
    Command& Object(HostId id, std::int64_t driverNumber) {
        return Add({.type = param_type::kObjectId,
                    .value = static_cast<std::uint64_t>(id),
                    .driverValue = static_cast<std::uint64_t>(driverNumber)});
    }

    /// An address, given as both the value and the driver value.
    Command& Pointer(const void* address) {
        const auto value = reinterpret_cast<std::uint64_t>(address);
        return Add({.type = param_type::kPointer, .value = value, .driverValue = value});
    }

    Command& Array(std::uint32_t elementType, const void* elements, std::int64_t count) {
        return Add({.type = param_type::kArray | elementType,
                    .count = count,
                    .value = reinterpret_cast<std::uint64_t>(elements)});
    }

    /// A terminated wide text, whose length the module may compute.
    Command& Text(const wchar_t* text) {
        return Add({.type = param_type::kWideString,
                    .flags = text ? param_flag::kScanString : 0,
                    .value = reinterpret_cast<std::uint64_t>(text)});
    }

    Command& Flags(std::uint32_t flags) {
        block_.flags = flags;
        return *this;
    }

    CommandBlock& Block() { return block_; }

private:
    CommandBlock block_;
};

} // namespace sim
