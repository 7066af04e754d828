// A stand-in for the feature browser's program. The module never starts it: that it is installed makes the module
// publish its node maps to mailbox clients.

#include <cstdio>

int wmain() {
    std::puts("The simulated installation has no feature browser to show.");
    return 0;
}
