#pragma once
// A new test database file with a flow function test of four consolidation levels, shared by
// the analysis and tool tests.
#include <filesystem>
#include <string>

#include "Connection.h"
#include "Schema.h"
#include "SqlStatement.h"
#include "PrivateTempFolder.h"
#include <unistd.h>

// A fresh database file in the temporary folder, named after the test.
inline std::string AnalysisFixtureFile(const std::string& name) {
  const std::filesystem::path file = testsupport::ProgramTempPath("sarnix_engine_" + name + ".MDB");
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
  CreateDatabaseFile(file.string());
  return file.string();
}

// A flow function test of four consolidation levels at 2, 4, 6 and 8 kPa. Each locus has its
// yield locus tau = 0.6 sigma + 0.3 + 0.15 f exactly (peaks at 0.4, 0.7 and 1.0 times the
// consolidation stress, the last one the end point) and steady-state rows on tau = 0.5 sigma
// + 0.1 at densities of 725 to 800 kg/m3; the fill point is 650 kg/m3 at 0.5 kPa.
inline int AddFlowFunctionDataSet(TDbConnection& connection) {
  connection.Execute(
      "INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, TestType) "
      "VALUES ('Fixture', 'B1', 'S1', 650, 0.5, 0)");
  const int id = static_cast<int>(connection.LastInsertRowId());
  int step = 0;
  auto row = [&](int type, int locus, double stpt, double condition, double normal, double shear) {
    connection.Execute(
        "INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
        "NormalStress, ShearStress, Density) VALUES (:a, :b, :c, :d, :e, :f, :g, :h, :i)",
        {id, ++step, type, stpt, locus, condition, normal, shear, 700.0 + 25 * locus});
  };
  for (int f = 1; f <= 4; ++f) {
    const double pre = 2.0 * f;
    const double cohesion = 0.3 + 0.15 * f;
    for (const double share : {0.4, 0.7, 1.0}) {
      row(1, f, pre, pre, pre, 0.5 * pre + 0.1);
      row(2, f, share * pre, pre, share * pre, 0.6 * share * pre + cohesion);
    }
  }
  return id;
}

inline double QueryNumber(TDbConnection& connection, const std::string& sql) {
  TSqlStatement st(connection.Handle(), sql);
  return st.Step() ? st.Column(0).AsFloat() : -1;
}

