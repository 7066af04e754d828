#pragma once

#include "foundation/criticalsection.h"
#include "foundation/uniquehandle.h"

#include <cstdint>

/// A lock that its owner may take again. It yields to the host before each attempt, so that a thread that takes it in a
/// loop does not starve the others.
class CRecursiveLock {
public:
    CRecursiveLock();

    void Lock();
    void Unlock();

private:
    /// Guards the three values below.
    CriticalSection guard_;
    DWORD ownerThread_ = 0;
    std::int32_t count_ = 0;
    std::int32_t waiters_ = 0;
    UniqueHandle wakeUp_;
};
