/*
 * Handles the Calculate buttons by comparing the page's inputs with those stored in the program
 * state, storing the new ones and running the analysis steps that depend on them. CalculateClick
 * picks the handler by tag, catches the program's exceptions and shows whatever messages remain.
 * Tags 0 to 3 work on slot 0 through the engine, tags 4 and 5 on the comparison slots through the
 * ComparisonStore. A handler has to compare before it stores, because the stored inputs are the
 * only record of what the last calculation used.
 */
#include "CalculateButtons.h"

#include "AnalysisTexts.h"
#include "Comparison.h"
#include "ProgramState.h"

namespace {

// A sample ID of 0 or less means that no data set is loaded, so there is nothing to analyse.
bool SlotZeroFilled() { return SlotSampleIDs.at(0) > 0; }

void DrawLines(AnalysisEngine& engine) {
  if (AnalysisPlot* plot = engine.Outputs().ZuriCurvePlot) engine.DrawZuriFunctionLines(*plot, 0);
}

// Kept outside the change test of FlowFunction: a changed limit alone starts no analysis, it is
// stored and the lines are drawn again.
void StorePassFail(const AnalysisPageInputs& in) {
  PFMaxSlopes[0] = in.PFMaxSlope;
  PFMinSlopes[0] = in.PFMinSlope;
  PFMaxIntercepts[0] = in.PFMaxIntercept;
  PFMinIntercepts[0] = in.PFMinIntercept;
}

void WallStraightLines(const AnalysisPageReader& page, AnalysisEngine& engine) {
  const bool flag = page.AnalysisPage().BetweenPointsWall;
  // With an empty slot 0 the stored flag keeps its old value, so the new choice still counts as a
  // change on a later click.
  if (flag == BetweenPointsFlags[0] || !SlotZeroFilled()) return;
  engine.Messages().Clear();
  BetweenPointsFlags[0] = flag;
  AnalysisPlot* plot = engine.Outputs().StressDataPlot;
  if (LocusBoxes* boxes = engine.Outputs().Boxes; plot && boxes) {
    for (int tag = 1; tag <= kSteadyStateBoxTag; ++tag)
      ShowLocusChannels(*plot, tag, boxes->LocusBoxChecked(tag), SlotTestTypes.at(0), flag);
  }
  // Comes after the channels were switched, so that the scale follows the points now shown. A plot
  // with autoscaling off keeps its axes.
  if (plot && plot->AutoScaleSet()) plot->AutoScale(true);
  engine.AnalyzeWallAngles();
  engine.AnalyzeWallHopperAngles();
}

void FlowFunction(const AnalysisPageReader& page, AnalysisEngine& engine) {
  const AnalysisPageInputs in = page.AnalysisPage();
  const bool changed = in.ArchZuriFactor != ArchZuriFactors[0] || in.BinDiameter != BinDiameters[0] ||
                       in.BinHeight != BinHeights[0] || in.ZuriIndexStress != ZuriIndexStresses[0] ||
                       in.BetweenPointsFlow != BetweenPointsFlags[1];
  // The inputs are stored even when slot 0 is empty; only the two analysis steps need a data set.
  if (changed) {
    engine.Messages().Clear();
    ArchZuriFactors[0] = in.ArchZuriFactor;
    BinDiameters[0] = in.BinDiameter;
    BinHeights[0] = in.BinHeight;
    ZuriIndexStresses[0] = in.ZuriIndexStress;
    BetweenPointsFlags[1] = in.BetweenPointsFlow;
    if (SlotZeroFilled()) {
      engine.AnalyzeZuriFunction();
      engine.AnalyzeHopperDesign();
    }
  }
  StorePassFail(in);
  DrawLines(engine);
}

// The hopper design sheet's Calculate stands beside the flow factor, the bin's diameter and
// height and the hopper shape: it uses all four. The loci's own arching dimensions take the
// hopper shape, so a new shape works out the loci again before the hopper design.
void HopperShape(const AnalysisPageReader& page, AnalysisEngine& engine) {
  const AnalysisPageInputs in = page.AnalysisPage();
  engine.Messages().Clear();
  // Has to be read before ConicalFlags[0] is overwritten below, otherwise the shape would look
  // unchanged and the loci would keep the arching dimensions of the old shape.
  const bool shapeChanged = in.Conical != ConicalFlags[0];
  ArchZuriFactors[0] = in.ArchZuriFactor;
  BinDiameters[0] = in.BinDiameter;
  BinHeights[0] = in.BinHeight;
  ConicalFlags[0] = in.Conical;
  if (SlotZeroFilled()) {
    // Test types 2 and above have no flow function, so their hopper angles come from the wall
    // analysis.
    if (SlotTestTypes.at(0) >= 2) {
      engine.AnalyzeWallHopperAngles();
    } else {
      if (shapeChanged) {
        engine.AnalyzeFailureLoci();
        engine.AnalyzeZuriFunction();
      }
      engine.AnalyzeHopperDesign();
    }
  }
  DrawLines(engine);
}

void BinSize(const AnalysisPageReader& page, AnalysisEngine& engine) {
  const AnalysisPageInputs in = page.AnalysisPage();
  BinDiameters[0] = in.BinDiameter;
  BinHeights[0] = in.BinHeight;
  // Types 0 and 1 are the flow function tests. For a wall or density test the new bin size is
  // stored and the lines are drawn, without a hopper design.
  if (SlotZeroFilled() && SlotTestTypes.at(0) <= 1) engine.AnalyzeHopperDesign();
  DrawLines(engine);
}

void ComparisonFlowFunction(const AnalysisPageReader& page, AnalysisEngine& engine, ComparisonStore& store,
                            AnalysisView& view, const ComparisonPlots& plots) {
  const AnalysisPageInputs in = page.ComparisonPage();
  const bool changed = in.ArchZuriFactor != ArchZuriFactors[1] || in.BinDiameter != BinDiameters[1] ||
                       in.BinHeight != BinHeights[1] || in.ZuriIndexStress != ZuriIndexStresses[1] ||
                       in.BetweenPointsFlow != BetweenPointsFlags[2];
  // A slot whose results the database refused is analysed again even with the inputs unchanged.
  if (!changed && engine.Messages().UnstoredSlots.empty()) return;
  ArchZuriFactors[1] = in.ArchZuriFactor;
  BinDiameters[1] = in.BinDiameter;
  BinHeights[1] = in.BinHeight;
  ZuriIndexStresses[1] = in.ZuriIndexStress;
  BetweenPointsFlags[2] = in.BetweenPointsFlow;
  AnalyzeComparisonSlots(store, engine.Messages(), view, plots);
}

void ComparisonCriticalValues(const AnalysisPageReader& page, AnalysisEngine& engine, ComparisonStore& store,
                              AnalysisView& view) {
  const AnalysisPageInputs in = page.ComparisonPage();
  // Kept apart from the other changes because only the hopper shape makes the loci of a slot out
  // of date; a new bin size or flow factor needs just the critical values.
  const bool shapeChanged = in.Conical != ConicalFlags[1];
  const bool changed = in.ArchZuriFactor != ArchZuriFactors[1] || in.BinDiameter != BinDiameters[1] ||
                       in.BinHeight != BinHeights[1] || shapeChanged;
  if (!changed) return;
  AnalysisMessages& messages = engine.Messages();
  // The critical values are only part of a slot's rows: a slot whose rows the database refused
  // before stays marked until it is analysed whole.
  const std::vector<int> unstored = messages.UnstoredSlots;
  messages.Clear();
  for (const int s : unstored) messages.MarkSlotStored(s, false);
  ArchZuriFactors[1] = in.ArchZuriFactor;
  BinDiameters[1] = in.BinDiameter;
  BinHeights[1] = in.BinHeight;
  ConicalFlags[1] = in.Conical;
  SlotErrorCollector collected;
  for (int s = kFirstComparisonSlot; s <= kLastComparisonSlot; ++s) {
    // Slots without a data set are passed over and get no heading in the collected text.
    if (SlotSampleIDs.at(static_cast<std::size_t>(s)) <= 0) continue;
    try {
      // A slot's loci carry arching dimensions of the hopper shape: a new shape works them out again.
      if (shapeChanged && SlotTestTypes.at(static_cast<std::size_t>(s)) < 2) CompareFailureLoci(store, s, messages);
      // Works with the slot's curves in memory and the Slope and Intercept stored by the last
      // CompareZuriFunction, which is not run again here.
      CompareCriticalValues(store, s, messages, &view);
    } catch (const EDatabaseError& e) {
      // A failure ends only this slot's work; the loop goes on with the next slot. The database
      // case also marks the slot, so that the flow function button analyses it again even with
      // unchanged inputs.
      messages.AppendExceptionMessage(e.Message());
      messages.MarkSlotStored(s, false);
    } catch (const Exception& e) {
      messages.AppendExceptionMessage(e.Message());
    }
    // Empties the error text, so the next slot starts without the errors of this one.
    collected.TakeSlotErrors(s, messages);
  }
  // Hands the errors of all slots back as one text, which CalculateClick then shows in a single
  // box. Warnings of the slots are dropped.
  messages.AnalysisErrorText = collected.Text();
  messages.AnalysisWarningText.clear();
}

}  // namespace

