#pragma once

#include "sim/adapter/adapter.h"

namespace sim {

constexpr DWORD kChannelFourCc = 'B' | 'R' << 8 | 'V' << 16 | '0' << 24;

/// The driver's end of one channel to the private surface service, whichever graphics interface carries it. The hooks
/// of that interface tell it what happens to the channel surface, from one thread at a time.
class ServiceChannel {
public:
    /// Returns the memory that the lock is to show.
    void* Locked(void* memory);
    /// Answers a query, or takes the address of the record. Call it while the memory is still mapped.
    void Unlocking();
    /// Serves the request in the record. Returns what the fill or blit that carried it is to return.
    HRESULT Serve(const void* otherSurface = nullptr);

private:
    static constexpr std::size_t kBlockSpace = 64;

    void* memory_ = nullptr;
    /// Where the handshake block was shown last, and the other place that it moves to.
    void* shownAt_ = nullptr;
    std::array<std::byte, kBlockSpace> spare_ = {};
    void* record_ = nullptr;
    std::uint32_t recordSize_ = 0;
    bool imaging_ = false;
};

void ResetSurfaceService();

} // namespace sim
