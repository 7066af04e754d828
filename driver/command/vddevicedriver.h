#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "driver/command/commandresult.h"
#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/command/vddriverthreadcontext.h"
#include "driver/command/vdinfolist.h"

class CommandArgs;
class VDBaseSystem;

/// The board-independent driver: it owns the systems and the thread contexts and routes each command to its system.
///
/// CVDDeviceDriverWrapper owns the one instance, and every host thread calls it. Commands take no reference on their
/// system: the host frees a system only when no other command on it is in progress.
class VDDeviceDriver {
public:
    VDDeviceDriver();
    virtual ~VDDeviceDriver();

    /// Runs one command and writes its status word.
    void DecodeCommand(CommandArgs& args, VDDriverThreadContext& thread);

    /// From now on every command is answered as not supported. The board's state does not survive a sleep.
    void RefuseCommands() { refusesCommands_ = true; }
    bool RefusesCommands() const { return refusesCommands_.load(std::memory_order_relaxed); }

    // Systems.

    /// Writes the new system's number, or 0 with an error recorded.
    virtual std::int64_t SystemAlloc(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                                     std::int64_t* systemNumber, const wchar_t* extraText,
                                     VDDriverThreadContext& thread) = 0;
    std::int64_t SystemFree(std::int64_t systemNumber, VDDriverThreadContext& thread);
    VDBaseSystem* FindSystem(std::int64_t systemNumber) const { return systems_.GetAt(systemNumber); }
    bool HasSystems() const { return systems_.RecordCount() != 0; }

    // Thread contexts.

    /// The calling thread's context, created on first use, with its thread object for the system made current. Null
    /// when the thread has no context yet and no thread object can be had for that number.
    VDDriverThreadContext* GetThreadContext(std::int64_t systemNumber);
    /// Deletes the calling thread's context.
    std::int64_t ReleaseThreadContext();
    /// Makes every thread forget a thread object that is about to be freed.
    void DetachThreadObject(std::int64_t systemNumber, const void* object);
    /// Frees the default thread objects that all threads have in a system, sending through the caller's context.
    void ReleaseSystemContexts(std::int64_t systemNumber, VDDriverThreadContext& caller);

    // Driver services.

    std::int64_t Inquire(std::int64_t type, void* result) const;
    std::int64_t Command1805() const { return kSuccess; }
    std::int64_t ProcessReference(ProcessReferenceRequest request);
    /// Answers an error request of the host and, when the settings ask for it, saves the trace log.
    std::int64_t ReportErrorWithLogDump(ErrorRequest request, const std::array<void*, 4>& results,
                                        VDDriverThreadContext& thread);
    std::int64_t GetErrorBase() const { return errors::kFirstCode; }

    /// Writes the command timings to the debugger output.
    void PrintPerformanceReport(double ticksPerSecond, std::int64_t sleepTicks) const;

protected:
    virtual std::unique_ptr<VDDriverThreadContext> CreateThreadContext();
    virtual void OnFirstProcessReference() {}
    virtual void OnLastProcessReference() {}

    /// Enters a constructed system into the list and returns its number.
    std::int64_t AddSystem(std::shared_ptr<VDBaseSystem> system);

private:
    VDVyxThreadContext* GetSystemThreadContext(VDDriverThreadContext& thread, std::int64_t systemNumber);
    void ReleaseLinks(VDDriverThreadContext& thread);
    void DeleteAllThreadContexts();

    VDInfoList<VDBaseSystem> systems_;
    std::map<DWORD, std::unique_ptr<VDDriverThreadContext>> threadContexts_; ///< Under the global lock.
    const std::uint64_t creationTimeStamp_;
    std::atomic<std::int64_t> processReferences_ = 0;
    std::atomic<bool> refusesCommands_ = false;
};
