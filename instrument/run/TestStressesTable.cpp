#include "TestStressesTable.h"

#include "DatasetHelpers.h"
#include "Exceptions.h"
#include "TestSettings.h"
#include "Units.h"

namespace {

// The dataset's bound controls stay disabled while it is rewritten, however the rewrite ends.
class ControlsDisabled {
public:
  explicit ControlsDisabled(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
  ~ControlsDisabled() { ds_.EnableControls(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
  TDataSet& ds_;
};

}  // namespace

int WriteTestStresses(TDataSet& testStresses, const StepTable& table, std::uint8_t testType) {
  ControlsDisabled disabled(testStresses);
  testStresses.Requery();
  ClearTable(testStresses);
  SetDisplayDecimals(testStresses, {"DispCStpt"},
                     UnitTypes[testType == ttWallFriction ? utDistance : utNormalStress].DisplayPlaces);
  // The table is written whole or not at all: a row that cannot be added ends the write, and
  // nothing of it stays pending for a later write of the table.
  try {
    for (const StepRow& r : table.Rows)
      testStresses.AppendRecord({Variant(r.StepNumber), Variant(r.LocusNo), Variant(r.ConditionStpt),
                                 Variant(r.StressStpt), Variant(r.LoadStpt), Variant(r.StepTime),
                                 Variant(r.TorsionSpeed), Variant(r.Action)});
    if (testStresses.LockType == ltBatchOptimistic) testStresses.UpdateBatch(arAll);
  } catch (const EDatabaseError& e) {
    if (testStresses.LockType == ltBatchOptimistic) testStresses.CancelBatch(arAll);
    throw EDatabaseError("The step table could not be written: " + e.Message());
  } catch (...) {
    if (testStresses.LockType == ltBatchOptimistic) testStresses.CancelBatch(arAll);
    throw;
  }
  return static_cast<int>(table.Rows.size());
}
