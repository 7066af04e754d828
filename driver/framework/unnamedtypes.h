#pragma once

// Control and inquire types that the host uses but has no name for. Each keeps its number in its name. Systems,
// digitizers and buffers share one set of numbers, so the framework and the board take these names from here alike.

#include <cstdint>

inline constexpr std::int64_t kType17 = 17;
inline constexpr std::int64_t kType1081 = 1081;
inline constexpr std::int64_t kType2008 = 2008;
inline constexpr std::int64_t kType2009 = 2009;
inline constexpr std::int64_t kType2029 = 2029;
inline constexpr std::int64_t kType2034 = 2034;
inline constexpr std::int64_t kType2044 = 2044;
inline constexpr std::int64_t kType2045 = 2045;
inline constexpr std::int64_t kType2071 = 2071;
inline constexpr std::int64_t kType2104 = 2104;
inline constexpr std::int64_t kType2113 = 2113;
inline constexpr std::int64_t kType2114 = 2114;
inline constexpr std::int64_t kType2130 = 2130;
inline constexpr std::int64_t kType2131 = 2131;
inline constexpr std::int64_t kType2134 = 2134;
inline constexpr std::int64_t kType2138 = 2138;
inline constexpr std::int64_t kType2159 = 2159;
inline constexpr std::int64_t kType2329 = 2329;
inline constexpr std::int64_t kType4062 = 4062;
inline constexpr std::int64_t kType4064 = 4064;
inline constexpr std::int64_t kType4065 = 4065;
inline constexpr std::int64_t kType4068 = 4068;
inline constexpr std::int64_t kType4069 = 4069;
inline constexpr std::int64_t kType4070 = 4070;
inline constexpr std::int64_t kType4226 = 4226;
inline constexpr std::int64_t kType4227 = 4227;
inline constexpr std::int64_t kType4331 = 4331;
inline constexpr std::int64_t kType4362 = 4362;
inline constexpr std::int64_t kType4364 = 4364;
inline constexpr std::int64_t kType4369 = 4369;
inline constexpr std::int64_t kType4372 = 4372;
inline constexpr std::int64_t kType4374 = 4374;
inline constexpr std::int64_t kType4375 = 4375;
/// The host's name for this number, V_ASYNCHRONOUS_CALL_SUPPORT, is a system's; a digitizer takes it for a setting of
/// its own.
inline constexpr std::int64_t kType4376 = 4376;
inline constexpr std::int64_t kType4377 = 4377;
inline constexpr std::int64_t kType4378 = 4378;
inline constexpr std::int64_t kType4379 = 4379;
inline constexpr std::int64_t kType4380 = 4380;
inline constexpr std::int64_t kType4381 = 4381;
inline constexpr std::int64_t kType4384 = 4384;
inline constexpr std::int64_t kType4386 = 4386;
inline constexpr std::int64_t kType4393 = 4393;
inline constexpr std::int64_t kType4394 = 4394;
inline constexpr std::int64_t kType4395 = 4395;
inline constexpr std::int64_t kType4396 = 4396;
inline constexpr std::int64_t kType4397 = 4397;
inline constexpr std::int64_t kType4398 = 4398;
inline constexpr std::int64_t kType4399 = 4399;
inline constexpr std::int64_t kType4427 = 4427;
inline constexpr std::int64_t kType4439 = 4439;
inline constexpr std::int64_t kType4440 = 4440;
inline constexpr std::int64_t kType4443 = 4443;
inline constexpr std::int64_t kType4449 = 4449;
inline constexpr std::int64_t kType4450 = 4450;
inline constexpr std::int64_t kType4453 = 4453;
inline constexpr std::int64_t kType4458 = 4458;
inline constexpr std::int64_t kType4459 = 4459;
inline constexpr std::int64_t kType4464 = 4464;
inline constexpr std::int64_t kType4465 = 4465;
inline constexpr std::int64_t kType4467 = 4467;
inline constexpr std::int64_t kType4468 = 4468;
inline constexpr std::int64_t kType4500 = 4500;
inline constexpr std::int64_t kType4508 = 4508;
inline constexpr std::int64_t kType4517 = 4517;
inline constexpr std::int64_t kType4518 = 4518;
inline constexpr std::int64_t kType4548 = 4548;
inline constexpr std::int64_t kType4557 = 4557;
inline constexpr std::int64_t kType4801 = 4801;
inline constexpr std::int64_t kType5063 = 5063;
inline constexpr std::int64_t kType5067 = 5067;
inline constexpr std::int64_t kType5068 = 5068;
inline constexpr std::int64_t kType5076 = 5076;
inline constexpr std::int64_t kType5078 = 5078;
inline constexpr std::int64_t kType5900 = 5900;
inline constexpr std::int64_t kType5949 = 5949;
inline constexpr std::int64_t kType5950 = 5950;
inline constexpr std::int64_t kType5999 = 5999;
inline constexpr std::int64_t kType6672 = 6672;
inline constexpr std::int64_t kType6750 = 6750;
inline constexpr std::int64_t kType6751 = 6751;
inline constexpr std::int64_t kType6766 = 6766;
inline constexpr std::int64_t kType8096 = 8096;
inline constexpr std::int64_t kType400000 = 0x400000;
inline constexpr std::int64_t kType40000000 = 0x40000000;
inline constexpr std::int64_t kTypeA400110C = 0xA400110C;
inline constexpr std::int64_t kTypeA800110C = 0xA800110C;
