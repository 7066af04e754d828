#include "display/vyxdx/head/accessguard.h"

#include "display/vyxdx/head/randominrange.h"
#include "display/vyxdx/head/vdirectxsurfaceimplementation.h"

namespace {

constexpr int kAttempts = 6;
constexpr std::int64_t kShortestWaitMilliseconds = 3;
constexpr std::int64_t kWaitSpreadMilliseconds = 4;

DWORD AttemptTimeout() {
    return static_cast<DWORD>(kShortestWaitMilliseconds + RandomInRange(0, kWaitSpreadMilliseconds));
}

} // namespace

AccessGuard::AccessGuard(VDirectXSurfaceImplementation& first, VDirectXSurfaceImplementation* second)
    : surfaces_{&first, second}, wanted_(second ? 2 : 1) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        while (held_ < wanted_ && surfaces_[held_]->SetLockCount(true, AttemptTimeout()))
            ++held_;
    }
}

AccessGuard::~AccessGuard() {
    while (held_ > 0)
        surfaces_[--held_]->SetLockCount(false, INFINITE);
}
