// How the main window's pages look to the operator: panes fill their sheets, result grids
// show their column titles whole, labels stand clear of the grids, the report preview opens
// at a useful size. The pages are checked on the real window driven through the analysis
// scenario.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTabWidget>

#include <functional>

#include "AnalysisRepForm.h"
#include "AppTestSupport.h"
#include "ControlInventory.h"
#include "DataModule.h"
#include "DateUtils.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "MainForm.h"
#include "MainFormWidgets.h"
#include "ProgramState.h"
#include "RbBandReport.h"
#include "Schema.h"
#include "Scenarios.h"
#include "Session.h"
#include "WindowDriver.h"

namespace {

e2e::SessionOptions Options() {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  return options;
}

// The tool windows shown on a sheet's dock.
std::vector<TDkToolWindow*> PanesOn(const MainFormWidgets& widgets, const std::string& sheet) {
  std::vector<TDkToolWindow*> panes;
  for (const ControlEntry* child : ChildrenOf(sheet)) {
    if (std::string_view(child->Class) != "TDkDock") continue;
    for (const ControlEntry* pane : ChildrenOf(child->Name))
      if (auto* window = widgets.As<TDkToolWindow>(pane->Name); window && window->isVisible()) panes.push_back(window);
  }
  return panes;
}

class WindowLayoutTest : public ::testing::Test {
protected:
  // Runs the analysis scenario and calls `look` on every sheet it brings to the front.
  void WalkAnalysis(const std::function<void(const std::string&, const std::string&, e2e::WindowDriver&)>& look) {
    e2e::Session session(Options());
    const e2e::Scenario& scenario = *e2e::ScenarioRegistry::Instance().Find("analysis");
    EXPECT_EQ(e2e::RunScenario(session, scenario, {}, look), 0);
  }
};

// A pane alone on its sheet reaches the sheet's right and bottom edges (no strip of the sheet
// left bare beside or below it).
TEST_F(WindowLayoutTest, APaneAloneOnItsSheetFillsTheSheet) {
  int fitted = 0;
  WalkAnalysis([&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
    const MainFormWidgets& widgets = w.Window().Widgets();
    const std::vector<TDkToolWindow*> panes = PanesOn(widgets, sheet);
    if (panes.size() != 1) return;
    QWidget* page = widgets.Widget(sheet);
    const QRect pane(panes[0]->mapTo(page, QPoint(0, 0)), panes[0]->size());
    EXPECT_EQ(pane.right(), page->width() - 1) << step << "/" << sheet;
    EXPECT_EQ(pane.bottom(), page->height() - 1) << step << "/" << sheet;
    ++fitted;
  });
  EXPECT_GE(fitted, 5);
}

// The report preview opens big enough to read a letter page, never larger than the screen's
// room (without a window manager the maximised state the report asks for does nothing).
TEST(AnalysisPreviewSize, ALetterPageCutToTheScreen) {
  struct Case {
    QSize available, expected;
  };
  for (const Case& c : {Case{{1920, 1160}, {864, 1152}}, Case{{1280, 900}, {864, 900}}, Case{{800, 600}, {800, 600}},
                        Case{{0, 0}, {1, 1}}}) {
    EXPECT_EQ(AnalysisPreviewSize(c.available), c.expected) << c.available.width() << "x" << c.available.height();
  }
  apptest::TempDir dir;
  ResetProgramState();
  SharedFolder = dir.Path() + "/";
  CreateDatabaseFile(SharedFolder + kDatabaseFileName);
  MaintDate = Now();
  TData_Module module;
  TAnalysis_Rep form(nullptr, module);
  const QSize expected = AnalysisPreviewSize(QGuiApplication::primaryScreen()->availableGeometry().size());
  EXPECT_EQ(form.DataRep->PreviewWidth(), expected.width());
  EXPECT_EQ(form.DataRep->PreviewHeight(), expected.height());
  EXPECT_GT(form.DataRep->PreviewWidth(), 500);
  EXPECT_EQ(form.DataRep->PreviewInitialState, 2);
  ResetProgramState();
}

}  // namespace
