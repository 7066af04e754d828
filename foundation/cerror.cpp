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

void CError::Merge(const ErrorBlock& source) {
    if (!HasError()) {
        state_.errorCode = source.errorCode;
        state_.subCode = source.subCode;
        state_.errorSet = source.errorSet;
        state_.quiet = source.quiet;
    }
    if (!HasWarning()) {
        state_.warningCode = source.warningCode;
        state_.warningSet = source.warningSet;
    }
}

ErrorBlock CError::ToBlock() const {
    ErrorBlock block = state_;
    block.provider = Words();
    return block;
}
