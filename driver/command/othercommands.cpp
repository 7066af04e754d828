// The commands that the module knows by their number only. They reach VDBaseSystem::OtherCommand.

#include "driver/command/commandargs.h"
#include "driver/command/commandroutes.h"
#include "driver/framework/vdbasesystem.h"

namespace {

using enum OtherForm;

bool PassesGuard(const VDBaseSystem& system, const VDDriverThreadContext& thread) {
    const VDVyxThreadContext* object = thread.CurrentThreadObject();
    return system.HasExtendedGroups() && object != nullptr && object->enabled;
}

OtherOperation::Variant SelectVariant(OtherForm form, const CommandArgs& args, const VDDriverThreadContext& thread) {
    using enum OtherOperation::Variant;
    if (form != ByOperandTypes) {
        return form == WithExtended && thread.IsExtendedVariant() ? Extended : Plain;
    }
    const auto isId = [&](std::size_t slot) {
        return (args.GetType(slot) & param_type::kKindMask) == param_type::kObjectId;
    };
    if (isId(0)) {
        return isId(1) ? IdId : IdDouble;
    }
    return isId(1) ? DoubleId : DoubleDouble;
}

} // namespace

std::int64_t ForwardOtherCommand(const CommandRoute& route, VDBaseSystem& system, CommandArgs& args,
                                 VDDriverThreadContext& thread) {
    if ((route.other == NeverExtended && thread.IsExtendedVariant()) ||
        (route.other != Open && !PassesGuard(system, thread))) {
        return kNotSupported;
    }
    const auto code = static_cast<std::uint16_t>(args.Code());
    const std::uint16_t operation = route.sharesWith != 0 ? route.sharesWith + (code - route.first) : code;
    return system.OtherCommand({operation, SelectVariant(route.other, args, thread)}, args, thread);
}
