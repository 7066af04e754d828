#include "driver/command/exports.h"

#include <iterator>

#include "driver/command/commandargs.h"
#include "driver/command/commandtiming.h"
#include "driver/command/errortexts.h"
#include "driver/command/vddevicedriver.h"
#include "foundation/cdrvtimer.h"
#include "foundation/errors.h"

namespace {

struct ErrorRange {
    const wchar_t* name;
    std::int32_t lowestCode;
    std::int32_t highestCode;
};

constexpr ErrorRange kErrorRanges[] = {
    {L"Driver general", errors::kFirstCode, errors::kFirstGenICamCode - 1},
    {L"Driver GenICam", errors::kFirstGenICamCode, errors::kFirstSpecificCode - 1},
    {L"Driver Specific", errors::kFirstSpecificCode, errors::kLastCode},
};
constexpr std::int32_t kTextsPerCode = 8;

constexpr std::int32_t kFound = 0;
constexpr std::int32_t kOutOfRange = -1;
constexpr std::int32_t kNoText = -2;

template <typename T>
void StoreIfAsked(T* output, T value) {
    if (output != nullptr) {
        *output = value;
    }
}

void RunCommand(CommandArgs& args) {
    VDDeviceDriver* driver = GetDriverInstance();
    if (driver == nullptr || driver->RefusesCommands()) {
        args.SetStatus(kNotSupported);
    } else if (args.Code() == CommandCode::ReleaseThreadContext) {
        driver->ReleaseThreadContext();
    } else if (VDDriverThreadContext* thread = driver->GetThreadContext(args.SystemNumber())) {
        driver->DecodeCommand(args, *thread);
    }
}

} // namespace

void VDDirureRaCommandDecoder(CommandBlock* block) noexcept {
    CommandArgs args(*block);
    // Reading the counter costs as much as the rest of a short command.
    const bool timed = IsProfilingEnabled();
    const std::uint64_t start = timed ? CDrvTimer::ReadTimeStamp() : 0;
    try {
        RunCommand(args);
    } catch (...) {
        args.SetStatus(kNotSupported);
    }
    if (timed) {
        RecordCommandTiming(block->code, start, CDrvTimer::ReadTimeStamp());
    }
}

std::int32_t GetErrorMessage(std::int32_t code, std::uint32_t subCode, const wchar_t** text) noexcept {
    if (code < errors::kFirstCode || code > errors::kLastCode || subCode >= kTextsPerCode) {
        return kOutOfRange;
    }
    const wchar_t* found = FindErrorText(code, subCode);
    if (found == nullptr) {
        return kNoText;
    }
    *text = found;
    return kFound;
}

std::int32_t GetErrorRange(std::int32_t index, std::int32_t* lowestCode, std::int32_t* highestCode,
                           std::int32_t* textsPerCode, const wchar_t** name) noexcept {
    StoreIfAsked(textsPerCode, kTextsPerCode);
    if (index < 0 || index >= std::ssize(kErrorRanges)) {
        return kOutOfRange;
    }
    const ErrorRange& range = kErrorRanges[index];
    StoreIfAsked(name, range.name);
    StoreIfAsked(lowestCode, range.lowestCode);
    StoreIfAsked(highestCode, range.highestCode);
    return kFound;
}
