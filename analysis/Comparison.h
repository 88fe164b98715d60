#pragma once
// The comparison of up to eight stored data sets: each comparison slot s (1..8) is analysed
// again on its own with the Comparison page's inputs and its rows are written under DataNo s.
// The steps shared with the statistics (loci, flow function, critical values, wall friction,
// density curve) take any DataNo: slots 9 and above use the Statistics page's inputs.
//
// The slot of a data set is the program-wide SlotSampleIDs[s] / SlotTestTypes[s]; the steps
// fill SlotZuriFunction[s], SlotDensity[s], SlotEffectiveAngle[s] and SlotLocusAngle[s].
#include <array>
#include <string>
#include <vector>

#include "AnalysisMessages.h"
#include "AnalysisPlot.h"
#include "AnalysisView.h"
#include "BulkDensity.h"
#include "ComparisonStore.h"
#include "DisplayUnits.h"

inline constexpr int kFirstComparisonSlot = 1;
inline constexpr int kLastComparisonSlot = 8;
inline constexpr int kFirstStatisticsSlot = 9;
inline constexpr double kNoGroupMaxStress = 1000000.0;

// On a wall friction slot the wall step writes LocusNo 1.. and the density steps go under
// this offset (step i as LocusNo 100 + i), so no row pairs a wall point with a density step.
inline constexpr int kWallSlotDensityLocusOffset = 100;

inline constexpr const char* kErrorInMultipleConsLoci = "In Multiple Cons Loci:";

// The choices of the comparison flow function graph.
struct ComparisonGraphOptions {
  int Choice = 0;                    // cbx_CZuri_Y: 0 unconfined failure strength, 1 arching diameter
  bool StandardIndexTicked = false;  // ckbx_StandInd2
  std::array<bool, 8> SlotTicked{};  // the list's check boxes, slot s at s-1
  // The slots whose results the database refused, slot s at s-1: their loci in the tables are
  // an earlier comparison's, so they are not drawn.
  std::array<bool, 8> SlotNotStored{};
};

// The comparison plots of the Comparison page; each may be null (the statistics draw nothing).
struct ComparisonPlots {
  AnalysisPlot* Zuri = nullptr;   // ZuriComp_Plot: slot s points 2s+5, fitted line 2s+6
  AnalysisPlot* Frict = nullptr;  // FrictComp_Plot: channel s-1
  AnalysisPlot* Dens = nullptr;   // DensComp_Plot: channel s-1
  const DisplayUnits* Units = nullptr;
  ComparisonGraphOptions ZuriGraph;
};

// The inputs of a DataNo: index 1 of the input arrays for slots 1..8, index 2 from 9 on.
struct SlotInputs {
  double ArchZuriFactor = 0;
  double BinDiameter = 0;
  double BinHeight = 0;
  double ZuriIndexStress = 0;
  bool Conical = true;
  bool BetweenPoints = false;
};
SlotInputs SlotInputsOf(int dataNo);

// The test type texts of the comparison list and the statistics list ("" for other values).
std::string ComparisonTestTypeText(int testType);

// The density steps 1..stressCount of a density or wall friction test, each the row of that
// StepNumber; a missing step repeats the row found last (the first row before any is found).
// A stressCount above 255 raises ERangeError.
std::vector<DensityStepRow> DensityStepsByNumber(const std::vector<DensityStepRow>& rows, int stressCount);

// The maximum wall yield locus of loci aligned at their last step: point k holds, over all
// loci, the {shear, normal} of highest shear among the k-th rows counted from each end.
StressPoints MaximumWallLocusFromEnd(const std::vector<StressPoints>& loci);
// The wall friction angle (degrees) of the line m, c at normal stress sigma; 0 when sigma <= 0.
double WallFrictionAngleAt(double gradient, double cohesion, double sigma);

// The steps; each records its heading in front of the error text and raises again.
void CompareFailureLoci(ComparisonStore& store, int slot, AnalysisMessages& messages);
// The flow function of the slot's loci (SigmaCT for a time consolidated test), its fill point
// and its fit; from slot 9 on the largest density is written as MaxDensity too.
void CompareZuriFunction(ComparisonStore& store, int slot, AnalysisMessages& messages,
                         const ComparisonPlots& plots = {});
