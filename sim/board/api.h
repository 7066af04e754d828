#pragma once

/// Marks what simboard.dll exports.
#ifdef simboard_EXPORTS
#define SIMBOARD_API __declspec(dllexport)
#else
#define SIMBOARD_API __declspec(dllimport)
#endif
