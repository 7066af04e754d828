#pragma once

#include "driver/command/commandtiming.h"

class VDBaseSystem;
class VDDriverThreadContext;
struct PerformanceBlock;

/// Asks the system's kernel driver for its statistics and writes the driver's and the system's report to the debugger
/// output. When the request fails, they are written from zeros.
void PrintPerformanceReports(const VDBaseSystem& system, VDDriverThreadContext& thread);

/// Writes the interrupt statistics of one system.
void PrintSystemPerformanceReport(const PerformanceBlock& block);
