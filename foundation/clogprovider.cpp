#include "foundation/clogprovider.h"

std::uint32_t CLogProvider::NextSequence() {
    static constinit std::atomic<std::uint32_t> counter = 0;
    std::uint32_t next = ++counter;
    if (Field(next, kSequenceBits) == 0) {
        counter = 0;
        next = ++counter;
    }
    sequence_.store(Field(next, kSequenceBits), std::memory_order_relaxed);
    return next;
}
