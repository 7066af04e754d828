#include "bench/kernelreplay.h"

#include "bench/benchmark.h"
#include "driver/kernel/kernelrequestrecord.h"
#include "sim/board/attach.h"

#include <cstring>
#include <stdexcept>

namespace bench {
namespace {

HANDLE DeviceOf(const std::vector<std::byte>& record) {
    KernelDeviceHeader header;
    if (record.size() < sizeof(KernelRequestRecord))
        throw std::runtime_error("A logged request is shorter than its header.");
    std::memcpy(&header, record.data(), sizeof header);
    return reinterpret_cast<HANDLE>(header.deviceHandle);
}

} // namespace

RequestReplay::RequestReplay(const sim::LoggedRequest& request)
    : code_(request.code), sent_(request.record), record_(request.record), device_(DeviceOf(request.record)),
      event_(CreateManualResetEvent()) {
    // The benchmark's own device calls reach the simulated kernel driver only once they are redirected like the
    // module's.
    sim::AttachBoard(GetModuleHandleW(nullptr));
    overlapped_.hEvent = event_.get();
}

double RequestReplay::BatchNanoseconds(std::int64_t calls) {
    bool sent = true;
    const double nanoseconds = bench::BatchNanoseconds(calls, [&] { sent = Send() && sent; });
    if (!sent)
        throw std::runtime_error("A request that the module sent has failed when it was sent again.");
    return nanoseconds;
}

bool RequestReplay::Send() {
    // The kernel driver answers in the head's error block and in the record's last fields. Only the head is put back,
    // as the module clears it: copying the whole record would count work of the module's here.
    std::memcpy(record_.data(), sent_.data(), sizeof(KernelRequestRecord));
    const auto size = static_cast<DWORD>(record_.size());
    DWORD returned = 0;
    return DeviceIoControl(device_, code_, record_.data(), size, record_.data(), size, &returned, &overlapped_) ||
           (GetLastError() == ERROR_IO_PENDING && GetOverlappedResult(device_, &overlapped_, &returned, TRUE));
}

} // namespace bench
