#pragma once

// The host keeps the error of the calling thread's last call only, clearing it when the next call starts: every call
// whose failure would spoil a measurement is checked on its own.

#include "sim/host/include/vyx.h"

#include <stdexcept>
#include <string>

namespace bench {

/// Throws the error of the calling thread's last call, if it has one.
inline void Check() {
    if (const VYX_INT code = VappGetError(V_DEFAULT, V_ERROR_CODE); code != 0)
        throw std::runtime_error("A call has failed with error " + std::to_string(code) + '.');
}

/// Passes on the identifier that an allocation has returned, once it is known to have succeeded.
inline VYX_ID Checked(VYX_ID allocated) {
    Check();
    return allocated;
}

} // namespace bench
