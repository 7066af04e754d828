#pragma once

#include "host/types.h"

/// A host buffer that the application passed, probed for whether it only stands for another one.
struct HostBufferInfo {
    HostBufferInfo() = default;
    explicit HostBufferInfo(HostId buffer);

    /// The buffer that holds the pixels.
    HostId Target() const { return isContainer ? secondId : id; }

    HostId id = 0;
    HostId secondId = 0;
    bool isContainer = false; ///< The buffer stands for the physical memory of `secondId`.
};
