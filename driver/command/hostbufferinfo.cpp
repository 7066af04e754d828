#include "driver/command/hostbufferinfo.h"

#include "host/calls.h"
#include "host/constants_buffer.h"

namespace {

constexpr std::int64_t kContainerAttribute = 0x40;

} // namespace

HostBufferInfo::HostBufferInfo(HostId buffer) : id(buffer) {
    isContainer = id != 0 && (HostBufferInquire(id, V_EXTENDED_ATTRIBUTE, nullptr) & kContainerAttribute) != 0;
    if (isContainer) {
        secondId = HostBufferInquire(id, V_CONTAINER_IMAGE, nullptr);
    }
}
