/*
 * Analyses one stored data set from the command line and prints the outcome as CSV blocks.
 * RunSarnixAnalyze reads the arguments, checks the data sets in the database, sets the global
 * program state and runs the engine with a view that shows nothing. Afterwards the result rows are
 * read from the database, the remaining results from the engine and the texts from the message
 * object. These sources are filled by the analysis, so the writers must come after it.
 */
#include "AnalysisEngineCsv.h"

#include <cmath>
#include <ostream>

#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "AnalysisSetup.h"
#include "AnalysisStore.h"
#include "AnalysisTexts.h"
#include "FloatFormat.h"
#include "Connection.h"
#include "CsvCells.h"
#include "DbDataSets.h"
#include "Exceptions.h"
#include "Field.h"
#include "ProgramState.h"
#include "Schema.h"
#include "MathUtils.h"

namespace {

// One result table to print: Order is pasted into the ORDER BY clause as it stands, and HasDataNo
// tells whether the rows are also filtered to DataNo 0.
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

// One line per line of the text; empty lines and the "Warning:" heading of a shown warning
// text are left out.
void WriteLines(const char* kind, const std::string& text, std::ostream& out) {
  // Lines are separated by a carriage return alone. A warning text of "Warning:", "A", an empty
  // line and "B" gives two rows, A and B; the last piece needs no closing separator.
  if (text.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\r', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line != kWarningHeading) out << kind << ',' << CsvQuoted(line) << '\n';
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
    "usage: sarnix-analyze <database> --sample-id N [--density-set ID] [--wall-set ID] [--flow-factor F]\n"
    "                      [--bin-diameter MM] [--bin-height MM] [--index-stress KPA] [--plane]\n"
    "                      [--between-points]\n";

// The results beside the rows: the labels' texts, the rathole profile, the hopper angles and
// the compressibility, as "Result,Name,Value" lines.
void WriteResultsCsv(const AnalysisEngine& engine, std::ostream& out) {
  // Collected first and written at the end, so that a run without any result prints no heading
  // either. Empty values are dropped here, which spares the callers below a test for each label.
  std::vector<std::pair<std::string, std::string>> lines;
  auto add = [&](const std::string& name, const std::string& value) {
    if (!value.empty()) lines.emplace_back(name, value);
  };
  auto fixed = [](double value, int places) { return FloatToStrF(value, ffFixed, 7, places); };
  const AnalysisLabels& labels = engine.Labels();
  add("Steady State Gradient", labels.SSGradient);
  add("Steady State Cohesion", labels.SSCohesion);
  add("Steady State Angle", labels.SSAngle);
  add("Fill Stress", labels.FillStress);
  add("Fill Density", labels.FillDensity);
  if (const auto& wall = engine.WallLoci()) {
    add("Maximum Wall Gradient", wall->MaxGradientText);
    add("Maximum Wall Cohesion", wall->MaxCohesionText);
    add("Maximum Wall Angle", wall->MaxAngleText);
  }
  const int dimension = engine.Units().DisplayPlaces(4);
  if (const auto& rathole = engine.Rathole()) {
    // Each profile point becomes one line with Y in the name and X as the value: with no decimals,
    // X 1200 and Y 500 give "Rathole Diameter at 500 mm" and 1200. Curves of any type but
    // kCurveZuriFunction are marked with "Time".
    for (const HopperCurveValues& curve : rathole->Curves) {
      const std::string prefix = curve.CurveType == kCurveZuriFunction ? "" : "Time ";
      for (const StressPoint& p : curve.Profile)
        add(prefix + "Rathole Diameter at " + fixed(p.Y, dimension) + " mm", fixed(p.X, dimension));
    }
  }
  // The optional may be empty or hold a result that was not computed; both leave the angles out.
  if (const auto& angles = engine.HopperAngles(); angles && angles->Computed) {
    add("Critical Hopper Half Angle", fixed(angles->CriticalHopperAngle, 1));
    // Loci without an angle are skipped but keep their place in the count, so locus 3 is still
    // named 3 when locus 2 has none.
    for (std::size_t k = 0; k < angles->Loci.size(); ++k)
      if (angles->Loci[k])
        add("Hopper Half Angle of Locus " + std::to_string(k + 1), fixed(angles->Loci[k]->second, 1));
    if (angles->TimeHopperAngle) add("Time Critical Hopper Half Angle", fixed(*angles->TimeHopperAngle, 1));
  }
  if (const auto& wall = engine.WallHopper(); wall && wall->Computed) {
    // Angles of 0 or below are left out, again without renumbering the others.
    for (std::size_t k = 0; k < wall->HopperAngles.size(); ++k)
      if (wall->HopperAngles[k] > 0)
        add("Hopper Half Angle of Wall Locus " + std::to_string(k + 1), fixed(wall->HopperAngles[k], 1));
  }
  if (const auto& density = engine.DensityCurve()) {
    add("Compressibility Index", density->CompIndexText);
    add("Compressibility Ratio", density->CompRatioText);
  }
  if (lines.empty()) return;
  out << "Result,Name,Value\n";
  for (const auto& [name, value] : lines) out << "Result," << CsvText(name) << ',' << CsvText(value) << '\n';
  out << '\n';
}

// A chosen separate data set: it must be stored and of the test type the page asks for.
bool CheckSeparateDataSet(AnalysisStore& store, const char* option, int id, int testType, std::ostream& err) {
  // The row is looked up first so that a missing data set and one of the wrong type get different
  // messages.
  const std::optional<SampleInfoRow> info = store.FindSampleInfo(id);
  if (!info) {
    err << option << ": data set " << id << " not found\n";
    return false;
  }
  if (info->TestType != testType) {
    // The wording knows two types, 3 and everything else, which matches the two calls below; a
    // further type would need its own text.
    err << option << ": data set " << id << " is no " << (testType == 3 ? "bulk density" : "wall friction")
        << " test\n";
    return false;
  }
  return true;
}

}  // namespace

// Reads the value after option args[i] and moves i onto it only on success, so on failure args[i]
// still names the option. A refused text such as "5mm" may already have changed `value`, so
// callers must not use it after false.
bool NumberArg(const std::vector<std::string>& args, std::size_t& i, double& value, std::ostream& err) {
  if (i + 1 >= args.size()) {
    err << args[i] << " needs a value\n";
    return false;
  }
  try {
    std::size_t used = 0;
    value = std::stod(args[i + 1], &used);
    // stod stops at the first character it cannot use and also accepts "inf" and "nan"; the two
    // tests refuse those. The throw joins stod's own exceptions in the handler below, so there is
    // one message for all cases.
    if (used != args[i + 1].size() || !std::isfinite(value)) throw std::invalid_argument("not a number");
  } catch (const std::exception&) {
    err << args[i] << ": '" << args[i + 1] << "' is not a number\n";
    return false;
  }
  ++i;
  return true;
}

// The return value says whether the argument is one of the page inputs, `ok` whether its value was
// usable. A known option with a bad value therefore returns true with `ok` false, and the caller
// does not also report it as unknown.
bool PageInputArg(const std::vector<std::string>& args, std::size_t& i, AnalysisPageInputs& inputs,
                  std::ostream& err, bool& ok) {
  const std::string& a = args[i];
  // Flow factor, bin sizes and the flow index stress are all above 0.
  auto positive = [&](double& value) {
    // After a successful read i stands on the value, so args[i] in the message is the number,
    // while `a` still refers to the option.
    ok = NumberArg(args, i, value, err);
    if (ok && value <= 0) {
      err << a << ": '" << args[i] << "' must be above 0\n";
      ok = false;
    }
  };
  if (a == "--flow-factor") {
    positive(inputs.ArchZuriFactor);
  } else if (a == "--bin-diameter") {
    positive(inputs.BinDiameter);
  } else if (a == "--bin-height") {
    positive(inputs.BinHeight);
  } else if (a == "--index-stress") {
    positive(inputs.ZuriIndexStress);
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
    // The table names contain spaces and so are quoted. Names and order come from the constant
    // table above; only the sample id varies, and it is bound as a parameter.
    q.SQL.SetText(std::string("SELECT * FROM \"") + table.Name + "\"\nWHERE SampleID = :SampleID" +
                  (table.HasDataNo ? " AND DataNo = 0" : "") + "\nORDER BY " + table.Order);
    q.Parameters[0].SetValue(sampleId);
    q.Open();
    // A table without rows for this sample leaves no trace in the output, not even its heading.
    if (q.IsEmpty()) continue;
    out << "Table";
    // The heading follows the columns the query returns, so a column added to the table shows up
    // without a change here.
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
  // This heading is written even when there are no messages, unlike those of the other blocks.
  out << "Message,Text\n";
  WriteLines("Error", errorText, out);
  WriteLines("Warning", warningText, out);
}

int RunSarnixAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string database;
  double sampleId = 0;
  double densitySet = 0, wallSet = 0;
  bool haveSample = false;
  AnalysisPageInputs inputs;
  // Accepts 12 but not 12.5, 0 or -3. Ids are read as doubles because NumberArg serves all numeric
  // options.
  auto wholeId = [](double v) { return v == static_cast<int>(v) && v > 0; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool ok = true;
    if (a == "--sample-id") {
      ok = NumberArg(args, i, sampleId, err);
      haveSample = ok;
    } else if (a == "--density-set" || a == "--wall-set") {
      // A reference, so the value read below lands in the variable of the option given.
      double& id = a == "--density-set" ? densitySet : wallSet;
      ok = NumberArg(args, i, id, err);
      if (ok && !wholeId(id)) {
        err << a << ": '" << args[i] << "' is no data set id\n";
        ok = false;
      }
    } else if (PageInputArg(args, i, inputs, err, ok)) {
      // a page input, taken into `inputs`
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (!a.empty() && a[0] != '-' && database.empty()) {
      // The first argument without a dash is the database; a second one falls through to the
      // unknown argument message.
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
  // The sample id is checked here rather than in the loop, together with the two inputs that must
  // be present.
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
    // 0 stands for an option not given. Both separate sets are checked before the program state is
    // touched or any analysis runs.
    if (densitySet > 0 && !CheckSeparateDataSet(store, "--density-set", static_cast<int>(densitySet), 3, err))
      return 2;
    if (wallSet > 0 && !CheckSeparateDataSet(store, "--wall-set", static_cast<int>(wallSet), 2, err)) return 2;
    // The analysis also works on global program state, so it is reset before the values of this
    // run are assigned; resetting later could discard them.
    ResetProgramState();
    UseBaseDisplayUnitChoices();
    SlotSampleIDs.at(0) = id;
    SlotTestTypes.at(0) = CheckedByte(info->TestType);
    // Stays 0 when no separate set was chosen; the engine's flags below are set by the same
    // condition, so id and flag agree.
    DensityFileID = static_cast<int>(densitySet);
    HopperFileID = static_cast<int>(wallSet);
    AnalysisMessages messages(AnalysisErrorText, AnalysisWarningText);
    const ProgramDisplayUnits units;
    AnalysisEngine engine(store, messages, units);
    engine.Files.UseDensityFile = densitySet > 0;
    engine.Files.UseWallFile = wallSet > 0;
    SilentView view;
    AnalyzeDataSet(engine, view, inputs, HopperFileCaption(*info));
    WriteResultRowsCsv(connection, id, out);
    WriteResultsCsv(engine, out);
    WriteMessagesCsv(messages.AnalysisErrorText, messages.AnalysisWarningText, out);
    // The results and messages are already printed at this point, so exit code 1 means output with
    // an analysis error in it, while 2 means the analysis was not completed.
    return messages.AnalysisErrorText.empty() ? 0 : 1;
  } catch (const Exception& e) {
    err << e.Message() << '\n';
    return 2;
  }
}