void StoreComparisonPageInputs(const AnalysisPageInputs& in) {
  ArchZuriFactors[1] = in.ArchZuriFactor;
  BinDiameters[1] = in.BinDiameter;
  BinHeights[1] = in.BinHeight;
  ZuriIndexStresses[1] = in.ZuriIndexStress;
  ConicalFlags[1] = in.Conical;
  // BetweenPointsFlags has two entries for the analysis page, wall at 0 and flow function at 1, so
  // the later pages sit one index higher here than in the other arrays.
  BetweenPointsFlags[2] = in.BetweenPointsFlow;
  PFMaxSlopes[1] = in.PFMaxSlope;
  PFMinSlopes[1] = in.PFMinSlope;
  PFMaxIntercepts[1] = in.PFMaxIntercept;
  PFMinIntercepts[1] = in.PFMinIntercept;
}

// Pass/fail limits are left out: the statistics page stores none at index 2.
void StoreStatisticsPageInputs(const AnalysisPageInputs& in, float wallAngleStress) {
  ArchZuriFactors[2] = in.ArchZuriFactor;
  BinDiameters[2] = in.BinDiameter;
  BinHeights[2] = in.BinHeight;
  ZuriIndexStresses[2] = in.ZuriIndexStress;
  ConicalFlags[2] = in.Conical;
  BetweenPointsFlags[3] = in.BetweenPointsFlow;
  StatWallAngleStress = wallAngleStress;
}

void CalculateClick(int tag, const AnalysisPageReader& page, AnalysisEngine& engine, ComparisonStore& comparison,
                    AnalysisView& view, const ComparisonPlots& plots) {
  AnalysisMessages& messages = engine.Messages();
  try {
    switch (tag) {
      case 0: WallStraightLines(page, engine); break;
      case 1: FlowFunction(page, engine); break;
      case 2: HopperShape(page, engine); break;
      case 3: BinSize(page, engine); break;
      case 4: ComparisonFlowFunction(page, engine, comparison, view, plots); break;
      case 5: ComparisonCriticalValues(page, engine, comparison, view); break;
      default: break;
    }
  } catch (const Exception& e) {
    // The message is added to what the failed step already recorded. Exceptions outside the
    // program's family pass on to the caller.
    messages.AppendExceptionMessage(e.Message());
  }
  if (!messages.Empty()) ShowAnalysisMessages(messages, kErrorCalculating, view);
}