void CompareCriticalValues(ComparisonStore& store, int slot, AnalysisMessages& messages, AnalysisView* log = nullptr);
void CompareWallFriction(ComparisonStore& store, int slot, AnalysisMessages& messages,
                         const ComparisonPlots& plots = {});
void CompareDensityCurve(ComparisonStore& store, int slot, AnalysisMessages& messages,
                         const ComparisonPlots& plots = {});

// Rebuilds SlotDensity[slot] from the data set's density steps (no fill point) and returns
// their highest normal stress (single precision; 0 without points).
double StatDensityCurve(ComparisonStore& store, int slot);

// GroupMaxStress of slots 1..8: the smallest highest density-step stress of the wall friction
// and bulk density slots, 1,000,000 when there is none. Rebuilds their SlotDensity lists. A
// slot without density steps takes no part; its number goes to withoutSteps when given.
double ComparisonGroupMaxStress(ComparisonStore& store, std::vector<int>* withoutSteps = nullptr);
// The warning for a slot whose data set has no density steps.
std::string NoDensityStepsWarning(int slot, const std::string& dataSetName);
// GroupMaxStress recomputed after a slot was filled or cleared; the slots without density
// steps are named in one warning shown through the view.
void UpdateGroupMaxStress(ComparisonStore& store, AnalysisView& view);
// The text of lbl_GrpMaxStress: "Based on densities at <value> kPa".
std::string GroupMaxStressCaption(double groupMaxStress, int displayPlaces);

// One slot analysed again (a flow function slot redraws the comparison flow function graph
// and its lines); errors are shown under "Error Analyzing Data Set #<slot>:",
// warnings are dropped unless an exception ends the run. Nothing escapes. A database error
// (a lock, a full disk) marks the slot as not stored (messages.MarkSlotStored); a slot
// analysed without one is taken off that list. The slots of other slots' runs stay marked.
void AnalyzeComparisonSlot(ComparisonStore& store, int slot, AnalysisMessages& messages, AnalysisView& view,
                           const ComparisonPlots& plots = {});
// One comparison run: every filled slot (1..8) analysed again in order. It starts with no
// slot marked; after it, messages.UnstoredSlots lists the slots whose results the database
// refused and StoreFailed says whether there is any.
void AnalyzeComparisonSlots(ComparisonStore& store, AnalysisMessages& messages, AnalysisView& view,
                            const ComparisonPlots& plots = {});
// The slots named for a message: "data set #3", "data sets #1 and #3",
// "data sets #1, #2 and #3".
std::string ComparisonSlotsText(const std::vector<int>& slots);

// Empties the slot: every "Consolidation Loci" and "Vuzi Curves" row of its data set under
// its DataNo, and its SlotSampleIDs / SlotTestTypes entries.
void ClearComparisonSlot(ComparisonStore& store, int slot);

// The comparison list's row of a slot.
struct ComparisonListRow {
  std::string ProductName, BatchNumber, SampleNumber, TestTypeText;
};

// Puts a data set into a slot (clearing the slot first), recomputes GroupMaxStress (a slot
// without density steps is named in a warning shown through the view) and analyses the slot. Returns the row's texts; false when the data set is not found.
bool FillComparisonSlot(ComparisonStore& store, int slot, int sampleId, AnalysisMessages& messages,
                        AnalysisView& view, ComparisonListRow& row, const ComparisonPlots& plots = {});

// How the friction and density headers of a slot are laid out for its test type.
struct SlotHeaderLayout {
  bool ChangeFriction = true;    // test type 3 leaves the friction header as it is
  bool FrictionSigma1Shown = true;
  std::string FrictionSection0;  // the unit text, "Stress " in front when collapsed
  int FrictionSection0Icon = 28;  // -1: no icon
  int FrictionSection2Icon = 23;
  bool DensitySigma1Shown = true;
  std::string DensitySection0;
  int DensitySection0Icon = 28;
};
SlotHeaderLayout SlotHeaderLayoutFor(int testType, const std::string& stressUnitDescription);
