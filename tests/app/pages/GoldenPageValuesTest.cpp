// The page values of one data set of each test type against a table worked out by hand: each
// fixture in tests/fixtures/page-values holds a small data set whose loci lie exactly on
// straight lines, the values the pages must show, and in its comments the steps that give them
// (nothing of the analysis code is used for the expected side). Two more flow function data
// sets: one whose flow function is no straight line (the Vuzi Index and the critical arching
// differ between points and over all points), one whose critical arching lies beyond its last
// point (found by the iteration on the logarithmic fit).
//
// Fixture lines ('#' starts a comment):
//   sample <test type> <fill density> <fill stress> <stress count>
//   step <locus> <step type> <stress set-point> <condition set-point> <normal> <shear> <density>
//   cell <grid> <row> <column> <text>      a grid cell as shown (the rest of the line)
//   label <name> <text>                    a label's caption as shown (the rest of the line)
//   hopper <fixture>                       wherever it stands: the data set of that fixture is
//                                          stored first and chosen as the hopper design's
//                                          separate file (a flow function's wall friction
//                                          file, a wall friction test's flow function)
//   type <edit> <text>                     typed into a numeric edit, in the order of the lines
//   click <button>                         clicked, in the order of the lines: the values
//                                          after it are those of the inputs then on the page
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QTableView>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AnalysisPagesFixture.h"
#include "NumEdit.h"
#include "pages/AnalysisPages.h"
#include "pages/ResultPagesWidgetView.h"
#include "StringGrid.h"

using namespace apptest;

namespace {

struct PageValue {
  std::string kind, control, text;
  int row = 0, column = 0;
  int line = 0;
};

struct PageValueFixture {
  int testType = 0;
  double fillDensity = 0, fillStress = 0;
  int stressCount = 0;
  struct Step {
    int locus, type;
    double stpt, cond, normal, shear, density;
  };
  std::vector<Step> steps;
  std::string hopperFile;
  std::vector<PageValue> values;  // the cells and labels to compare, and the actions between them
};

PageValueFixture ReadPageValues(const std::string& name) {
  PageValueFixture f;
  std::ifstream in(std::string(SARNIX_FIXTURES_DIR) + "/page-values/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "sample") {
      words >> f.testType >> f.fillDensity >> f.fillStress >> f.stressCount;
    } else if (kind == "step") {
      PageValueFixture::Step s{};
      words >> s.locus >> s.type >> s.stpt >> s.cond >> s.normal >> s.shear >> s.density;
      f.steps.push_back(s);
    } else if (kind == "cell") {
      PageValue v{kind, {}, {}, 0, 0, number};
      words >> v.control >> v.row >> v.column;
      std::getline(words >> std::ws, v.text);
      f.values.push_back(v);
    } else if (kind == "hopper") {
      words >> f.hopperFile;
    } else if (kind == "type" || kind == "click") {
      PageValue v{kind, {}, {}, 0, 0, number};
      words >> v.control >> v.text;
      f.values.push_back(v);
    } else if (kind == "label") {
      PageValue v{kind, {}, {}, 0, 0, number};
      words >> v.control;
      std::getline(words >> std::ws, v.text);
      f.values.push_back(v);
    } else {
      ADD_FAILURE() << name << ":" << number << ": unknown line " << line;
    }
  }
  return f;
}

class GoldenPageValuesTest : public AnalysisPagesFixture {
protected:
  int Store(const PageValueFixture& f) {
    TDbConnection& db = module->SX_Connect;
    db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
               "TestType, StressCount) VALUES ('Golden', 'G1', 'S1', :d, :s, :t, :n)",
               {f.fillDensity, f.fillStress, f.testType, f.stressCount});
    const int id = static_cast<int>(db.LastInsertRowId());
    int number = 0;
    for (const auto& s : f.steps)
      db.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
                 "NormalStress, ShearStress, Density) VALUES (:a, :b, :c, :d, :e, :f, :g, :h, :i)",
                 {id, ++number, s.type, s.stpt, s.locus, s.cond, s.normal, s.shear, s.density});
    return id;
  }
  std::string Shown(const PageValue& v) {
    if (v.kind == "label") return pages->View().Caption(v.control);
    if (auto* strings = widgets.As<TStringGrid>(v.control)) return strings->Cells(v.column, v.row);
    QTableView* grid = pages->View().Grid(v.control);
    if (!grid || v.row >= grid->model()->rowCount()) return "<no row>";
    return grid->model()->data(grid->model()->index(v.row, v.column)).toString().toStdString();
  }
};

TEST_F(GoldenPageValuesTest, EachTestTypeShowsTheValuesWorkedOutByHand) {
  for (const char* name : {"flow-function.txt", "flow-function-curved.txt", "flow-function-log-arching.txt",
                           "time-consolidated.txt", "wall-friction.txt", "bulk-density.txt"}) {
    SCOPED_TRACE(name);
    const PageValueFixture f = ReadPageValues(name);
    ASSERT_FALSE(f.values.empty());
    HopperFileID = f.hopperFile.empty() ? 0 : Store(ReadPageValues(f.hopperFile));
    ASSERT_TRUE(pages->OpenDataSet(Store(f)));
    for (const PageValue& v : f.values) {
      if (v.kind == "type") {
        auto* edit = widgets.As<TNumEdit>(v.control);
        ASSERT_NE(edit, nullptr) << name << ":" << v.line << " " << v.control;
        edit->SetText(v.text);
      } else if (v.kind == "click") {
        auto* button = widgets.As<QAbstractButton>(v.control);
        ASSERT_NE(button, nullptr) << name << ":" << v.line << " " << v.control;
        button->click();
      } else {
        EXPECT_EQ(Shown(v), v.text) << name << ":" << v.line << " " << v.control << " " << v.row << "," << v.column;
      }
    }
  }
}

}  // namespace
