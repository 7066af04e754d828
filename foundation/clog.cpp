#include "foundation/clog.h"

#include "foundation/cdrvtimer.h"
#include "foundation/format.h"
#include "host/calls.h"
#include "host/constants_application.h"
#include "host/constants_buffer.h"
#include "host/constants_common.h"
#include "host/constants_object.h"

#include <shlwapi.h>

#include <cstring>
#include <utility>

namespace {

constexpr std::uint32_t kFirstRecord = sizeof(TraceRingHeader);
constexpr std::uint32_t kRecordSize = sizeof(CLogRecord);
/// In a smaller ring the wrap record would leave no room for the record that caused it.
constexpr std::uint32_t kLeastCapacity = kFirstRecord + kRecordSize;
constexpr std::uint32_t kTraceRingWrapped = 6;
constexpr std::int64_t kByteElements = 8 + V_UNSIGNED;
constexpr std::size_t kSavePathSize = 324;

/// The next free record, or null when the ring has overrun and starts again.
CLogRecord* Reserve(TraceRingHeader& ring, std::uint32_t capacity) {
    const std::atomic_ref writeOffset(ring.writeOffset);
    std::uint32_t full = capacity;
    writeOffset.compare_exchange_strong(full, kFirstRecord);
    const std::uint32_t offset = writeOffset.fetch_add(kRecordSize);
    if (static_cast<std::int32_t>(offset) >= 0 && offset < capacity)
        return reinterpret_cast<CLogRecord*>(reinterpret_cast<std::byte*>(&ring) + offset);
    writeOffset.exchange(kFirstRecord);
    return nullptr;
}

void Write(CLogRecord& record, const ProviderWords& provider, std::uint32_t code,
           const std::array<TraceField, 3>& fields) {
    constexpr int kSequenceHighShift = 24;
    const std::atomic_ref timeStamp(record.timeStamp);
    timeStamp.exchange(0);
    record.identity = provider.identity;
    record.sequence = provider.sequence;
    record.userMode = 1;
    record.providerWord4 = provider.word4;
    record.sequenceHigh = provider.sequence >> kSequenceHighShift;
    record.threadId = GetCurrentThreadId();
    record.zero = 0;
    record.processor = GetCurrentProcessorNumber();
    record.providerWord3 = provider.word3;
    record.code = code;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        record.fields[i].tag = fields[i].tag;
        record.fields[i].value = fields[i].value;
    }
    timeStamp.exchange(CDrvTimer::ReadTimeStamp());
}

} // namespace

constinit LazyInstance<CLog> CLog::instance_;

CLog::CLog() {
    SetFolder(L".\\");
}

int CLog::AttachBuffer(void* address, std::uint32_t size) {
    const std::lock_guard lock(lock_);
    if (bufferId_ == 0)
        HostBufferCreate2d(V_DEFAULT_HOST, size, 1, kByteElements, V_IMAGE | V_DEFAULT,
                           V_PHYSICAL_ADDRESS | V_PITCH_BYTE, size, reinterpret_cast<std::uintptr_t>(address),
                           &bufferId_);
    if (bufferId_ == 0)
        return 1;
    HostBufferControl(bufferId_, V_OBJECT_CONTROL_1043, 0);
    TraceRingHeader* ring = nullptr;
    HostBufferInquire(bufferId_, V_HOST_ADDRESS, &ring);
    capacity_ = ring && ring->capacity >= kLeastCapacity ? ring->capacity : 0;
    ring_ = ring;
    return capacity_ == 0;
}

int CLog::DetachBuffer() {
    const std::lock_guard lock(lock_);
    if (bufferId_ == 0)
        return 1;
    ring_ = nullptr;
    capacity_ = 0;
    HostBufferFree(std::exchange(bufferId_, 0));
    return 0;
}

void CLog::Clear() {
    TraceRingHeader* ring = ring_;
    if (!ring || ring->totalSize < kFirstRecord)
        return;
    std::memset(ring + 1, 0, ring->totalSize - kFirstRecord);
    std::atomic_ref(ring->writeOffset) = kFirstRecord;
}

void CLog::Trace(const CLogProvider& provider, std::uint32_t code, TraceField first, TraceField second,
                 TraceField third) {
    TraceRingHeader* ring = ring_;
    const std::uint32_t capacity = capacity_;
    if (!ring || capacity == 0)
        return;
    CLogRecord* record = nullptr;
    while (!(record = Reserve(*ring, capacity)))
        Trace(provider, kTraceRingWrapped);
    Write(*record, provider.Words(), code, {first, second, third});
}

void CLog::SaveAs(const wchar_t* folder, const wchar_t* name) {
    const std::lock_guard lock(lock_);
    wchar_t path[kSavePathSize];
    if (ring_ && SPrintfW(path, kSavePathSize, L"%s\\%s", folder, name) >= 0)
        HostBufferExport(path, V_RAW_FILE, bufferId_);
}

void CLog::SaveInFolder(const wchar_t* name) {
    const std::lock_guard lock(lock_);
    SaveAs(folder_.data(), name);
}

void CLog::SetFolder(const wchar_t* path) {
    std::array<wchar_t, kFolderSize> folder{};
    if (!path || !PathSearchAndQualifyW(path, folder.data(), kFolderSize))
        return;
    folder.back() = L'\0';
    const std::lock_guard lock(lock_);
    folder_ = folder;
}

void CLog::GetFolder(wchar_t* destination) {
    const std::lock_guard lock(lock_);
    SPrintfW(destination, kFolderSize, L"%s", folder_.data());
}
