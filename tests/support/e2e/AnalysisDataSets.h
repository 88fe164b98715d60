#pragma once
// A test database with one data set of each test type, written by complete simulated tests
// (connect, Run Test, every step, "TEST COMPLETE") through the program's run stores: what an
// operator has after running a flow function, a time flow function, a wall friction and a bulk
// density test. For the analysis scenario and the analysis tests.
#include <array>
#include <string>

#include "Failure.h"

namespace e2e {

// Creates the test database in `folder` (replacing one there) and returns the sample ids by
// test type 0..3. Leaves the program state reset; a test that does not complete is a failure.
// With `saveRawData` each test's raw readings are also saved in the data set's raw-data file, as
// the operator's Save with raw data does.
std::array<int, 4> WriteAnalysisDataSets(const std::string& folder, const FailureSink& onFailure,
                                         bool saveRawData = false);

}  // namespace e2e
