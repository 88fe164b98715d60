#pragma once
// TDateTime counts days from 1899-12-30; the fraction is the time of day.
using TDateTime = double;

constexpr double kMSecsPerDay = 86400000.0;
constexpr double kSecsPerDay = 86400.0;
