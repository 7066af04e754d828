#pragma once

#include "foundation/errors.h"

namespace sim {

/// What the kernel driver writes into a record's error block.
struct Status {
    constexpr Status() = default;
    constexpr Status(ErrorId id, bool isQuiet = false) : error(id), quiet(isQuiet) {}

    constexpr bool Failed() const { return error.code != 0; }

    ErrorId error;
    bool quiet = false;
};

inline constexpr Status kDone;

/// The answers to types that are not the kernel driver's. The module offers those to its other layers.
inline constexpr Status kUnknownControl{errors::ControlTypeNotSupported, true};
inline constexpr Status kUnknownInquire{errors::InquireTypeNotSupported, true};

} // namespace sim
