#pragma once

class VDDriverThreadContext;
struct KernelDeviceHeader;
struct SystemParameterBlock;

/// When the kernel driver asks for it and the trace log has no ring yet: attaches the kernel driver's ring, shows it in
/// the log viewer and turns on the trace switches that the parameters name. No failure of this is reported.
void HandOffTraceRing(const KernelDeviceHeader& device, const SystemParameterBlock& parameters,
                      VDDriverThreadContext& thread);
