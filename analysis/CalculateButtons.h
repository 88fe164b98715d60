#pragma once
// The six "Calculate" buttons of the analysis and comparison pages (Tags 0..5): each reads
// its page's inputs, and re-runs only the steps that a changed input affects. The window
// implements AnalysisPageReader (its controls converted to base units) and calls
// CalculateClick with the button's Tag.
#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "Comparison.h"
#include "ComparisonStore.h"

// The inputs as the pages' controls show them now, in base units.
class AnalysisPageReader {
public:
  virtual ~AnalysisPageReader() = default;
  // nedt_ArchFF1, nedt_BinDim1, nedt_BinHt1, nedt_ZuriIndex1, the pass/fail limits,
  // rbtn_btnpts0 (BetweenPointsWall), rbtn_btnpts1 (BetweenPointsFlow), rbtn_Conical1.
  virtual AnalysisPageInputs AnalysisPage() const = 0;
  // nedt_ArchFF2, nedt_BinDim2, nedt_BinHt2, nedt_ZuriIndex2, rbtn_btnpts2 (BetweenPointsFlow),
  // rbtn_Conical2; the other fields are not read.
  virtual AnalysisPageInputs ComparisonPage() const = 0;
};

// Writes the comparison page's inputs into index 1 (the flag into BetweenPointsFlags[2]),
// the statistics page's into index 2 (BetweenPointsFlags[3]) with StatWallAngleStress.
void StoreComparisonPageInputs(const AnalysisPageInputs& inputs);
// The statistics' wall angle stress ("Friction Angle at", kPa) before a template gives one.
inline constexpr float kDefaultWallAngleStress = 10.0f;
void StoreStatisticsPageInputs(const AnalysisPageInputs& inputs, float wallAngleStress);

// btn_CalculateClick: by tag
//   0  wall straight-line choice changed: locus channels shown again, wall angles and wall
//      hopper angles
//   1  flow factor, bin size, flow-index stress or the flow function's line choice changed:
//      flow function and hopper design; the flow function lines always
//   2  flow factor, bin size and hopper shape (the inputs beside it): hopper design (wall
//      hopper angles on a wall test), after the loci when the shape changed; lines
//   3  bin size: hopper design of a flow function test (messages kept); lines
//   4  comparison flow function inputs changed, or a slot's results refused by the database
//      before: every filled comparison slot analysed again, drawn on `plots`
//   5  comparison critical-value inputs changed: their critical values (after the loci when
//      the shape changed), errors per slot; a slot refused before stays marked not stored
// Changes are exact comparisons of the stored value with the newly read one. Messages are
// shown under "Error Calculating:"; an exception of the program's family is appended.
void CalculateClick(int tag, const AnalysisPageReader& page, AnalysisEngine& engine, ComparisonStore& comparison,
                    AnalysisView& view, const ComparisonPlots& plots = {});
