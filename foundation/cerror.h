#pragma once

#include "foundation/clogprovider.h"
#include "foundation/errorblock.h"
#include "foundation/errorid.h"

/// Takes over the error and the warning of `source` into `target`, each unless `target` holds one already.
void MergeErrorBlock(ErrorBlock& target, const ErrorBlock& source);

/// Keeps the first error and the first warning of an operation, and ignores later ones. It is passed down call chains,
/// returned, and thrown. One thread uses it at a time.
class CError : public CLogProvider {
public:
    CError() = default;
    explicit CError(ErrorId error) { SetError(error); }

    /// Records the error, and traces it, unless there is one already.
    void SetError(ErrorId error);
    /// Takes over the error and the warning of a kernel reply, each unless there is one already. Nothing is traced.
    void Merge(const ErrorBlock& source);
    void Merge(const CError& source) { Merge(source.state_); }

    bool HasError() const { return state_.errorSet != 0; }
    ErrorId Id() const { return {state_.errorCode, state_.subCode}; }
    std::uint64_t Code() const { return state_.errorCode; }
    /// The kernel driver marked its error as expected: it does not handle what was asked.
    bool IsQuiet() const { return state_.quiet != 0; }
    std::uint64_t WarningCode() const { return state_.warningCode; }

private:
    ErrorBlock state_;
};
