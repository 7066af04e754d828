#include "driver/kernel/digitizerrequest.h"

DigitizerRequest::DigitizerRequest(std::int64_t deviceNumber, std::int64_t initFlag, const DcfRegisterImage& image) {
    properties.deviceNumber = deviceNumber;
    properties.initFlag = initFlag;
    properties.LoadFromDcf(image);
}

void DigitizerRequest::CopyFrom(const DigitizerRequest& source) {
    index = source.index;
    hostId = source.hostId;
    kernelHandle = source.kernelHandle;
    secondKernelHandle = source.secondKernelHandle;
    kernelValue = source.kernelValue;
    entries = source.entries;
    properties.CopyCarriedFields(source.properties);
}
