#include "TestStressesTable.h"

#include "DatasetHelpers.h"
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
  for (const StepRow& r : table.Rows)
    AppendRecordValues(testStresses, {Variant(r.StepNumber), Variant(r.LocusNo), Variant(r.ConditionStpt),
                                      Variant(r.StressStpt), Variant(r.LoadStpt), Variant(r.StepTime),
                                      Variant(r.TorsionSpeed), Variant(r.Action)});
  if (testStresses.LockType == ltBatchOptimistic) testStresses.UpdateBatch(arAll);
  return static_cast<int>(table.Rows.size());
}
