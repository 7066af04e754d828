#pragma once

#include <cstdint>

/// Where a grab was programmed to leave its frame in an internal grab buffer.
struct StagedFrame {
    /// Where the source window lies along one axis once the scaler has reduced it.
    struct Extent {
        bool scaled = false; ///< When clear, the window lies where it does in the image.
        std::int64_t offset = 0;
        std::int64_t size = 0;
    };

    Extent x;
    Extent y;
    std::int64_t pitch = 0; ///< In pixels.
};
