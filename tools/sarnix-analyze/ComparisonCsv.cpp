/*
 * Runs the comparison or statistics mode of the command line and prints the result as CSV.
 * RunSarnixAnalyzeModes parses the arguments, opens the database, resets the program state, stores
 * the page inputs and hands over to Compare or Stats. These run the analysis with a GatheringView
 * that collects errors and warnings, and the rows are then read back through the ComparisonStore
 * rather than taken from the run itself. Slot ids, slot test types and the group maximum stress
 * are shared program state, so the slots must be filled before WriteComparisonCsv is called. The
 * collected error text decides between exit codes 0 and 1.
 */
#include "ComparisonCsv.h"

#include <algorithm>
#include <ostream>

#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "AnalysisEngineCsv.h"
#include "AnalysisSetup.h"
#include "CalculateButtons.h"
#include "Comparison.h"
#include "ComparisonStore.h"
#include "Connection.h"
#include "CsvCells.h"
#include "DbDataSets.h"
#include "Exceptions.h"
#include "Field.h"
#include "ProgramState.h"
#include "Schema.h"
#include "Statistics.h"
#include "StatisticsList.h"

namespace {

// One section of table rows: the header line "Table,<columns>" before the first row, one
// line per row of every (SampleID, DataNo) pair in order, an empty line after the last.
void WriteSlotRows(TDbConnection& connection, const char* table, const char* order,
                   const std::vector<std::pair<int, int>>& keys, std::ostream& out) {
  TDbQuery q(table);
  q.Connection = &connection;
  // The table name and the sort order become part of the SQL text, so they have to be fixed names
  // from the code; only the two ids travel as parameters.
  q.SQL.SetText(std::string("SELECT * FROM \"") + table + "\"\nWHERE SampleID = :SampleID AND DataNo = :DataNo" +
                "\nORDER BY " + order);
  bool header = false;
  for (const auto& [sampleId, dataNo] : keys) {
    // One query serves all the pairs: it is closed, given the next two ids and opened again.
    q.Close();
    q.Parameters[0].SetValue(sampleId);
    q.Parameters[1].SetValue(dataNo);
    q.Open();
    // The header waits for the first pair that has rows, because the column names come from the
    // open result. Pairs without rows add nothing, and if none has rows the section is left out
    // altogether, its closing empty line included.
    if (!header && !q.IsEmpty()) {
      out << "Table";
      for (int i = 0; i < q.FieldCount(); ++i) out << ',' << q.Fields(i).FieldName;
      out << '\n';
      header = true;
    }
    for (q.First(); !q.Eof(); q.Next()) {
      out << table;
      for (int i = 0; i < q.FieldCount(); ++i) out << ',' << CsvCell(q.Fields(i), CsvTextCell::QuotedIfNeeded);
      out << '\n';
    }
  }
  if (header) out << '\n';
}

// Log lines go nowhere; the error boxes and warning labels are gathered and printed with the
// messages (a warning shown twice once).
class GatheringView : public AnalysisView {
public:
  void AddLogLine(const std::string&) override {}
  // Texts are joined by a line break without a leading one, so Errors stays empty exactly until a
  // non-empty text arrives; the exit code relies on that.
  void ShowErrorMessage(const std::string& text) override {
    Errors += (Errors.empty() ? "" : std::string(1, kAnalysisLineBreak)) + text;
  }
  void ShowWarning(const std::string& caption) override {
    if (Warnings.find(caption) != std::string::npos) return;
    Warnings += (Warnings.empty() ? "" : std::string(1, kAnalysisLineBreak)) + caption;
  }
  void HideWarning() override {}
  std::string Errors, Warnings;
};

// Accepts only digits between the commas. "4,17" gives 4 and 17, while "", "4,", "4,,17" and "-4"
// fail on an empty or non-digit item. On failure ids may hold the items read so far.
bool ParseIds(const std::string& text, int highest, std::vector<int>& ids) {
  ids.clear();
  std::size_t start = 0;
  // The test is <= so that a comma at the very end still yields one more, empty item: for "4,"
  // start becomes 2, equal to the size, and the text is refused.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    // At most nine digits are let through, so the value fits an int and std::stoi cannot throw.
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || item.size() > 9) return false;
    const int id = std::stoi(item);
    if (id <= 0 || id > highest) return false;
    ids.push_back(id);
    start = end + 1;
  }
  return !ids.empty();
}

