#pragma once
// A temporary folder with a small test database of the program's table layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Connection.h"

class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sxdb-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

// The whole contents of `file` (empty when it cannot be read).
inline std::string FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline const char* TestSchema() {
  return R"(
    CREATE TABLE "Sample Information" (
      SampleID INTEGER PRIMARY KEY AUTOINCREMENT, ProductName TEXT(30) COLLATE NOCASE,
      BatchNumber TEXT(30) COLLATE NOCASE, SampleNumber TEXT(10) COLLATE NOCASE, FillDensity REAL,
      TestDate DATE, TestType SMALLINT);
    CREATE TABLE "Stress Data" (
      SampleID INTEGER NOT NULL REFERENCES "Sample Information" (SampleID) ON DELETE CASCADE,
      StepNumber SMALLINT NOT NULL, NormalStress REAL, ShearStress REAL,
      PRIMARY KEY (SampleID, StepNumber));
    CREATE TABLE "Report Data Sets" (ReportTemplateName TEXT(30) COLLATE NOCASE, ReportType SMALLINT,
      SampleID INTEGER);
    CREATE TABLE "Wall Angles" (SampleID INTEGER, LocusNo SMALLINT, NormalStress REAL, Displacement REAL,
      PhiW REAL, PRIMARY KEY (SampleID, LocusNo, Displacement, NormalStress));
  )";
}

// Creates a database with the schema and two samples with three steps each.
inline void MakeTestDatabase(const std::string& file) {
  TDbConnection c(file);
  c.CreateIfMissing = true;
  c.Open();
  c.ExecuteRaw(TestSchema());
  c.ExecuteRaw(R"(
    INSERT INTO "Sample Information" VALUES (1, 'Flour', 'B1', '1', 550.0, 45000, 0);
    INSERT INTO "Sample Information" VALUES (2, 'Sugar', 'B7', '3', 800.0, 45100, 2);
    INSERT INTO "Stress Data" VALUES (1, 1, 1.5, 0.5), (1, 2, 3.0, 1.1), (1, 3, 6.0, 2.0),
                                     (2, 1, 2.0, 0.7), (2, 2, 4.0, 1.4), (2, 3, 8.0, 2.9);
    INSERT INTO "Report Data Sets" VALUES ('Rep', 0, 1), ('Rep', 0, 2), ('Other', 0, 2);
  )");
}

// Number of rows that a SQL count gives on a fresh connection.
inline long long CountRows(const std::string& file, const std::string& sqlCount) {
  TDbConnection c(file);
  c.Open();
  TSqlStatement s(c.Handle(), sqlCount);
  s.Step();
  return s.Column(0).AsInteger();
}
