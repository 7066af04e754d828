#pragma once

#include <gtest/gtest.h>

namespace test {

/// This process's handles at one moment, with its events apart from the others, to hold a later moment against.
struct HandleBaseline {
    int events;
    int others;
};

HandleBaseline TakeHandleBaseline();

/// Whether the process holds the handles of the baseline again: the same number of others, and no more events than
/// the baseline's and one for each module's thread runtime (see CountOwnModules).
testing::AssertionResult HoldsTheHandlesOf(const HandleBaseline& baseline);

} // namespace test
