#include "driver/kernel/digitizerrequest.h"

void DigitizerRequest::CopyFrom(const DigitizerRequest& source) {
    index = source.index;
    hostId = source.hostId;
    kernelHandle = source.kernelHandle;
    secondKernelHandle = source.secondKernelHandle;
    kernelValue = source.kernelValue;
    entries = source.entries;
    properties.CopyCarriedFields(source.properties);
}
