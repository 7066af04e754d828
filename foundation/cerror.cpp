#include "foundation/cerror.h"

#include "foundation/clog.h"

namespace {

constexpr std::uint32_t kTraceErrorRecorded = 2;

} // namespace

void CError::SetError(ErrorId error) {
    if (HasError())
        return;
    if (!IsQuiet())
        Trace(TraceSwitch::Errors, *this, kTraceErrorRecorded, {Tag("ERRC"), error.code}, {Tag("ESUB"), error.subCode});
    state_.errorCode = error.code;
    state_.subCode = error.subCode;
    state_.errorSet = 1;
}

void MergeErrorBlock(ErrorBlock& target, const ErrorBlock& source) {
    if (target.errorSet == 0) {
        target.errorCode = source.errorCode;
        target.subCode = source.subCode;
        target.errorSet = source.errorSet;
        target.quiet = source.quiet;
    }
    if (target.warningSet == 0) {
        target.warningCode = source.warningCode;
        target.warningSet = source.warningSet;
    }
}

void CError::Merge(const ErrorBlock& source) {
    MergeErrorBlock(state_, source);
}
