#include "AnalysisDriver.h"

#include "AnalysisTexts.h"
#include "Connection.h"
#include "ProgramState.h"

namespace {

// The rows of one run are written in one transaction, committed also when a step fails: each
// step has posted its rows, and the rows written before a failure stay as they would without
// it. One commit instead of one per row keeps the run short.
class RunTransaction {
public:
  explicit RunTransaction(TDbConnection& c) : c_(c), own_(c.Connected() && !c.InTransaction()) {
    if (own_) c_.BeginTrans();
  }
  ~RunTransaction() {
    if (own_ && c_.InTransaction()) {
      try {
        c_.CommitTrans();
      } catch (...) {
      }
    }
  }
  void Commit() {
    if (own_) c_.CommitTrans();
  }
  RunTransaction(const RunTransaction&) = delete;
  RunTransaction& operator=(const RunTransaction&) = delete;

private:
  TDbConnection& c_;
  bool own_;
};

}  // namespace

void StoreAnalysisPageInputs(const AnalysisPageInputs& inputs) {
  ArchZuriFactors[0] = inputs.ArchZuriFactor;
  BinDiameters[0] = inputs.BinDiameter;
  BinHeights[0] = inputs.BinHeight;
  PFMaxSlopes[0] = inputs.PFMaxSlope;
  PFMinSlopes[0] = inputs.PFMinSlope;
  ZuriIndexStresses[0] = inputs.ZuriIndexStress;
  PFMaxIntercepts[0] = inputs.PFMaxIntercept;
  PFMinIntercepts[0] = inputs.PFMinIntercept;
  BetweenPointsFlags[0] = inputs.BetweenPointsWall;
  BetweenPointsFlags[1] = inputs.BetweenPointsFlow;
  ConicalFlags[0] = inputs.Conical;
}

void AnalyzeDataSet(AnalysisEngine& engine, AnalysisView& view, const AnalysisPageInputs& inputs,
                    const std::string& dataSetText) {
  AnalysisMessages& messages = engine.Messages();
  ClearAnalysisMessages(messages, view);
  engine.ResetResults();
  view.AddLogLine("Analysis, Analyzing: " + dataSetText);
  RunAnalysisDriver(messages, view, kErrorAnalyzingData, [&] {
    StoreAnalysisPageInputs(inputs);
    RunTransaction transaction(engine.Store().Connection());
    switch (SlotTestTypes.at(0)) {
      case 0:
      case 1:
        engine.AnalyzeFailureLoci();
        engine.AnalyzeZuriFunction();
        engine.AnalyzeHopperDesign();
        if (AnalysisPlot* plot = engine.Outputs().ZuriCurvePlot) engine.DrawZuriFunctionLines(*plot, 0);
        break;
      case 2:
        engine.AnalyzeWallLoci();
        engine.AnalyzeDensityCurve();
        engine.AnalyzeWallAngles();
        engine.AnalyzeWallHopperAngles();
        break;
      case 3:
        engine.AnalyzeDensityCurve();
        break;
      default:
        break;
    }
    transaction.Commit();
  });
}
