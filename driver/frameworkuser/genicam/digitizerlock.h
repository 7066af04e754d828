#pragma once

#include <memory>

class VDDigitizerInfo;

/// Keeps a digitizer's record and holds its lock 0 until the end of the scope. Over no digitizer it does nothing.
///
/// The port of a digitizer's node map sends commands that take this lock, so whoever works on the nodes takes it first.
/// Its place among the module's locks is in the lock order of docs/architecture.md.
class [[nodiscard]] DigitizerLock {
public:
    explicit DigitizerLock(std::shared_ptr<VDDigitizerInfo> digitizer);
    DigitizerLock(const DigitizerLock&) = delete;
    DigitizerLock& operator=(const DigitizerLock&) = delete;
    ~DigitizerLock();

private:
    const std::shared_ptr<VDDigitizerInfo> digitizer_;
};
