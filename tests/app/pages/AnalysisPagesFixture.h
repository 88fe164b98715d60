#pragma once
// The Analysis and Comparison pages on the main window's built widgets with the data module
// behind them, on a copy of the analysis fixture database in a temporary shared folder, with
// scripted dialogs and virtual time. The pages' log lines are kept in `log`.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnalysisFixtureDatabase.h"
#include "pages/AnalysisPages.h"
#include "AnalysisSetup.h"
#include "AppTestSupport.h"
#include "Clock.h"
#include "Controls.h"
#include "DataModule.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "ScriptedDialogService.h"

namespace apptest {

class AnalysisPagesFixture : public testing::Test {
protected:
  static void SetUpTestSuite() { AnalysisFixtureDatabase::Get(); }

  void SetUp() override {
    ResetProgramState();
    UseBaseDisplayUnitChoices();
    SharedFolder = dir.Path() + "/";
    CopyFixtureDatabase(dir.Path());
    MaintDate = clock.Now();
    module = std::make_unique<TData_Module>();
    widgets.Build("pgctrl_main");
    pages = std::make_unique<TAnalysisPages>(widgets, *module, [this](const std::string& l) { log.push_back(l); });
    pages->Wire(form, [](const std::function<void()>& handler) { handler(); });
  }
  void TearDown() override {
    pages.reset();
    module.reset();
    ResetProgramState();
  }

  TempDir dir;
  VirtualClock clock{46000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  std::unique_ptr<TData_Module> module;
  TForm form;
  MainFormWidgets widgets{form, form};
  std::unique_ptr<TAnalysisPages> pages;
  std::vector<std::string> log;
};

}  // namespace apptest
