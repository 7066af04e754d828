#pragma once

#include "sim/host/memorybuffer.h"
#include "sim/host/system.h"

namespace sim {

/// A buffer as the application sees it on a board system. The module keeps its record, and has put its pixels into a
/// `MemoryBuffer`.
class BoardBuffer : public Buffer {
public:
    /// Both enter the buffer and return its id; on failure 0, with an error pending.
    static HostId Create(std::shared_ptr<BoardSystem> system, const BufferRequest& request);
    /// Without a band the child has them all, and the module's shorter command is used.
    HostId CreateChild(std::optional<std::int64_t> band, const Region& region) const;

    BoardBuffer(DriverHandle handle, std::int64_t attributes, std::shared_ptr<MemoryBuffer> memory);

    const DriverHandle& Handle() const { return handle_; }
    Command NewCommand(CommandCode code) const { return handle_.NewCommand(code, Id()); }

    PixelView Pixels() const override;
    std::int64_t Inquire(std::int64_t type, void* result) override;
    void Control(std::int64_t type, ControlValue value) override;
    void OnFree() override;

private:
    const DriverHandle handle_;
    const std::shared_ptr<MemoryBuffer> memory_; ///< Null when the pixels are not mapped.
};

} // namespace sim
