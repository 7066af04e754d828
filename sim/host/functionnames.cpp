#include "sim/host/module.h"

#include <algorithm>
#include <utility>

namespace sim {
namespace {

using Entry = std::pair<CommandCode, const wchar_t*>;

/// Sorted by code, for a binary search: the name is looked up on every call of the application.
constexpr Entry kFunctionNames[] = {
    {CommandCode::SystemAlloc, L"VsysAlloc"},
    {CommandCode::SystemFree, L"VsysFree"},
    {CommandCode::SystemInquire, L"VsysInquire"},
    {CommandCode::SystemControl, L"VsysControl"},
    {CommandCode::BufferAllocChildDefault, L"VbufChild2d"},
    {CommandCode::BufferFree, L"VbufFree"},
    {CommandCode::Command0204, L"VbufGet2d"},
    {CommandCode::Command0205, L"VbufPut2d"},
    {CommandCode::BufferCopyDefault, L"VbufCopy"},
    {CommandCode::Command0208, L"VbufGetColor2d"},
    {CommandCode::Command0209, L"VbufPutColor2d"},
    {CommandCode::BufferInquire, L"VbufInquire"},
    {CommandCode::BufferAllocChild, L"VbufChildColor2d"},
    {CommandCode::BufferControl, L"VbufControl"},
    {CommandCode::BufferAlloc, L"VbufAllocColor"},
    {CommandCode::BufferCopyRegion, L"VbufCopyColor2d"},
    {CommandCode::Command0229, L"VbufGet1d"},
    {CommandCode::Command0230, L"VbufPut1d"},
    {CommandCode::BufferTransfer, L"VbufTransfer"},
    {CommandCode::Command0237, L"VbufChildMove"},
    {CommandCode::DigitizerAlloc, L"VdigAlloc"},
    {CommandCode::DigitizerFree, L"VdigFree"},
    {CommandCode::DigitizerGrab, L"VdigGrab"},
    {CommandCode::DigitizerChannel, L"VdigChannel"},
    {CommandCode::DigitizerHalt, L"VdigHalt"},
    {CommandCode::DigitizerInquire, L"VdigInquire"},
    {CommandCode::DigitizerReference, L"VdigReference"},
    {CommandCode::DigitizerControl, L"VdigControl"},
    {CommandCode::DigitizerGrabWait, L"VdigGrabWait"},
    {CommandCode::DigitizerHook, L"VdigHook"},
    {CommandCode::DigitizerGrabContinuous, L"VdigGrabContinuous"},
    {CommandCode::DigitizerGrabAbort, L"VdigGrabAbort"},
    {CommandCode::DigitizerProcess, L"VdigProcess"},
    {CommandCode::DigitizerGetHookInfo, L"VdigGetHookInfo"},
    {CommandCode::DigitizerControlFeature, L"VdigControlFeature"},
    {CommandCode::DigitizerInquireFeature, L"VdigInquireFeature"},
    {CommandCode::ThreadAlloc, L"VthrAlloc"},
    {CommandCode::ThreadControl, L"VthrControl"},
    {CommandCode::ThreadFree, L"VthrFree"},
    {CommandCode::ThreadInquire, L"VthrInquire"},
    {CommandCode::ThreadWait, L"VthrWait"},
    {CommandCode::ThreadWaitMultiple, L"VthrWaitMultiple"},
};
static_assert(std::ranges::is_sorted(kFunctionNames, {}, &Entry::first));

} // namespace

const wchar_t* FunctionName(CommandCode code) {
    const auto* found = std::ranges::lower_bound(kFunctionNames, code, {}, &Entry::first);
    return found == std::end(kFunctionNames) || found->first != code ? L"" : found->second;
}

} // namespace sim
