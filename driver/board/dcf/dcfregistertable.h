#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Dcf {

/// Where a register lies in a `DcfRegisterImage`, in bytes.
struct Register {
    std::size_t offset;
    std::size_t width;
};

/// Looks a register up by its exact name.
std::optional<Register> FindRegister(std::wstring_view name);

} // namespace Dcf
