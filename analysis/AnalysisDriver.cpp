#include "AnalysisDriver.h"

#include <optional>

#include "AnalysisTexts.h"
#include "Connection.h"
#include "DbFailure.h"
#include "NoLockWait.h"
#include "ProgramState.h"
#include "ResultWrites.h"

namespace {

// The rows of one run are written in one transaction, committed also when a step fails: each
// step has posted its rows, and the rows written before a failure stay as they would without
// it. One commit instead of one per row keeps the run short. `atOnce`: the transaction is
// begun without waiting for a lock held elsewhere.
class RunTransaction {
public:
  explicit RunTransaction(TDbConnection& c, bool atOnce = false) : c_(c), own_(c.Connected() && !c.InTransaction()) {
    if (!own_) return;
    const NoLockWait noWait(c_, atOnce);
    c_.BeginTrans();
  }
  ~RunTransaction() { Finish(); }
  void Commit() {
    if (own_) c_.CommitTrans();
  }
  // Undone if still open; a connection that cannot even roll back is opened afresh.
  void Undo() {
    if (own_ && c_.InTransaction()) ResetTransaction(c_);
  }
  // Committed if still open, a failure of the commit passed over (the steps reported theirs).
  void Finish() noexcept {
    if (own_ && c_.InTransaction()) {
      try {
        c_.CommitTrans();
      } catch (...) {
      }
    }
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
                    const std::string& dataSetText, NotStored notStored, ResultWrites* record) {
  TDbConnection& connection = engine.Store().Connection();
  // A lock that is thrown is met before anything changes.
  std::optional<RunTransaction> begun;
  if (notStored != NotStored::Reported) {
    try {
      begun.emplace(connection, notStored == NotStored::ThrownAtOnce);
    } catch (const EDatabaseError& e) {
      if (IsLockFailure(e.Message())) throw EAnalysisNotStored(e.Message());
      // Any other failure is reported with the analysis's errors, as it would be without.
    }
  }
  AnalysisMessages& messages = engine.Messages();
  ClearAnalysisMessages(messages, view);
  engine.ResetResults();
  view.AddLogLine("Analysis, Analyzing: " + dataSetText);
  std::string failedWrite;
  RunAnalysisDriver(messages, view, kErrorAnalyzingData, [&] {
    StoreAnalysisPageInputs(inputs);
    std::optional<RunTransaction> late;
    RunTransaction& transaction = begun ? *begun : late.emplace(connection);
    // Ended before the driver shows a message, also when a step fails.
    struct Finish {
      RunTransaction& t;
      ~Finish() { t.Finish(); }
    } finish{transaction};
    // The writes of this transaction are recorded, to be stored again if the database does not
    // take them now.
    if (record) {
      record->Clear();
      engine.Store().RecordWritesInto(record);
    }
    struct StopRecording {
      AnalysisStore& store;
      ~StopRecording() { store.RecordWritesInto(nullptr); }
    } stopRecording{engine.Store()};
    try {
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
    } catch (const EDatabaseError& e) {
      if (notStored == NotStored::Reported) throw;
      // The caller keeps the analysis for a later run: none of its results stay, nothing is
      // shown.
      transaction.Undo();
      failedWrite = e.Message();
      // Kept for a storage failure (the same writes may go through later), with the messages
      // this analysis gave; a row refused for its content needs the analysis run again.
      if (record) {
        if (IsStorageFailure(failedWrite))
          record->Keep(messages.AnalysisErrorText, messages.AnalysisWarningText);
        else
          record->Clear();
      }
      messages.Clear();
      messages.StoreFailed = true;
    }
  });
  if (!failedWrite.empty()) throw EAnalysisNotStored(failedWrite);
}

ResultWrites::Replayed StoreKeptResults(AnalysisEngine& engine, AnalysisView& view, ResultWrites& kept, bool atOnce) {
  ResultWrites::Replayed replayed;
  try {
    replayed = kept.Replay(engine.Store().Connection(), atOnce);
  } catch (const EDatabaseError& e) {
    throw EAnalysisNotStored(e.Message());
  }
  if (replayed != ResultWrites::Replayed::Stored) {
    kept.Clear();
    return replayed;
  }
  // Stored: the messages of the analysis that computed the results are shown now.
  AnalysisMessages& messages = engine.Messages();
  ClearAnalysisMessages(messages, view);
  messages.AnalysisErrorText = kept.Errors();
  messages.AnalysisWarningText = kept.Warnings();
  kept.Clear();
  if (!messages.Empty()) ShowAnalysisMessages(messages, kErrorAnalyzingData, view);
  return replayed;
}