// Moves i onto the list only on success; on failure args[i] is still the option, which the message
// names.
bool IdsArg(const std::vector<std::string>& args, std::size_t& i, int highest, std::vector<int>& ids,
            std::ostream& err) {
  if (i + 1 >= args.size() || !ParseIds(args[i + 1], highest, ids)) {
    err << args[i] << " needs a list of ids from 1 to " << highest << " such as 1,2,3\n";
    return false;
  }
  ++i;
  return true;
}

constexpr const char* kComparisonUsage =
    "usage: sarnix-analyze <database> --sample-id N [page inputs]\n"
    "       sarnix-analyze <database> --compare ID[,ID...] [page inputs]\n"
    "       sarnix-analyze <database> --stats ID[,ID...] [--results ID[,ID...]] [--wall-angle-stress KPA]\n"
    "                      [page inputs]\n"
    "page inputs: [--flow-factor F] [--bin-diameter MM] [--bin-height MM] [--index-stress KPA] [--plane]\n"
    "             [--between-points] (values above 0)\n"
    "one data set also: [--density-set ID] (bulk density test) [--wall-set ID] (wall friction test)\n";

constexpr int kDisplayPlaces = 3;

int Compare(ComparisonStore& store, const std::vector<int>& ids, std::ostream& out, std::ostream& err) {
  AnalysisMessages messages;
  GatheringView view;
  // Position k in the list becomes slot k + kFirstComparisonSlot, so the order of the ids decides
  // the DataNo of their rows. An unknown id ends the run before anything is written to out.
  for (std::size_t k = 0; k < ids.size(); ++k) {
    ComparisonListRow row;
    if (!FillComparisonSlot(store, static_cast<int>(k) + kFirstComparisonSlot, ids[k], messages, view, row)) {
      err << "data set " << ids[k] << " not found\n";
      return 2;
    }
  }
  // A later slot may have changed the group maximum stress: every slot is analysed again at
  // the final one (as the report path does), so the rows agree with the caption.
  view.Errors.clear();
  // The errors of the filling pass were dropped just before, as this pass reports its own. The
  // warnings are kept, and ShowWarning leaves out the repeats.
  AnalyzeComparisonSlots(store, messages, view);
  // The rows are read back from the tables: a slot the database refused would print as blank
  // or with an earlier comparison's values.
  if (messages.StoreFailed)
    view.ShowErrorMessage("No comparison rows were written: the comparison results of " +
                          ComparisonSlotsText(messages.UnstoredSlots) + " could not be stored in the database.");
  else
    WriteComparisonCsv(store, kDisplayPlaces, out);
  // Written in either case, so a failed store still shows its reason; that error also makes the
  // exit code 1.
  WriteMessagesCsv(view.Errors, view.Warnings, out);
  return view.Errors.empty() ? 0 : 1;
}

