#pragma once

#include "driver/command/kernelrequest.h"

/// A request of the calling thread that carries the partial copy of a digitizer's description.
template <typename Record>
Record MakeDigitizerRecord(const DigitizerRequest& request, const VDDriverThreadContext& thread) {
    Record record;
    record.contextId = thread.KernelContextId();
    record.request.CopyFrom(request);
    return record;
}
