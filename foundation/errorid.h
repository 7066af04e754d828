#pragma once

#include <cstdint>

/// An error code with the sub-code that selects its detail text. foundation/errors.h names them.
struct ErrorId {
    std::uint64_t code = 0;
    std::uint64_t subCode = 0;

    friend bool operator==(const ErrorId&, const ErrorId&) = default;
};
