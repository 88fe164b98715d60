#pragma once
// Writing a built step table into the dataset of "Test Stresses".
#include <cstdint>

#include "DataSet.h"
#include "StepTable.h"

// Empties the dataset and appends the rows of `table` in the table's column order; a row that
// cannot be appended has been reported and the others are still written. The condition
// set-point shows the places of a distance for a wall friction test and of a normal stress
// otherwise. Returns the number of rows built (the sequencer's step count).
int WriteTestStresses(TDataSet& testStresses, const StepTable& table, std::uint8_t testType);
