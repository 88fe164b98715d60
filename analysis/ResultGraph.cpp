/*
 * Derives the fitted line, titles, field names and hopper page of a graph choice from the
 * arguments alone, keeping no state between calls.
 */
#include "ResultGraph.h"

#include "Exceptions.h"
#include "LeastSquares.h"

std::optional<StressPoints> ZuriFunctionLinePoints(const StressPoints& points) {
  if (points.size() < 2) return std::nullopt;
  double m = 0, b = 0, r2 = 0;
  try {
    NormalizedLinearFit(points, m, b, r2, true);
  } catch (const Exception&) {
    m = 0;
  }
  // Written as a negation so that a NaN slope also takes the flat line, as does the 0 set after a
  // failed fit.
  if (!(m > 0)) {
    m = 0;
    b = 0;
    for (const StressPoint& p : points) b += p.Y;
    b /= static_cast<double>(points.size());
  }
  const double x = points.back().X;
  // A StressPoint lists Y before X, so {b, 0} is the intercept at X 0.
  return StressPoints{{b, 0}, {m * x + b, x}};
}

ZuriGraphTitles ComparisonZuriTitles(int choice, const std::string& stressUnit, const std::string& distanceUnit) {
  const std::string su = "(" + stressUnit + ")";
  const std::string du = "(" + distanceUnit + ")";
  if (choice == 0) return {"Vuzi Function Graph", "Unconfined Failure Strength " + su, su, 25};
  return {"Normalized Vuzi Function Graph", "Potential Arching Diameter " + du, du, 30};
}

std::string ComparisonZuriField(int choice, int testType) {
  if (testType == 0) return choice == 0 ? "DispSigmaC" : "DispArchDim";
  if (testType == 1) return choice == 0 ? "DispSigmaCT" : "DispArchDimT";
  return {};
}

// Pages 0 and 1 belong to mass flow, 2 and 3 to core flow: under mass flow page 3 becomes 1 and
// page 1 stays.
int HopperPageAfterFlowSwitch(bool massFlow, int activePage) {
  if (massFlow && (activePage == 2 || activePage == 3)) return activePage - 2;
  if (!massFlow && (activePage == 0 || activePage == 1)) return activePage + 2;
  return activePage;
}
