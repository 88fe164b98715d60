#pragma once
// One point of an analysis curve; Y comes first. Curves are built in ascending X.
#include <vector>

struct StressPoint {
  double Y = 0;
  double X = 0;
};

using StressPoints = std::vector<StressPoint>;
