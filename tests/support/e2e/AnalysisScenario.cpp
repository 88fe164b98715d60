// The analysis scenario: stored data sets of every test type opened on the Analysis page, and
// two of them compared on the Comparison page.
#include <array>
#include <memory>

#include "AnalysisDataSets.h"
#include "AnalysisPages.h"
#include "MainForm.h"
#include "Scenarios.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// Every sheet of the Analysis page, Graph before Results/Data, in tab order.
const std::vector<std::string> kAnalysisSheets{
    "tbsht_R1Graph",  "tbsht_R1Data",    "tbsht_S1Graph",  "tbsht_S1Res",       "tbsht_S1Data",
    "tbsht_FL1Graph", "tbsht_FL1ResDat", "tbsht_FR1Graph", "tbsht_FR1ResDat",   "tbsht_D1Graph",
    "tbsht_D1ResDat", "tbsht_M1Graph",   "tbsht_M1ResDat", "tbsht_C1Graph",     "tbsht_C1ResDat"};

// The Comparison page's graphs and result tables.
const std::vector<std::string> kComparisonSheets{"tbsht_FLCGraph", "tbsht_FLCRes", "tbsht_FRCGraph",
                                                 "tbsht_FRCRes",   "tbsht_DCGraph", "tbsht_DCRes",
                                                 "tbsht_HopperComp"};

TAnalysisPages* Pages(Session& session, WindowDriver& w) {
  TAnalysisPages* pages = session.Window() ? session.Window()->Analysis() : nullptr;
  if (!pages) w.Fail("The main window has no Analysis page");
  return pages;
}

}  // namespace

Scenario AnalysisScenario() {
  Scenario s{"analysis",
             "one simulator-made data set of each test type analysed on the Analysis page, then two "
             "flow functions compared",
             InstrumentKind::None, {}};
  // The sample ids by test type, known once the data sets are written.
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](Session& session) {
    *ids = WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  struct DataSet {
    const char* step;
    int testType;
  };
  for (const DataSet& set : {DataSet{"flow-function", 0}, DataSet{"time-flow-function", 1},
                             DataSet{"wall-friction", 2}, DataSet{"bulk-density", 3}}) {
    const int type = set.testType;
    s.steps.push_back({set.step,
                       [ids, type](Session& session, WindowDriver& w) {
                         w.ShowPage("tbsht_Analysis");
                         // The flow function is drawn with the standard flowability lines.
                         if (type == 0) w.Click("ckbx_StandInd1");
                         TAnalysisPages* pages = Pages(session, w);
                         // Without its raw data: that file comes in with the open-data dialog.
                         if (pages && !pages->OpenDataSet(ids->at(type), false))
                           w.Fail("The data set of test type " + std::to_string(type) + " did not open");
                         // The blank report template leaves the stress data and friction angle
                         // rows out; the operator asks for them once (the boxes stay ticked).
                         if (type == 0)
                           for (const char* box : {"ckbx_SG1", "ckbx_SR1", "ckbx_SD1"}) w.Click(box);
                         if (type == 2)
                           w.Click("ckbx_FRG1");  // the only friction pane a wall friction test offers
                       },
                       kAnalysisSheets});
  }
  s.steps.push_back({"comparison",
                     [ids](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Comparison");
                       TAnalysisPages* pages = Pages(session, w);
                       if (!pages) return;
                       for (int slot : {1, 2})
                         if (!pages->CompareDataSet(slot, ids->at(slot - 1)))
                           w.Fail("Comparison slot " + std::to_string(slot) + " was not filled");
                     },
                     kComparisonSheets});
  return s;
}

}  // namespace e2e
