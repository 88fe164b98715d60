#pragma once
// What the details window shows of one data set: its sample identity and test method as
// name/value rows, the options it was tested with, and its notes, which the operator may edit.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Variant.h"

class TData_Module;
class TDataSet;

struct TDataSetDetails {
  using Row = std::pair<std::string, std::string>;  // name, value
  std::array<Row, 5> SampleInfo;                     // SampInfoGrid
  std::array<Row, 13> TestInfo;                      // TestInfoGrid (row 8 a spacer)
  std::string Notes;
  std::vector<std::string> Options;                  // OptsMemo, starting with "Options:"
};

// "Options:" and one line per option of the test type's option bits.
std::vector<std::string> DetailsOptionLines(int testType, int optionsSet, int optionsSet2);

// Reads the current row of Qry_SampInfo (with its display fields); nothing when it has none.
std::optional<TDataSetDetails> ReadDataSetDetails(const TDataSet& sampInfo);
// The details of a data set this program keeps in memory while the database no longer holds it:
// its "Sample Information" row, read with the fields and display formats of `sampInfo`
// (Qry_SampInfo, open).
std::optional<TDataSetDetails> KeptDataSetDetails(const TDataSet& sampInfo,
                                                  const std::vector<std::pair<std::string, Variant>>& row);

// The notes of a stored data set: read, or written to its "Sample Information" row. A data set
// that is no longer stored: nothing / false, after the error "Could not find file" is shown and
// logged.
std::optional<std::string> StoredNotes(TData_Module& module, int sampleID);
bool SaveNotes(TData_Module& module, int sampleID, const std::string& notes);
