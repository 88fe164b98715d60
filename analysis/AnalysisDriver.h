#pragma once
// The entry to the analysis of the current data set (slot 0): the analysis page's inputs go
// into element 0 of the program-wide input arrays, the steps the data set's test type needs
// run in their order, and the gathered errors and warnings are shown through the page.
#include <string>

#include "AnalysisEngine.h"
#include "AnalysisView.h"
#include "Exceptions.h"
#include "ResultWrites.h"

// The analysis page's inputs in base units; the defaults are those its controls show at
// start-up (flow factor 1.4, bin 2 m by 8 m, flow index at 10 kPa, pass/fail slopes 2 and
// 0.2 with intercepts 1 kPa and 0, conical hopper, fits over all points).
struct AnalysisPageInputs {
  double ArchZuriFactor = 1.4;
  double BinDiameter = 2000;  // mm
  double BinHeight = 8000;    // mm
  double PFMaxSlope = 2.0;
  double PFMinSlope = 0.2;
  double ZuriIndexStress = 10;  // kPa
  double PFMaxIntercept = 1.0;  // kPa
  double PFMinIntercept = 0;    // kPa
  bool BetweenPointsWall = false;  // wall yield loci drawn point to point
  bool BetweenPointsFlow = false;  // flow function read between points
  bool Conical = true;
};

// Writes the inputs into element 0 of ArchZuriFactors, BinDiameters, BinHeights, PFMaxSlopes,
// PFMinSlopes, ZuriIndexStresses, PFMaxIntercepts, PFMinIntercepts, BetweenPointsFlags (0
// and 1) and ConicalFlags.
void StoreAnalysisPageInputs(const AnalysisPageInputs& inputs);

// What AnalyzeDataSet does when its results cannot be stored: another program holds the
// database as the analysis begins, or a write of its results fails (a full disk, a failing
// device, a row refused).
enum class NotStored {
  Reported,      // waits the connection's usual time for a lock, then reports the failure with the
                 // analysis's errors
  Thrown,        // waits the connection's usual time for a lock; throws EAnalysisNotStored
  ThrownAtOnce,  // does not wait for a lock; throws EAnalysisNotStored
};
// The analysis's results did not reach the database and no box said so: for a lock at the start
// nothing was cleared, analysed, stored or shown; for a failed write the results stored so far
// were rolled back and the analysis's messages dropped (a later run of the analysis gives them
// again).
class EAnalysisNotStored : public EDatabaseError {
public:
  using EDatabaseError::EDatabaseError;
};

// Analyses the data set of slot 0 (SlotSampleIDs[0], SlotTestTypes[0]): clears the messages
// and the engine's results of the previous data set,
// logs "Analysis, Analyzing: " + dataSetText, stores the inputs, then by test type
//   0, 1  failure loci, flow function, hopper design, flow function lines (ZuriCurvePlot)
//   2     wall loci, density curve, wall angles, wall hopper angles
//   3     density curve
// and shows the messages under "Error Analyzing Data:". A failing step ends the run; its
// exception's message is appended to the error chain. The run's transaction ends before any
// message is shown. With `record` (and a thrown NotStored), the result writes are recorded
// there; when the database does not take them for a storage failure the recording is kept
// (Kept()) with the analysis's messages, for StoreKeptResults, and is cleared otherwise.
void AnalyzeDataSet(AnalysisEngine& engine, AnalysisView& view, const AnalysisPageInputs& inputs,
                    const std::string& dataSetText, NotStored notStored = NotStored::Reported,
                    ResultWrites* record = nullptr);

// Stores the kept result writes of an analysis again instead of running it again (see
// ResultWrites::Replay). Stored: the analysis's messages are shown as the analysis would have
// shown them, and the recording is cleared. Changed or ProbePassed: nothing is stored, the
// recording is cleared and the analysis is to be run again. A storage failure throws
// EAnalysisNotStored and keeps the recording.
ResultWrites::Replayed StoreKeptResults(AnalysisEngine& engine, AnalysisView& view, ResultWrites& kept, bool atOnce);
