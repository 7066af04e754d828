#include "sim/adapter/directdrawstate.h"

#include "sim/adapter/faulttable.h"

#include "sim/common/lock.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace sim {
namespace {

/// Guards the four containers.
Lock stateLock;
std::vector<DDrawLogEntry> callLog;
FaultTable<DDrawCall, HRESULT> faults;
std::vector<GUID> withheld;
std::map<const IDirectDraw*, int> modeOfObject;

std::atomic<int> displayMode = 0;
std::atomic<int> losses = 0;
std::atomic<int> liveSurfaces = 0;

} // namespace

void ResetDirectDraw() {
    const std::lock_guard lock(stateLock);
    callLog.clear();
    faults.Clear();
    withheld.clear();
}

std::optional<HRESULT> Intercept(const DDrawLogEntry& entry) {
    const std::lock_guard lock(stateLock);
    callLog.push_back(entry);
    return faults.Hit(entry.call);
}

std::vector<DDrawLogEntry> DDrawLog(DDrawCall call) {
    const std::lock_guard lock(stateLock);
    std::vector<DDrawLogEntry> entries;
    std::ranges::copy_if(callLog, std::back_inserter(entries),
                         [call](const auto& entry) { return entry.call == call; });
    return entries;
}

void ClearDDrawLog() {
    const std::lock_guard lock(stateLock);
    callLog.clear();
}

void FailDDrawCall(DDrawCall call, HRESULT result, FaultSchedule schedule) {
    const std::lock_guard lock(stateLock);
    faults.Set(call, result, schedule);
}

void WithholdInterface(const GUID& id) {
    const std::lock_guard lock(stateLock);
    withheld.push_back(id);
}

bool IsWithheld(const GUID& id) {
    const std::lock_guard lock(stateLock);
    return std::ranges::find(withheld, id) != withheld.end();
}

void NoteNewObject(const IDirectDraw* object) {
    const std::lock_guard lock(stateLock);
    modeOfObject[object] = displayMode;
}

bool IsOfEarlierMode(const IDirectDraw* object) {
    const std::lock_guard lock(stateLock);
    const auto entry = modeOfObject.find(object);
    return entry != modeOfObject.end() && entry->second != displayMode;
}

void LoseSurfaces() {
    ++losses;
}

void ChangeDisplayMode() {
    ++displayMode;
    LoseSurfaces();
}

int LiveDDrawSurfaces() {
    return liveSurfaces;
}

DDrawSurfaceNote::DDrawSurfaceNote(bool inVideoMemory)
    : inVideoMemory_(inVideoMemory), mode_(displayMode), lossesSeen_(losses.load()) {
    ++liveSurfaces;
}

DDrawSurfaceNote::~DDrawSurfaceNote() {
    --liveSurfaces;
}

bool DDrawSurfaceNote::IsLost() const {
    return inVideoMemory_ && lossesSeen_ != losses;
}

bool DDrawSurfaceNote::Restore() {
    if (inVideoMemory_ && mode_ != displayMode)
        return false;
    lossesSeen_ = losses.load();
    return true;
}

} // namespace sim
