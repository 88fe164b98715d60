#pragma once
// Data sets written straight into a test database for the benchmarks that open one: a
// "Sample Information" row each (50 products, batch "B1") with its steps in "Stress Data",
// eight steps a locus.
#include <string>

#include "Connection.h"
#include "SqlStatement.h"
#include "Variant.h"

namespace benchdata {

// Appends `dataSets` data sets (SampleID 1 upwards) of `testType` with `stepsPerSet` steps each
// to the database file, in one transaction.
inline void WriteStoredDataSets(const std::string& databaseFile, int dataSets, int stepsPerSet, int testType) {
  TDbConnection c(databaseFile);
  c.Open();
  c.BeginTrans();
  TSqlStatement sample(c.Handle(),
                       "INSERT INTO \"Sample Information\" (SampleID, ProductName, BatchNumber, SampleNumber, "
                       "TestType, FillDensity, TestDate) VALUES (?, ?, 'B1', ?, ?, 650, 45000)");
  TSqlStatement step(c.Handle(),
                     "INSERT INTO \"Stress Data\" (SampleID, StepNumber, StepType, StressStpt, LocusNo, "
                     "NormalStress, ShearStress, Density) VALUES (?, ?, 1, 3.0, ?, 2.9, 1.7, 700)");
  for (int id = 1; id <= dataSets; ++id) {
    sample.Reset();
    sample.BindInt(1, id);
    sample.Bind(2, Variant("Product " + std::to_string(id % 50)));
    sample.Bind(3, Variant(std::to_string(id)));
    sample.BindInt(4, testType);
    sample.Execute();
    for (int s = 1; s <= stepsPerSet; ++s) {
      step.Reset();
      step.BindInt(1, id);
      step.BindInt(2, s);
      step.BindInt(3, (s - 1) / 8 + 1);
      step.Execute();
    }
  }
  c.CommitTrans();
}

// Appends `rows` raw readings of data set `sampleID` to "Raw Data" through the open connection
// `handle` (inside the caller's transaction): a second of readings every 50, loads varying.
template <class Handle>
void InsertRawReadings(Handle handle, int sampleID, int rows) {
  TSqlStatement insert(handle, "INSERT INTO \"Raw Data\" VALUES (?, ?, 1, 3.0, 1, 3.0, ?, 0.5, ?, 0.25, 21.0, 40.0, 1)");
  for (int i = 0; i < rows; ++i) {
    insert.Reset();
    insert.BindInt(1, sampleID);
    insert.BindDouble(2, 0.02 * i);
    insert.BindDouble(3, 4000.0 + i % 97);
    insert.BindDouble(4, 120.0 + i % 53);
    insert.Execute();
  }
}

}  // namespace benchdata
