#include "driver/command/commandtrace.h"

#include <algorithm>

#include "driver/command/commandargs.h"
#include "driver/command/vddevicedriver.h"
#include "driver/framework/vdbasesystem.h"
#include "foundation/clog.h"
#include "host/constants_buffer.h"

namespace {

using enum CommandCode;

constexpr ProviderKind kCommandProvider{1, 120};
constexpr std::uint32_t kTraceBegin = 4;
constexpr std::uint32_t kTraceEnd = 5;

/// A parameter that the end record shows. Tag 0 is none.
struct TracedParam {
    std::uint32_t tag = 0;
    std::size_t slot = 0;
};

struct TracedCommand {
    CommandCode code;
    TracedParam second;
    TracedParam third{};
};

constexpr TracedParam kType{Tag("TYPE"), 1};
constexpr TracedParam kControlValue{Tag("VAL"), 2};
constexpr TracedParam kFeatureFlag{Tag("FLAG"), 1};
constexpr TracedParam kFeatureType{Tag("TYPE"), 3};

constexpr TracedCommand kTracedCommands[] = {
    {SystemAlloc, {Tag("NUM"), 2}, {Tag("FLAG"), 3}},
    {SystemInquire, kType},
    {SystemControl, kType, kControlValue},
    {CommandCode{0x0007}, {Tag("TYPE"), 0}},
    {Command0008, {Tag("TYPE"), 2}},
    {CommandCode{0x000E}, kFeatureFlag, kFeatureType},
    {CommandCode{0x000F}, kFeatureFlag, kFeatureType},
    {BufferInquire, kType},
    {BufferControl, kType, kControlValue},
    {BufferAlloc, {Tag("ATTR"), 5}, {Tag("FLAG"), 6}},
    {CommandCode{0x0244}, kFeatureFlag, kFeatureType},
    {CommandCode{0x0245}, kFeatureFlag, kFeatureType},
    {DigitizerAlloc, {Tag("FLAG"), 2}},
    {DigitizerInquire, kType},
    {DigitizerControl, kType, kControlValue},
    {DigitizerHook, kType},
    {DigitizerProcess, {Tag("OPER"), 3}, {Tag("FLAG"), 4}},
    {DigitizerGetHookInfo, kType},
    {DigitizerControlFeature, kFeatureFlag, kFeatureType},
    {DigitizerInquireFeature, kFeatureFlag, kFeatureType},
    {ThreadControl, kType, kControlValue},
    {ThreadInquire, kType},
};

TraceField FieldOf(TracedParam param, const CommandArgs& args) {
    if (param.tag != kControlValue.tag) {
        return {param.tag, param.tag != 0 ? args.GetValue(param.slot) : 0};
    }
    // The limits of a buffer are real numbers, which a trace record cannot show.
    const std::int64_t type = args.GetValue(kType.slot);
    if (args.Code() == BufferControl && (type == V_MIN_VALUE || type == V_MAX_VALUE)) {
        return {0, 0};
    }
    return {param.tag, args.GetTypedValue(param.slot).ToInt64()};
}

TraceField CodeField(const CommandArgs& args) {
    return {Tag("OPCD"), static_cast<std::int32_t>(args.Block().code)};
}

std::int64_t DeviceNumberOf(const VDBaseSystem* system) {
    return system != nullptr ? system->DeviceNumber() : 0;
}

} // namespace

CommandTrace::CommandTrace(const VDDeviceDriver& driver, const CommandArgs& args)
    : args_(args), provider_(kCommandProvider, 0, DeviceNumberOf(driver.FindSystem(args.SystemNumber()))) {
    CLog::Instance().Trace(provider_, kTraceBegin, CodeField(args_));
}

CommandTrace::~CommandTrace() {
    const auto* row = std::ranges::find(kTracedCommands, args_.Code(), &TracedCommand::code);
    const TracedCommand traced = row != std::end(kTracedCommands) ? *row : TracedCommand{args_.Code(), {}};
    CLog::Instance().Trace(provider_, kTraceEnd, CodeField(args_), FieldOf(traced.second, args_),
                           FieldOf(traced.third, args_));
}
