#include "sim/adapter/surfaceservice.h"

#include "sim/adapter/faulttable.h"

#include "sim/board/physicalmemory.h"
#include "sim/common/lock.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

namespace sim {
namespace {

// The driver has its own view of the wire format, so that a slip in the module's shows.

constexpr GUID kImagingInterface = {0x968B2400, 0x608E, 0x11D3, {0x88, 0xAE, 0x00, 0x60, 0x08, 0x28, 0x64, 0xD1}};
constexpr GUID kBoardInterface = {0x3F8E1F0C, 0x14F3, 0x4426, {0xBA, 0xC0, 0x61, 0x8D, 0x65, 0xE0, 0x21, 0xCD}};

struct Handshake {
    enum class Command : std::uint32_t { Query = 1, Attach = 2 };

    GUID interfaceId;
    Command command;
    std::uint32_t recordSize;
    void* record;
    std::uint32_t status;
};
static_assert(offsetof(Handshake, recordSize) == 20 && offsetof(Handshake, status) == 32);
/// What a moved block leaves behind, so that a module reading the old place sees a refusal.
constexpr int kGarbage = 0xFF;

struct Record {
    ServiceRequest request;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t format;
    std::uint32_t pitch;
    std::uint64_t handle;
    std::uint64_t unused;
    std::uint64_t physicalAddress;
    std::uint64_t virtualAddress;
    std::array<std::byte, 64> transfer;
    std::array<std::uint64_t, 6> kernelApi;
};
static_assert(offsetof(Record, handle) == 24 && offsetof(Record, kernelApi) == 120);

constexpr std::uint64_t kFirstHandle = 0x5100000010;

/// 0 for a format that the driver does not know.
std::uint32_t BytesPerPixel(std::uint32_t format) {
    constexpr std::uint32_t kPlacementBit = 0x80000000;
    constexpr std::uint32_t kBgr32 = 12;
    constexpr std::uint32_t kUyvy = 67;
    constexpr std::uint32_t kYuyv = 68;
    format &= ~kPlacementBit;
    return format == kBgr32 ? 4 : format == kUyvy || format == kYuyv ? 2 : 0;
}

struct Service {
    std::uint64_t Create(const Record& record) {
        const std::uint32_t pitch = record.width * BytesPerPixel(record.format);
        const std::size_t size = std::size_t{pitch} * record.height;
        const int board = GetAdapterSettings().board;
        const std::uint64_t address = size != 0 ? AllocBoardMemory(board, size, pitch) : 0;
        if (address == 0)
            return 0;
        surfaces.push_back({nextHandle, record.width, record.height, record.format, pitch,
                            address - BoardMemoryBase(board), address, false});
        return nextHandle++;
    }

    /// Returns false for a request that makes no sense.
    bool Serve(Record& record, bool answer) {
        using enum ServiceRequest;
        const auto surface = std::ranges::find(surfaces, record.handle, &ServiceSurface::handle);
        const bool known = surface != surfaces.end();
        const bool mapped = answer && known && surface->locked;
        switch (record.request) {
        case Create:
            record.handle = answer ? this->Create(record) : 0;
            return true;
        case Delete:
            if (known) {
                FreeBoardMemory(surface->busAddress);
                surfaces.erase(surface);
            }
            return known;
        case Lock:
        case Unlock:
            if (known)
                surface->locked = record.request == Lock;
            return known;
        case PhysicalAddress:
            record.physicalAddress = mapped ? surface->physicalAddress : kNoServiceAddress;
            return true;
        case PitchAndVirtualAddress:
            record.pitch = known ? surface->pitch : 0;
            record.virtualAddress =
                mapped ? reinterpret_cast<std::uintptr_t>(MapPhysical(surface->busAddress)) : kNoServiceAddress;
            return true;
        case Reset:
            if (known)
                std::memset(MapPhysical(surface->busAddress), 0, std::size_t{surface->pitch} * surface->height);
            return known;
        case KernelApi:
            if (answer)
                record.kernelApi = GetAdapterSettings().kernelApi;
            return true;
        case SetUpSource:
        case SetUpDestination:
        case Transfer:
            return true;
        }
        return false;
    }

    sim::Lock lock;
    std::vector<ServiceSurface> surfaces;
    std::uint64_t nextHandle = kFirstHandle;
    std::vector<ServiceLogEntry> log;
    FaultTable<ServiceRequest, ServiceFault> faults;
};

Service service;

} // namespace

void* ServiceChannel::Locked(void* memory) {
    static_assert(sizeof(Handshake) <= kBlockSpace);
    void* shown = memory;
    if (memory && GetAdapterSettings().channelMemoryMoves) {
        shown = shownAt_ == memory ? spare_.data() : memory;
        if (shownAt_ && shownAt_ != shown) {
            std::memcpy(shown, shownAt_, sizeof(Handshake));
            std::memset(shownAt_, kGarbage, sizeof(Handshake));
        }
    }
    shownAt_ = memory_ = shown;
    return shown;
}

void ServiceChannel::Unlocking() {
    auto* block = static_cast<Handshake*>(std::exchange(memory_, nullptr));
    if (!block || (block->interfaceId != kImagingInterface && block->interfaceId != kBoardInterface))
        return;

    imaging_ = block->interfaceId == kImagingInterface;
    if (block->command == Handshake::Command::Query) {
        const AdapterSettings settings = GetAdapterSettings();
        block->recordSize = recordSize_ = imaging_ ? settings.imagingRecordSize : settings.boardRecordSize;
        block->status = settings.driverStatus;
    } else if (block->command == Handshake::Command::Attach) {
        record_ = block->record;
    }
}

HRESULT ServiceChannel::Serve(const void* otherSurface) {
    if (!record_)
        return S_OK;

    const std::lock_guard lock(service.lock);
    ServiceLogEntry& entry = service.log.emplace_back(ServiceLogEntry{imaging_, {}, otherSurface});
    std::memcpy(entry.record.data(), record_, std::min<std::size_t>(recordSize_, entry.record.size()));
    // Imaging requests and transfers are only logged.
    if (imaging_)
        return S_OK;

    auto& record = *static_cast<Record*>(record_);
    const auto fault = service.faults.Hit(record.request);
    return fault != ServiceFault::CallFails && service.Serve(record, !fault) ? S_OK : E_FAIL;
}

std::vector<ServiceSurface> LiveServiceSurfaces() {
    const std::lock_guard lock(service.lock);
    return service.surfaces;
}

std::vector<ServiceLogEntry> ServiceLog() {
    const std::lock_guard lock(service.lock);
    return service.log;
}

void FailServiceRequest(ServiceRequest request, ServiceFault fault, FaultSchedule schedule) {
    const std::lock_guard lock(service.lock);
    service.faults.Set(request, fault, schedule);
}

void ResetSurfaceService() {
    const std::lock_guard lock(service.lock);
    for (const ServiceSurface& surface : std::exchange(service.surfaces, {}))
        FreeBoardMemory(surface.busAddress);
    service.log.clear();
    service.faults.Clear();
}

} // namespace sim