int Stats(ComparisonStore& store, std::vector<int> ids, const std::vector<int>& results, std::ostream& out,
          std::ostream& err) {
  // std::unique removes only neighbours that are equal, so the ids are sorted first: 5,3,5 becomes
  // 3,5.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<ListedDataSet> listed;
  for (int id : ids) {
    const auto info = store.FindSampleInfo(id);
    if (!info) {
      err << "data set " << id << " not found\n";
      return 2;
    }
    listed.push_back({id, info->TestType});
  }
  LoadStatisticsSlots(listed);
  const std::array<bool, kResultCount> enabled = EnabledResultBoxes(ResultGroupsFor(listed));
  // Result ids count from 1 and the array from 0, so result 1 is chosen[0]. An empty list chooses
  // all the results, and a listed result that the test types disable is dropped without a message.
  std::array<bool, kResultCount> chosen = NoResultsChosen();
  for (int id = 1; id <= kResultCount; ++id)
    chosen[static_cast<std::size_t>(id - 1)] = results.empty() || std::count(results.begin(), results.end(), id);
  for (std::size_t k = 0; k < chosen.size(); ++k) chosen[k] = chosen[k] && enabled[k];

  AnalysisMessages messages;
  GatheringView view;
  // Each result rounded to the decimals of its own unit entry.
  UseBaseDisplayUnitChoices();
  const ProgramDisplayUnits units;
  StatisticsRun run(store, units, messages, view);
  TResultIDArray resultIds;
  run.AnalyzeStatistics(chosen, resultIds);
  // A run that failed stored nothing: the tables still hold the rows of an earlier run.
  if (!messages.StoreFailed) WriteStatisticsCsv(store, out);
  WriteMessagesCsv(view.Errors, view.Warnings, out);
  return view.Errors.empty() ? 0 : 1;
}

}  // namespace

void WriteComparisonCsv(ComparisonStore& store, int displayPlaces, std::ostream& out) {
  std::vector<std::pair<int, int>> keys;
  out << "Slot Header,DataNo,SampleID,ProductName,BatchNumber,SampleNumber,TestType,FrictionHeader,"
         "FrictionSigma1Shown,DensityHeader,DensitySigma1Shown\n";
  for (int s = kFirstComparisonSlot; s <= kLastComparisonSlot; ++s) {
    // A slot id of 0 or less marks an empty slot, which gets no header line and no key for the row
    // sections.
    const int sampleId = SlotSampleIDs.at(static_cast<std::size_t>(s));
    if (sampleId <= 0) continue;
    keys.emplace_back(sampleId, s);
    const int testType = SlotTestTypes[static_cast<std::size_t>(s)];
    // A data set that is not found still gets its line, with the product, batch and sample cells
    // blank.
    const auto info = store.FindSampleInfo(sampleId);
    // The friction cells stay blank when the layout leaves the friction header unchanged; the
    // density cells are filled from the layout in either case.
    const SlotHeaderLayout h = SlotHeaderLayoutFor(testType, "kPa");
    out << "Slot Header," << s << ',' << sampleId << ',' << CsvText(info ? info->ProductName : "") << ','
        << CsvText(info ? info->BatchNumber : "") << ',' << CsvText(info ? info->SampleNumber : "") << ','
        << CsvText(ComparisonTestTypeText(testType)) << ',' << (h.ChangeFriction ? CsvText(h.FrictionSection0) : "")
        << ',' << (h.ChangeFriction ? (h.FrictionSigma1Shown ? "1" : "0") : "") << ',' << CsvText(h.DensitySection0)
        << ',' << (h.DensitySigma1Shown ? 1 : 0) << '\n';
  }
  out << '\n';
  // The value is printed with up to ten significant digits, while displayPlaces affects only the
  // caption beside it.
  out << "Group Maximum Stress,Value,Caption\n"
      << "Group Maximum Stress," << CsvNumber(GroupMaxStress) << ','
      << CsvText(GroupMaxStressCaption(GroupMaxStress, displayPlaces)) << "\n\n";
  WriteSlotRows(store.Connection(), "Consolidation Loci", "LocusNo", keys, out);
  WriteSlotRows(store.Connection(), "Vuzi Curves", "CurveType", keys, out);
}

