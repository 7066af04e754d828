#pragma once

#include <cstdint>
#include <memory>

struct IDirect3DSurface9;

namespace sim {

/// The zeroed memory that the host provides for a buffer. The buffer owns it.
class Storage {
public:
    /// Memory of the process, which the board can reach while it is non-paged.
    static std::shared_ptr<Storage> InHostMemory(std::size_t size, std::size_t pitchBytes, bool nonPaged);
    /// Memory of a display adapter: in the board's window when its display lies there, and else outside any.
    static std::shared_ptr<Storage> InVideoMemory(std::int64_t adapter, std::size_t size, std::size_t pitchBytes);

    virtual ~Storage() = default;

    /// Null when there was no room.
    virtual std::uint8_t* Bytes() const = 0;
    /// What stands for the memory in Direct3D 9, if anything. The pixels are not in it.
    virtual IDirect3DSurface9* Surface() const { return nullptr; }
};

} // namespace sim
