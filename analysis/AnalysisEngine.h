#pragma once
// The analysis steps of the current data set (slot 0, DataNo 0) over the test database: the
// consolidation loci, the flow function with its flow index, the hopper design, the wall
// friction loci and angles and the bulk density curve. Each step reads the program-wide
// inputs of the analysis page (element 0 of the input arrays), writes its result rows through
// AnalysisStore, fills the slot-0 curves, draws on the plots it is given and reports through
// the message chain: a failing step records its heading in front of the error text and
// raises again.
#include <optional>
#include <string>
#include <vector>

#include "AnalysisMessages.h"
#include "AnalysisPlot.h"
#include "AnalysisStore.h"
#include "AnalysisView.h"
#include "BulkDensity.h"
#include "ConsolidationLoci.h"
#include "DisplayUnits.h"
#include "HopperDesign.h"
#include "WallFriction.h"

// The display units the operator chose (UnitTypes, after BuildUnitTypes).
class ProgramDisplayUnits : public DisplayUnits {
public:
  double ToDisplay(int unitEntry, double baseValue) const override;
  double ToDisplayUnrounded(int unitEntry, double baseValue) const override;
  int DisplayPlaces(int unitEntry) const override;
  std::string Caption(int unitEntry) const override;
};

// The nine locus boxes beside the stress plot: tags 1..8 the loci, 9 the steady state.
class LocusBoxes {
public:
  virtual ~LocusBoxes() = default;
  virtual void SetLocusBox(int tag, bool checked, bool enabled) = 0;
  virtual void EnableSteadyStateBox() = 0;
  virtual bool LocusBoxChecked(int tag) const = 0;
};

inline constexpr int kSteadyStateBoxTag = 9;

// The wall angle boxes beside the friction angle plot: ckbx_F1..ckbx_F8 (tags 1..8) and
// ckbx_MW (tag 9, the maximum wall locus).
class WallAngleBoxes {
public:
  virtual ~WallAngleBoxes() = default;
  virtual void SetWallAngleBox(int tag, bool checked, bool enabled) = 0;
  virtual bool WallAngleBoxChecked(int tag) const = 0;
};

// ckbx_FrictClick: the wall angle series of box `tag` (channel tag - 1 of the friction angle
// plot) and its legend entry shown exactly when the box is ticked.
void ShowWallAngleChannel(AnalysisPlot& frictPlot, int tag, bool on);

// Shows or hides the channels of one locus box (tag 1..9, on = ticked) on the stress plot by
// the data set's test type; betweenPointsWall is BetweenPointsFlags[0].
void ShowLocusChannels(AnalysisPlot& stressPlot, int tag, bool on, int testType, bool betweenPointsWall);

// The texts of the labels beside the results.
struct AnalysisLabels {
  std::string SSGradient, SSCohesion, SSAngle;  // after the loci
  std::string FillStress, FillDensity;          // after the flow function
};

// Where the plots and boxes of the analysis page are; every one may be null.
struct AnalysisOutputs {
  AnalysisPlot* StressDataPlot = nullptr;
  AnalysisPlot* ZuriCurvePlot = nullptr;
  AnalysisPlot* DensityPlot = nullptr;
  AnalysisPlot* FrictAnglePlot = nullptr;
  AnalysisPlot* RatholePlot = nullptr;
  AnalysisPlot* HopperAnglePlot = nullptr;
  LocusBoxes* Boxes = nullptr;
  AnalysisView* View = nullptr;  // log lines of the steps
  WallAngleBoxes* WallBoxes = nullptr;
};

// The hopper design page's choice of separate data sets.
struct HopperFiles {
  bool UseDensityFile = false;
  bool UseWallFile = false;
};

// cbx_WallFrict: what the wall angle plot shows on X.
enum class WallAngleAxis { NormalStress = 0, MaterialDepth = 1 };

class AnalysisEngine {
public:
  AnalysisEngine(AnalysisStore& store, AnalysisMessages& messages, const DisplayUnits& units,
                 AnalysisOutputs outputs = {});
  // The steps are virtual so that the driver's order can be checked against a recording engine.
  virtual ~AnalysisEngine() = default;

  AnalysisStore& Store() { return store_; }
  AnalysisMessages& Messages() { return messages_; }
  const DisplayUnits& Units() const { return units_; }
  AnalysisOutputs& Outputs() { return outputs_; }

  HopperFiles Files;
  WallAngleAxis WallFrictAxis = WallAngleAxis::NormalStress;
  int ZuriYChoice = 0;               // cbx_Zuri_Y
  bool StandardIndexTicked = false;  // ckbx_StandInd1
  // Decimals of the base normal stress unit (the fill stress is rounded to them).
  int NormalStressBasePlaces = 3;

  // Forgets the results of the previous data set's steps: every analysis starts from none.
  void ResetResults();

  // Flow function data sets, in the driver's order.
  virtual void AnalyzeFailureLoci();
  virtual void AnalyzeZuriFunction();
  // Also rebuilds SlotDensity[0] from the density source used and SlotWallLoci from the wall
  // friction data set (empty lists without one).
  virtual void AnalyzeHopperDesign();
  // cbx_Zuri_YChange: the flow function graph of the current data set from its stored loci
  // (also the last step of AnalyzeZuriFunction). cbx_WallFrictChange: the wall angle graph
  // from its stored "Wall Angles" rows. ckbx_StandIndClick (Tag 1). Nothing without a plot.
  void ZuriYChange();
  void WallFrictChange();
  void StandIndClick();
  // Channels 0..6 of a flow function plot from the inputs of index (0 analysis, 1 comparison).
  virtual void DrawZuriFunctionLines(AnalysisPlot& plot, int index) const;

  // Wall friction and bulk density data sets. The wall steps fill SlotWallLoci and
  // SlotWallAngles (per wall locus), the density curve SlotDensity[0].
  virtual void AnalyzeWallLoci();
  virtual void AnalyzeDensityCurve();
  virtual void AnalyzeWallAngles();
  virtual void AnalyzeWallHopperAngles();

  // Results of the last run of each step.
  const SteadyStateLine& SteadyState() const { return steadyState_; }
  const AnalysisLabels& Labels() const { return labels_; }
  const std::optional<ArchingResult>& Arching() const { return arching_; }
  const std::optional<RatholeResult>& Rathole() const { return rathole_; }
  const std::optional<HopperAnglesResult>& HopperAngles() const { return hopperAngles_; }
  const std::optional<WallLociResult>& WallLoci() const { return wallLoci_; }
  const std::optional<BulkDensityResult>& DensityCurve() const { return densityCurve_; }
  const std::optional<WallHopperResult>& WallHopper() const { return wallHopper_; }

  // The locus options of the analysis page: its conical flag, the end-point tolerance in the
  // displayed normal stress unit.
  ConsolidationLociOptions LociOptions() const;
  // The slot-0 curves as the hopper design reads them.
  SlotCurves CurrentCurves() const;

private:
  int SampleID() const;
  int TestType() const;
  std::array<StraightLine, 7> ZuriLines(int index) const;
  std::string Fixed(int unitEntry, double baseValue) const;

  AnalysisStore& store_;
  AnalysisMessages& messages_;
  const DisplayUnits& units_;
  AnalysisOutputs outputs_;

  SteadyStateLine steadyState_;
  AnalysisLabels labels_;
  std::optional<ArchingResult> arching_;
  std::optional<RatholeResult> rathole_;
  std::optional<HopperAnglesResult> hopperAngles_;
  std::optional<WallLociResult> wallLoci_;
  std::optional<BulkDensityResult> densityCurve_;
  std::optional<WallHopperResult> wallHopper_;
};
