#pragma once

#include "sim/host/buffer.h"

namespace sim {

struct BufferRequest {
    std::int64_t bands;
    std::int64_t sizeX;
    std::int64_t sizeY;
    std::int64_t type;
    std::int64_t attributes;
    std::int64_t initFlags = V_ALLOCATE_MEMORY;
    std::int64_t pitch = V_DEFAULT;
    const std::uint64_t* addresses = nullptr;
};

/// A buffer that the host serves alone: over memory of its own, over memory that it was given, or over a part of
/// another buffer. V_NON_PAGED memory has a physical address, so the board can reach it.
class MemoryBuffer : public Buffer {
public:
    /// Both enter the buffer and return its id; on failure 0, with an error pending.
    static HostId Create(HostId system, const BufferRequest& request);
    static HostId CreateChild(std::shared_ptr<MemoryBuffer> parent, std::int64_t band, const Region& region);

    /// `memory` keeps the pixels alive, where they are the host's own.
    MemoryBuffer(HostId system, std::int64_t attributes, const PixelView& pixels, std::shared_ptr<void> memory);

    PixelView Pixels() const override;
    /// Moves a child to another region of its parent.
    void Move(const Region& region);

    std::int64_t Inquire(std::int64_t type, void* result) override;
    void Control(std::int64_t type, ControlValue value) override;

private:
    void Describe();
    std::optional<std::int64_t> InquireGeometry(std::int64_t type) const;

    const std::int64_t attributes_;
    const std::shared_ptr<void> memory_;
    std::shared_ptr<MemoryBuffer> parent_;
    std::int64_t parentBand_ = V_ALL_BANDS;
    mutable CriticalSection geometryLock_; ///< Guards the two below, which a move changes.
    PixelView pixels_;
    HostBufferDescriptor descriptor_;
};

} // namespace sim
