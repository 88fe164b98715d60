// The live test of the tour on virtual time: two runs of the quick flow-function template saved
// with their raw data, the first opened again after a restart of the program, and both compared
// on the Comparison page through the open-data dialog. The scenario's own checks report here.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "Scenarios.h"
#include "Session.h"
#include "WindowDriver.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> RawDataFiles(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".RAW" &&
        entry.path().filename() != "Blank_Raw_Data.RAW")
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LiveComparison, TwoSavedRunsReopenAfterARestartAndCompareInTwoSlots) {
  e2e::SessionOptions options;
  options.instrument = e2e::InstrumentKind::Simulated;
  std::vector<std::string> failures;
  options.onFailure = [&failures](const std::string& what) { failures.push_back(what); };
  e2e::Session session(options);
  const e2e::Scenario scenario = e2e::LiveTestScenario(e2e::InstrumentKind::Simulated);
  ASSERT_FALSE(scenario.realTimeRun);

  std::vector<std::string> steps;
  std::set<std::string> views;
  std::vector<std::string> listRows;
  const int code = e2e::RunScenario(
      session, scenario,
      [&](const std::string& step, e2e::WindowDriver& w) {
        steps.push_back(step);
        if (step == "compare") {
          auto* list = w.Window().Widgets().As<QListWidget>("lvw_plotlist");
          for (int i = 0; list && i < list->count(); ++i) listRows.push_back(list->item(i)->text().toStdString());
          EXPECT_NE(SlotSampleIDs[1], SlotSampleIDs[2]);
        }
      },
      [&](const std::string& step, const std::string& sheet, e2e::WindowDriver&) { views.insert(step + "/" + sheet); });

  EXPECT_EQ(code, 0);
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_EQ(steps.size(), scenario.steps.size());
  // The steps after the restart worked a second start of the program.
  EXPECT_EQ(session.Runs(), 2);
  // Both runs kept their raw data, each under its own sample number.
  const std::vector<std::string> raw = RawDataFiles(session.Roots().Root());
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_TRUE(raw[0].starts_with("Limestone_L") && raw[0].ends_with("_1.RAW")) << raw[0];
  EXPECT_TRUE(raw[1].starts_with("Limestone_L") && raw[1].ends_with("_2.RAW")) << raw[1];
  // The comparison list keeps a row per slot; the first two name the two runs.
  ASSERT_EQ(listRows.size(), 8u);
  EXPECT_NE(listRows[0].find("Limestone / L-7 / 1"), std::string::npos) << listRows[0];
  EXPECT_NE(listRows[1].find("Limestone / L-7 / 2"), std::string::npos) << listRows[1];
  EXPECT_EQ(listRows[2], "#3");
  for (const char* view : {"open/tbsht_FL1Graph", "open-after-restart/tbsht_S1Graph", "compare/tbsht_FLCGraph",
                           "compare/tbsht_FLCRes"})
    EXPECT_TRUE(views.count(view)) << view;
}

}  // namespace
