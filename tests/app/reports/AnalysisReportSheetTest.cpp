// The analysis report written to a spreadsheet, read back by an independent reader: the data
// management wizard's variant (no results) and the column headings of the shown pictures.
#include "AnalysisReportFixture.h"
#include "widgets/ControlInventory.h"

namespace {
using namespace reporttest;

class AnalysisReportSheetTest : public AnalysisReportTest {
protected:
  // The sheet's cells ("row column kind value"), or nothing when the reader is missing.
  std::optional<std::vector<std::string>> Export(const AnalysisReportRequest& request, const std::string& name) {
    const std::string file = dir / name;
    EXPECT_TRUE(ExportAnalysisReport(nullptr, *module, request, file));
    EXPECT_TRUE(std::filesystem::exists(file));
    if (!xlstest::RequireXlrd()) return std::nullopt;
    auto cells = xlstest::XlrdCells(file);
    EXPECT_TRUE(cells.has_value()) << name;
    return cells;
  }
  // The label cells' texts.
  static std::vector<std::string> Labels(const std::vector<std::string>& cells) {
    std::vector<std::string> labels;
    for (const std::string& cell : cells) {
      const std::size_t kind = cell.find(" l ");
      if (kind != std::string::npos) labels.push_back(cell.substr(kind + 3));
    }
    return labels;
  }
};

// The wizard's export (masks 0, no options, no results) of a data set the analysis has not
// seen: title, sample description, test method and the stress data table, one row per step
// with its number in the first column and its normal stress under "Normal Stress".
TEST_F(AnalysisReportSheetTest, TheWizardsVariantHoldsTheDataTableOnly) {
  const int id = FlowFunction();
  AnalysisReportRequest request = Request(id, 0, false);
  const auto cells = Export(request, "wizard.xls");
  if (!cells) return;  // the missing reader or its refusal has failed the test
  const auto labels = Labels(*cells);
  ExpectSections(labels, {"Sarnix Vuzi Pro", "ANALYSIS REPORT", "Sample Description", "Test Method", "Data", "Step",
                          "Normal Stress", "Dry lot"},
                 {"Calculation Settings", "Loci Results", "Vuzi Function Results", "Critical Arching Values",
                  "Legend", "Page 1", "of 1"});
  // The row of the unit labels, then the steps.
  auto row = [](const std::string& cell) { return std::stoi(cell); };
  const auto units = std::find(cells->begin(), cells->end(), "19 0 l #");
  ASSERT_NE(units, cells->end());
  std::vector<std::string> steps, normal;
  for (auto it = units; it != cells->end(); ++it) {
    const std::string rest = it->substr(it->find(' ') + 1);
    if (rest.rfind("0 n ", 0) == 0) steps.push_back(rest.substr(4));
    if (rest.rfind("3 n ", 0) == 0) normal.push_back(rest.substr(4));
    EXPECT_GE(row(*it), row(*units));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0"}));
  EXPECT_EQ(normal, (std::vector<std::string>{"3.4", "3.6", "1.0", "2.0", "3.0", "7.0", "2.0", "4.0", "6.0"}));
}

// A word heading stands in the sheet only where its picture's column is in the report.
TEST_F(AnalysisReportSheetTest, AHiddenPictureLeavesNoHeading) {
  struct Case {
    int testType;
    int mask;
    std::vector<const char*> present, absent;
  } cases[] = {
      // Loci data without friction: the three stresses, no angle of internal friction.
      {0, Boxes({FLD}), {"Consolidation Endpoint", "Major Principal Consolidating Stress", "Unconfined Failure Strength"},
       {"Effective Angle of Internal Friction", "Hopper Half Angle"}},
      // With the friction data the loci table gains its angle column and heading.
      {0, Boxes({FLD, FRD}), {"Effective Angle of Internal Friction"}, {"Hopper Half Angle"}},
      // Wall friction with only its wall angles: the wall angle's heading alone.
      {2, Boxes({FRD}), {"Effective Angle of Wall Friction"}, {"Hopper Half Angle", "Consolidation Endpoint"}},
      // With hopper results the displacement table's hopper angle column.
      {2, Boxes({HR}), {"Hopper Half Angle"}, {"Effective Angle of Wall Friction"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const int id = c.testType == 0 ? FlowFunction() : WallFriction();
    Analyze(id, c.testType);
    const auto cells = Export(Request(id, c.mask), "headings" + std::to_string(++n) + ".xls");
    if (!cells) return;  // the missing reader or its refusal has failed the test
    const auto labels = Labels(*cells);
    for (const char* text : c.present) EXPECT_TRUE(Has(labels, text)) << n << " missing " << text;
    for (const char* text : c.absent) EXPECT_FALSE(Has(labels, text)) << n << " unexpected " << text;
  }
}
// The sample's notes reach the sheet whole, every line of them; a product name and a batch
// number with letters the file cannot hold are written with "?" for them, and the export says
// so once, naming both fields.
TEST_F(AnalysisReportSheetTest, NotesArriveWholeAndLostLettersAreReportedOnce) {
  const int id = FlowFunction();
  std::string notes;
  for (int i = 1; i <= 12; ++i)
    notes += (i > 1 ? "\r\n" : "") + std::string("Note line ") + std::to_string(i) + " of the lot, kept dry at 21 \xC2\xB0" "C";
  Db().Execute("UPDATE [Sample Information] SET Notes = :N, ProductName = :P, BatchNumber = :B WHERE SampleID = :I",
               {notes, std::string("Kalkstein \xCF\x83-\xCE\xA9"), std::string("\xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD"), id});
  dialogs.AnswerMessage(mrOk);
  const auto cells = Export(Request(id, 0, false), "notes.xls");
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Product Name (\"Kalkstein \xCF\x83-\xCE\xA9\")"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Batch number (\"\xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD\")"), std::string::npos)
      << messages[0];
  EXPECT_EQ(messages[0].find("a label"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[0].find("Product ("), std::string::npos) << "the product named twice: " << messages[0];
  if (!cells) return;  // the missing reader or its refusal has failed the test
  std::string sheetText;
  for (const std::string& label : Labels(*cells)) sheetText += label + " ";
  for (int i = 1; i <= 12; ++i) {
    const std::string line = "Note line " + std::to_string(i) + " of the lot";
    EXPECT_NE(sheetText.find(line), std::string::npos) << line;
  }
  EXPECT_NE(sheetText.find("Kalkstein ?-?"), std::string::npos);
  // Gnumeric reads the same labels at the same places.
  if (xlstest::RequireSsconvert()) {
    EXPECT_EQ(xlstest::LabelsSsconvertMisses(dir / "notes.xls", *cells), std::vector<std::string>{});
  }
}

// Notes whose three lines each lose characters are named as the notes, every line counted: not
// as the batch number beside their first line, nor by their own first line.
TEST_F(AnalysisReportSheetTest, LostLettersOfTheNotesAreNamedAsTheNotesEveryLineCounted) {
  const int id = FlowFunction();
  const std::string one = "Line one \xC2\xB5\xC2\xB0 \xCF\x83" "1", two = "Line two \xC5\x81\xC3\xB3" "d\xC5\xBA",
                    three = "Line three \xE4\xB8\xAD\xE6\x96\x87";
  Db().Execute("UPDATE [Sample Information] SET Notes = :N, ProductName = 'Limestone', BatchNumber = 'B-7' "
               "WHERE SampleID = :I",
               {one + "\n" + two + "\n" + three, id});
  dialogs.AnswerMessage(mrOk);
  const auto cells = Export(Request(id, 0, false), "notes-lines.xls");
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The spreadsheet file cannot hold every character of Notes (3 lines: \"" + one + "\", \"" + two +
                             "\", \"" + three + "\"); they were written as \"?\"");
  if (!cells) return;  // the missing reader or its refusal has failed the test
  const auto labels = Labels(*cells);
  for (const char* line : {"Line one \xC2\xB5\xC2\xB0 ?1", "Line two ?\xC3\xB3" "d?", "Line three ??"})
    EXPECT_TRUE(Has(labels, line)) << line;
}

// Notes typed with line feeds (LF or CR LF) break their lines in the sheet as on the page: each
// line is a label of its own, no two lines run together and no word is cut.
TEST_F(AnalysisReportSheetTest, NotesBreakAtLineFeedsInTheSheetAsOnThePage) {
  const int id = FlowFunction();
  const std::string notes = "Sample dried overnight.\nSieved below 500 um.\r\nOperator AB.";
  Db().Execute("UPDATE [Sample Information] SET Notes = :N WHERE SampleID = :I", {notes, id});
  const auto cells = Export(Request(id, 0, false), "linefeeds.xls");
  if (!cells) return;  // the missing reader or its refusal has failed the test
  const auto labels = Labels(*cells);
  for (const char* line : {"Sample dried overnight.", "Sieved below 500 um.", "Operator AB."})
    EXPECT_TRUE(Has(labels, line)) << line;
  for (const std::string& label : labels) {
    EXPECT_EQ(label.find("overnight.Sieved"), std::string::npos) << label;
    EXPECT_EQ(label.find("um.Operator"), std::string::npos) << label;
  }
  if (xlstest::RequireSsconvert()) {
    EXPECT_EQ(xlstest::LabelsSsconvertMisses(dir / "linefeeds.xls", *cells), std::vector<std::string>{});
  }
}
}  // namespace

namespace {
// The spreadsheet holds the words the page shows for critical values ("free flow", "no flow")
// as labels, not a number 0.
TEST_F(AnalysisReportSheetTest, CriticalValuesHoldTheWordsThePageShows) {
  const int id = FlowFunction(1);
  Analyze(id, 1);
  Db().Execute("UPDATE [Vuzi Curves] SET ArchNormal = 0, ArchingDim = 0 WHERE SampleID = :I AND CurveType = 1", {id});
  Db().Execute("UPDATE [Vuzi Curves] SET RatholeNormal = -1, RatholeDim = 0 WHERE SampleID = :I AND CurveType = 0", {id});
  int n = 0;
  for (const auto& [mask, word] : {std::pair{kAllBoxes, "free flow"}, std::pair{kAllBoxes | kCore, "no flow"}}) {
    const auto cells = Export(Request(id, mask), "words" + std::to_string(++n) + ".xls");
    if (!cells) return;  // the missing reader or its refusal has failed the test
    const std::vector<std::string> labels = Labels(*cells);
    // The arching dimension and the hopper half angle of mass flow, the rathole diameter of
    // core flow: each cell holds the whole word, none a cut part of it.
    EXPECT_EQ(std::count(labels.begin(), labels.end(), word), n == 1 ? 2 : 1) << word;
    for (const std::string& label : labels)
      EXPECT_TRUE(label == word || std::string(word).rfind(label, 0) != 0 || label.size() < 3) << "\"" << label << "\"";
  }
}
}  // namespace

namespace {
// The axial speed is printed with the unit the Setup page names beside the speed it is set with
// (the value is stored as set there), and with no other.
TEST_F(AnalysisReportSheetTest, TheAxialSpeedCarriesTheUnitOfTheSetupPage) {
  const ControlEntry* setupUnit = FindControlEntry("lbl_ASpeedUnit");
  ASSERT_NE(setupUnit, nullptr);
  const int id = FlowFunction();
  Analyze(id, 0);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, kAllBoxes)));
  const std::vector<std::string> printed = AllTexts();
  const auto speed = std::find(printed.begin(), printed.end(), "Axial Speed:");
  ASSERT_NE(speed, printed.end());
  EXPECT_TRUE(Has(printed, setupUnit->Caption)) << setupUnit->Caption;
  const auto cells = Export(Request(id, kAllBoxes), "speed.xls");
  if (!cells) return;  // the missing reader or its refusal has failed the test
  const auto labels = Labels(*cells);
  EXPECT_TRUE(Has(labels, setupUnit->Caption)) << setupUnit->Caption;
  for (const char* other : {"mm/min", "mm/sec", "mm/s"})
    if (std::string(other) != setupUnit->Caption) {
      EXPECT_FALSE(Has(labels, other)) << other;
      EXPECT_FALSE(Has(printed, other)) << other;
    }
}
}  // namespace
