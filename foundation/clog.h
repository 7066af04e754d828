#pragma once

#include "foundation/clogprovider.h"
#include "foundation/criticalsection.h"
#include "foundation/lazyinstance.h"
#include "foundation/tracering.h"
#include "foundation/traceswitch.h"

#include <array>
#include <atomic>
#include <type_traits>

/// One of the three tagged values of a trace record: a number, an enumerator or an address.
struct TraceField {
    constexpr TraceField() = default;
    template <typename T>
    TraceField(std::uint32_t fieldTag, T fieldValue) : tag(fieldTag) {
        if constexpr (std::is_pointer_v<T>)
            value = reinterpret_cast<std::uintptr_t>(fieldValue);
        else
            value = static_cast<std::uint64_t>(fieldValue);
    }

    std::uint32_t tag = kUnusedTag;
    std::uint64_t value = 0;
};

/// The process-wide trace log: a ring of records in the kernel driver's memory, and a switch for each category.
///
/// Any thread may write a record at any time, without lock or wait. `lock_` guards the host buffer and the folder. The
/// ring is detached only when nothing traces any more.
class CLog {
public:
    static constexpr std::size_t kFolderSize = MAX_PATH;

    static CLog& Instance() { return instance_.Get(); }
    static void DestroyInstance() { instance_.Destroy(); }
    /// Whether a switch is on. This does not create the log, whose switches start off.
    static bool IsOn(TraceSwitch category) {
        const CLog* log = instance_.Peek();
        return log && log->switches_[static_cast<std::size_t>(category)].load(std::memory_order_relaxed);
    }

    CLog();

    void SetSwitch(TraceSwitch category, bool on) { switches_.at(static_cast<std::size_t>(category)) = on; }

    /// Makes a host buffer over the ring, unless there is one. Returns 0, or 1 when there is no usable ring afterwards.
    int AttachBuffer(void* address, std::uint32_t size);
    /// Returns 0, or 1 when there was no host buffer.
    int DetachBuffer();
    /// The attached ring, or null.
    const TraceRingHeader* Ring() const { return ring_; }
    void Clear();

    /// Appends a record whatever the switches say. Without a ring it is dropped.
    void Trace(const CLogProvider& provider, std::uint32_t code, TraceField first = {}, TraceField second = {},
               TraceField third = {});

    /// Has the host write the ring to a file.
    void SaveAs(const wchar_t* folder, const wchar_t* name);
    void SaveInFolder(const wchar_t* name);
    void SetFolder(const wchar_t* path);
    /// `destination` has room for `kFolderSize` characters.
    void GetFolder(wchar_t* destination);

private:
    static constinit LazyInstance<CLog> instance_;

    CriticalSection lock_;
    std::int64_t bufferId_ = 0;
    std::atomic<TraceRingHeader*> ring_ = nullptr;
    std::atomic<std::uint32_t> capacity_ = 0;
    std::array<std::atomic<bool>, kTraceSwitchCount> switches_{};
    std::array<wchar_t, kFolderSize> folder_{};
};

/// A trace site: writes the record when its category is on.
inline void Trace(TraceSwitch category, const CLogProvider& provider, std::uint32_t code, TraceField first = {},
                  TraceField second = {}, TraceField third = {}) {
    if (CLog::IsOn(category)) [[unlikely]]
        CLog::Instance().Trace(provider, code, first, second, third);
}