void WriteStatisticsCsv(ComparisonStore& store, std::ostream& out) {
  // Each of the two tables is a section of its own: an empty one prints neither header nor empty
  // line.
  const std::vector<ResultSetRow> sets = store.ResultSets();
  if (!sets.empty()) {
    out << "Table,grouping,samporder,SampleID,ResultID,ResultName,Value,Units\n";
    for (const ResultSetRow& r : sets)
      out << "Result Sets," << r.grouping << ',' << r.samporder << ',' << r.SampleID << ',' << r.ResultID << ','
          << CsvText(r.ResultName) << ',' << CsvNumber(r.Value) << ',' << r.Units << '\n';
    out << '\n';
  }
  const std::vector<StatisticsRow> stats = store.Statistics();
  if (!stats.empty()) {
    out << "Table,ResultID,Minimum,Maximum,Average,StdDev\n";
    for (const StatisticsRow& r : stats)
      out << "Statistics," << r.ResultID << ',' << CsvNumber(r.Minimum) << ',' << CsvNumber(r.Maximum) << ','
          << CsvNumber(r.Average) << ',' << CsvNumber(r.StdDev) << '\n';
    out << '\n';
  }
}

int RunSarnixAnalyzeModes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const bool compare = std::count(args.begin(), args.end(), "--compare") > 0;
  const bool stats = std::count(args.begin(), args.end(), "--stats") > 0;
  // Help wins over everything else on the command line and needs no database.
  if (std::count(args.begin(), args.end(), "--help") || std::count(args.begin(), args.end(), "-h")) {
    out << kComparisonUsage;
    return 0;
  }
  if (!compare && !stats) return RunSarnixAnalyze(args, out, err);

  std::string database;
  std::vector<int> ids, results;
  AnalysisPageInputs inputs;
  double wallAngleStress = kDefaultWallAngleStress;
  bool ok = !(compare && stats);
  if (!ok) err << "--compare and --stats do not go together\n";
  // The helpers step i over an option's value, so the loop meets only options and the database
  // name. With "--compare 5,9 db" the first round ends with i at 1, and the next one reads "db".
  // The first wrong argument ends the loop.
  for (std::size_t i = 0; ok && i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--compare") {
      ok = IdsArg(args, i, 1000000000, ids, err);
      if (ok && ids.size() > static_cast<std::size_t>(kLastComparisonSlot)) {
        err << "--compare takes at most " << kLastComparisonSlot << " data sets\n";
        ok = false;
      }
    } else if (a == "--stats") {
      ok = IdsArg(args, i, 1000000000, ids, err);
    } else if (a == "--results" && stats) {
      ok = IdsArg(args, i, kResultCount, results, err);
    } else if (a == "--wall-angle-stress" && stats) {
      ok = NumberArg(args, i, wallAngleStress, err);
      if (ok && wallAngleStress <= 0) {
        // The reference a still names the option, while args[i] is by now its value.
        err << a << ": '" << args[i] << "' must be above 0\n";
        ok = false;
      }
    } else if (PageInputArg(args, i, inputs, err, ok)) {
      // a page input, taken into `inputs`
    } else if (!a.empty() && a[0] != '-' && database.empty()) {
      // Only the first word without a leading dash is the database; a second one is reported as
      // unknown.
      database = a;
    } else {
      err << "unknown argument '" << a << "'\n";
      ok = false;
    }
  }
  if (!ok || database.empty()) {
    err << kComparisonUsage;
    return 2;
  }

  try {
    TDbConnection connection;
    OpenTestDatabase(connection, database);
    ComparisonStore store(connection);
    // Compare and Stats are not given the page inputs as arguments: these are stored in the
    // program state, after the reset and before the run.
    ResetProgramState();
    if (compare)
      StoreComparisonPageInputs(inputs);
    else
      StoreStatisticsPageInputs(inputs, static_cast<float>(wallAngleStress));
    return compare ? Compare(store, ids, out, err) : Stats(store, ids, results, out, err);
  } catch (const Exception& e) {
    // An Exception thrown during the analysis ends here too, so code 2 can follow output that was
    // already printed.
    err << e.Message() << '\n';
    return 2;
  }
}
