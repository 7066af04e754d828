#include "sim/host/storage.h"

#include "driver/kernel/systemrecords.h"
#include "sim/board/control.h"
#include "sim/board/physicalmemory.h"
#include "sim/host/display.h"

#include <d3d9.h>
#include <wrl/client.h>

#include <cstdlib>
#include <cstring>

namespace sim {
namespace {

class HostMemory : public Storage {
public:
    HostMemory(std::size_t size, std::size_t pitchBytes, bool nonPaged) : bytes_(std::calloc(size, 1)) {
        if (bytes_ && nonPaged)
            physicalAddress_ = RegisterMemory(bytes_, size, pitchBytes);
    }
    ~HostMemory() override {
        if (physicalAddress_)
            UnregisterMemory(physicalAddress_);
        std::free(bytes_);
    }

    std::uint8_t* Bytes() const override { return static_cast<std::uint8_t*>(bytes_); }

private:
    void* const bytes_;
    std::uint64_t physicalAddress_ = 0;
};

class BoardVideoMemory : public Storage {
public:
    BoardVideoMemory(int board, HostId display, std::size_t size, std::size_t pitchBytes)
        : physicalAddress_(AllocBoardMemory(board, size, pitchBytes)) {
        if (physicalAddress_ == 0)
            return;
        std::memset(MapPhysical(physicalAddress_), 0, size);
        Microsoft::WRL::ComPtr<IDirect3DDevice9> device;
        HostDisplayInquire(display, V_DISPLAY_D3D9_DEVICE, device.GetAddressOf());
        if (device)
            device->CreateOffscreenPlainSurface(1, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, surface_.GetAddressOf(),
                                                nullptr);
    }
    ~BoardVideoMemory() override { FreeBoardMemory(physicalAddress_); }

    std::uint8_t* Bytes() const override { return static_cast<std::uint8_t*>(MapPhysical(physicalAddress_)); }
    IDirect3DSurface9* Surface() const override { return surface_.Get(); }

private:
    const std::uint64_t physicalAddress_;
    Microsoft::WRL::ComPtr<IDirect3DSurface9> surface_;
};

/// The board in whose memory a display has its frame buffer.
std::optional<int> BoardOfDisplay(HostId id) {
    const auto display = std::dynamic_pointer_cast<Display>(Find(id));
    const std::uint64_t frameBuffer = display ? *display->FindSetting(V_FRAME_BUFFER_ADDRESS) : 0;
    for (int board = 0; board < kMaxBoards; ++board) {
        if (frameBuffer - BoardMemoryBase(board) < kBoardMemoryWindowSize)
            return board;
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<Storage> Storage::InHostMemory(std::size_t size, std::size_t pitchBytes, bool nonPaged) {
    return std::make_shared<HostMemory>(size, pitchBytes, nonPaged);
}

std::shared_ptr<Storage> Storage::InVideoMemory(std::int64_t adapter, std::size_t size, std::size_t pitchBytes) {
    const HostId display = V_FIRST_DISPLAY + adapter;
    if (const std::optional<int> board = BoardOfDisplay(display))
        return std::make_shared<BoardVideoMemory>(*board, display, size, pitchBytes);
    return InHostMemory(size, pitchBytes, true);
}

} // namespace sim
