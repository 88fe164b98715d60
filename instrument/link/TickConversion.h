#pragma once
// Conversion of milliseconds into the serial library's 55 ms ticks.
#include <cstdint>

// MSecs / 55 truncated toward zero: 300 gives 5, 1000 gives 18, 55 gives 1, 54 gives 0.
// Integer division gives the exact quotient that the multiplication by 1/55 approximates.
constexpr std::int32_t MSecsToTicks(std::int32_t msecs) { return msecs / 55; }
