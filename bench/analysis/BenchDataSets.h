#pragma once
// Flow function data sets for the analysis benchmarks: four loci of four peaks each, steady-state
// and peak rows alternating, the last peak of each locus at the consolidation stress.
#include <filesystem>
#include <string>

#include "Connection.h"
#include "Schema.h"

namespace benchdata {

constexpr int kLoci = 4;
constexpr int kPeaksPerLocus = 4;

// A new, empty test database file in the temporary folder.
inline std::string FreshDatabase(const std::string& name) {
  const std::string file = (std::filesystem::temp_directory_path() / name).string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  CreateDatabaseFile(file);
  return file;
}

inline void RemoveDatabase(const std::string& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
}

// Appends one data set whose shear stresses are scaled by `strength`; returns its SampleID.
inline int AppendFlowFunctionDataSet(TDbConnection& c, const std::string& sampleNumber, double fillDensity,
                                     double strength) {
  c.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
            "TestType) VALUES ('Bench', 'B', :n, :d, 0.5, 0)",
            {sampleNumber, fillDensity});
  const int id = static_cast<int>(c.LastInsertRowId());
  int step = 0;
  for (int f = 1; f <= kLoci; ++f) {
    const double pre = 2.0 * f;
    for (int p = 1; p <= kPeaksPerLocus; ++p) {
      const double normal = pre * p / kPeaksPerLocus;
      c.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
                "NormalStress, ShearStress, Density) VALUES (:a, :b, 1, :c, :d, :e, :f, :g, :h)",
                {id, ++step, pre, f, pre, pre, (0.5 * pre + 0.1) * strength, 700.0 + 25 * f});
      c.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
                "NormalStress, ShearStress, Density) VALUES (:a, :b, 2, :c, :d, :e, :f, :g, :h)",
                {id, ++step, normal, f, pre, normal, (0.6 * normal + 0.3 + 0.15 * f) * strength, 700.0 + 25 * f});
    }
  }
  return id;
}

}  // namespace benchdata
