/*
 * Runs one analysis from the command line and prints the result as CSV. RunSarnixAnalyze reads the
 * arguments, puts the chosen data set into slot 0 of the program state and calls AnalyzeDataSet
 * with a view that discards its output. The result rows are then read back from the database, so
 * the output shows what was stored, and the gathered messages follow. The exit code is 0 without
 * errors, 1 when the analysis reported some, and 2 when the arguments, the data set or the
 * database stopped the run.
 */
#include "AnalysisEngineCsv.h"

#include <ostream>

#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "AnalysisStore.h"
#include "Connection.h"
#include "CsvCells.h"
#include "DbDataSets.h"
#include "Exceptions.h"
#include "Field.h"
#include "ProgramState.h"
#include "Schema.h"
#include "MathUtils.h"

namespace {

// HasDataNo marks the tables filtered to DataNo 0 as well as by sample. Order is the ORDER BY
// list, which keeps the row order the same from run to run.
struct ResultTable {
  const char* Name;
  const char* Order;
  bool HasDataNo;
};

constexpr ResultTable kResultTables[] = {
    {"Consolidation Loci", "LocusNo", true}, {"Vuzi Curves", "CurveType", true},
    {"Displacements", "LocusNo", false},     {"Wall Angles", "LocusNo, NormalStress", false},
    {"Densities", "StressNo", false},
};

// The text is split at carriage returns, one CSV row per piece: "a\rb" gives two rows, and a
// trailing return gives a last row with empty text. An empty text writes nothing.
void WriteLines(const char* kind, const std::string& text, std::ostream& out) {
  if (text.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\r', start);
    out << kind << ',' << CsvQuoted(text.substr(start, end - start)) << '\n';
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// Log lines and message boxes of the tool go nowhere: the texts are printed afterwards.
class SilentView : public AnalysisView {
public:
  void AddLogLine(const std::string&) override {}
  void ShowErrorMessage(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void HideWarning() override {}
};

constexpr const char* kUsage =
    "usage: sarnix-analyze <database> --sample-id N [--flow-factor F] [--bin-diameter MM] [--bin-height MM]\n"
    "                      [--index-stress KPA] [--plane] [--between-points]\n";

}  // namespace

// On success `i` is left on the value, so the caller's loop increment moves to the next option. On
// failure `i` stays put, but `value` may already be overwritten, so the caller must stop.
bool NumberArg(const std::vector<std::string>& args, std::size_t& i, double& value, std::ostream& err) {
  if (i + 1 >= args.size()) {
    err << args[i] << " needs a value\n";
    return false;
  }
  try {
    std::size_t used = 0;
    value = std::stod(args[i + 1], &used);
    // std::stod accepts a number followed by other text: for "12mm" it returns 12 with `used` 2
    // against a length of 4, and the argument is refused. The throw lands in the handler below,
    // together with stod's own exceptions.
    if (used != args[i + 1].size()) throw std::invalid_argument("trailing text");
  } catch (const std::exception&) {
    err << args[i] << ": '" << args[i + 1] << "' is not a number\n";
    return false;
  }
  ++i;
  return true;
}

// Two answers: the return value says whether the option is a page input, `ok` whether its number
// could be read. `ok` is written just for options with a value, so the caller sets it to true
// beforehand.
bool PageInputArg(const std::vector<std::string>& args, std::size_t& i, AnalysisPageInputs& inputs,
                  std::ostream& err, bool& ok) {
  const std::string& a = args[i];
  if (a == "--flow-factor") {
    ok = NumberArg(args, i, inputs.ArchZuriFactor, err);
  } else if (a == "--bin-diameter") {
    ok = NumberArg(args, i, inputs.BinDiameter, err);
  } else if (a == "--bin-height") {
    ok = NumberArg(args, i, inputs.BinHeight, err);
  } else if (a == "--index-stress") {
    ok = NumberArg(args, i, inputs.ZuriIndexStress, err);
  } else if (a == "--plane") {
    inputs.Conical = false;
  } else if (a == "--between-points") {
    inputs.BetweenPointsFlow = inputs.BetweenPointsWall = true;
  } else {
    return false;
  }
  return true;
}

void WriteResultRowsCsv(TDbConnection& connection, int sampleId, std::ostream& out) {
  for (const ResultTable& table : kResultTables) {
    TDbQuery q(table.Name);
    q.Connection = &connection;
    // The table name and order come from the constant list above and can be joined into the text;
    // the sample ID is bound as a parameter.
    q.SQL.SetText(std::string("SELECT * FROM \"") + table.Name + "\"\nWHERE SampleID = :SampleID" +
                  (table.HasDataNo ? " AND DataNo = 0" : "") + "\nORDER BY " + table.Order);
    q.Parameters[0].SetValue(sampleId);
    q.Open();
    // A table without rows for this sample is left out altogether, header line included.
    if (q.IsEmpty()) continue;
    out << "Table";
    for (int i = 0; i < q.FieldCount(); ++i) out << ',' << q.Fields(i).FieldName;
    out << '\n';
    for (q.First(); !q.Eof(); q.Next()) {
      out << table.Name;
      for (int i = 0; i < q.FieldCount(); ++i) out << ',' << CsvCell(q.Fields(i), CsvTextCell::AsIs);
      out << '\n';
    }
    out << '\n';
  }
}

void WriteMessagesCsv(const std::string& errorText, const std::string& warningText, std::ostream& out) {
  // Written even when there are no messages, so the block can be found in any output.
  out << "Message,Text\n";
  WriteLines("Error", errorText, out);
  WriteLines("Warning", warningText, out);
}

int RunSarnixAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string database;
  double sampleId = 0;
  bool haveSample = false;
  AnalysisPageInputs inputs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool ok = true;
    if (a == "--sample-id") {
      ok = NumberArg(args, i, sampleId, err);
      haveSample = ok;
    } else if (PageInputArg(args, i, inputs, err, ok)) {
      // a page input, taken into `inputs`
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (!a.empty() && a[0] != '-' && database.empty()) {
      database = a;
    } else {
      err << "unknown argument '" << a << "'\n";
      ok = false;
    }
    if (!ok) {
      err << kUsage;
      return 2;
    }
  }
  // The ID is parsed as a double, so fractions are caught here: 12.5 becomes 12 as an int,
  // differs, and is refused like zero or a negative number.
  if (database.empty() || !haveSample || sampleId != static_cast<int>(sampleId) || sampleId <= 0) {
    err << kUsage;
    return 2;
  }

  try {
    TDbConnection connection;
    OpenTestDatabase(connection, database);
    AnalysisStore store(connection);
    const int id = static_cast<int>(sampleId);
    const std::optional<SampleInfoRow> info = store.FindSampleInfo(id);
    if (!info) {
      err << "data set " << id << " not found in " << database << '\n';
      return 2;
    }
    // The state is reset before slot 0 is filled, so that the ID and test type set next are what
    // the analysis finds.
    ResetProgramState();
    SlotSampleIDs.at(0) = id;
    SlotTestTypes.at(0) = CheckedByte(info->TestType);
    AnalysisMessages messages(AnalysisErrorText, AnalysisWarningText);
    const BaseDisplayUnits units(3);
    // No outputs are passed, so every plot and box pointer is null and the steps calculate and
    // store without drawing.
    AnalysisEngine engine(store, messages, units);
    SilentView view;
    // Runs with the default NotStored::Reported, so a failed write ends up in the error text and
    // exit code 1 instead of being thrown as EAnalysisNotStored.
    AnalyzeDataSet(engine, view, inputs, HopperFileCaption(*info));
    WriteResultRowsCsv(connection, id, out);
    WriteMessagesCsv(messages.AnalysisErrorText, messages.AnalysisWarningText, out);
    // Warnings alone still count as success.
    return messages.AnalysisErrorText.empty() ? 0 : 1;
  } catch (const Exception& e) {
    err << e.Message() << '\n';
    return 2;
  }
}
