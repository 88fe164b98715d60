// The Open dialog of the running program and rows another program changes in the database
// while the window and its connection stay open.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AnalysisDataSets.h"
#include "Connection.h"
#include "DataModule.h"
#include "datasets/DataSetWiring.h"
#include "datasets/OpenDataDlg.h"
#include "datasets/OpenDataForm.h"
#include "pages/AnalysisPages.h"
#include "window/MainForm.h"
#include "ProgramState.h"
#include "Scenarios.h"
#include "Session.h"
#include "WindowDriver.h"

namespace {

// The Open dialog used once to open a data set, then opened again after another program (the
// sqlite3 shell) renamed a batch and moved a test date past today while the window and its
// connection stay open: the second opening lists what the database now holds.
TEST(OpenDialogOtherProgram, TheNextOpeningListsRowsAnotherProgramChangedWhileTheWindowRuns) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  e2e::Scenario s{"open-sees-others", "", e2e::InstrumentKind::None, {}};
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](e2e::Session& session) {
    *ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  s.steps.push_back({"open-twice", [ids](e2e::Session& session, e2e::WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       ASSERT_TRUE(session.Window()->Analysis()->OpenDataSet(ids->at(0), false));
                       std::vector<std::string> products, batches;
                       // The first opening opens Flour (the window reads it), the second is cancelled.
                       bool openChosen = true;
                       session.Window()->OpenData()->Runner = [&](Topen_data_frm& form) {
                         products.clear();
                         for (int i = 0; i < form.cbx_ProdNames->count(); ++i)
                           products.push_back(form.cbx_ProdNames->itemText(i).toStdString());
                         form.cbx_ProdNames->setCurrentIndex(form.cbx_ProdNames->findText("Flour"));
                         batches.clear();
                         for (int i = 0; i < form.cbx_BatchNos->count(); ++i)
                           batches.push_back(form.cbx_BatchNos->itemText(i).toStdString());
                         if (!openChosen) return false;
                         form.btn_Open->click();
                         return form.ModalResult() == mrOk;
                       };
                       w.Click("opendata_bitem");
                       EXPECT_EQ(products, (std::vector<std::string>{"Flour", "Limestone", "Salt", "Sugar"}));
                       EXPECT_EQ(batches, std::vector<std::string>{"B-2"});
                       EXPECT_EQ(session.Window()->DataSets()->View().StatusPanel(1), "Flour / B-2 / 1");
                       openChosen = false;

                       // 72686 is 2099-01-01 as a stored day number: after today, so Sugar leaves the list.
                       const std::string file = session.DataModule()->SX_Connect.FileName();
                       const std::string sql =
                           "UPDATE [Sample Information] SET BatchNumber = 'B-9' WHERE SampleID = " +
                           std::to_string(ids->at(1)) + "; UPDATE [Sample Information] SET TestDate = 72686 WHERE SampleID = " +
                           std::to_string(ids->at(2)) + ";";
                       const std::string command = "sqlite3 '" + file + "' \"" + sql + "\"";
                       ASSERT_EQ(std::system(command.c_str()), 0) << command;

                       w.Click("opendata_bitem");
                       EXPECT_EQ(products, (std::vector<std::string>{"Flour", "Limestone", "Salt"}));
                       EXPECT_EQ(batches, std::vector<std::string>{"B-9"});
                     }});
  EXPECT_EQ(e2e::RunScenario(session, s), 0);
}

}  // namespace
