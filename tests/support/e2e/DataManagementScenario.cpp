/*
 * Builds the scenario that takes the Data File Management wizard through a backup, an archive and
 * a restore of four simulated data sets and ends at the about box. The first step stores the data
 * sets and shows the wizard; the later ones work that same wizard and the same ids, kept in two
 * file-level variables, so the steps have to run in the order they are pushed. Before it presses
 * Next, a step sets the list's runner and announces the dialogs it expects.
 */
#include <QApplication>
#include <QRadioButton>

#include <memory>

#include "Connection.h"
#include "DataModule.h"
#include "datasets/DataSetSelection.h"
#include "Dialogs.h"
#include "window/MainForm.h"
#include "datasets/MoveFilesForm.h"
#include "Scenarios.h"
#include "Session.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// The wizard the steps work, shown without a modal loop so that each step can be pictured.
std::unique_ptr<Tmove_files_frm> wizard;
// The ids in the order added, so that stored[2] is the sugar data set.
std::vector<int> stored;

void AddDataSet(TDbConnection& c, const std::string& product, const std::string& batch, const std::string& sample,
                int testType, double testDate) {
  c.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
            "TestType, TestDate) VALUES (:p, :b, :s, 650, 0.5, :t, :d)",
            {product, batch, sample, testType, testDate});
  // Read before the loop, whose own inserts would move the last row id.
  const int id = static_cast<int>(c.LastInsertRowId());
  // Shear is 0.6 of the normal stress at each step: step 3 gets 3.0 and 1.8.
  for (int step = 1; step <= 4; ++step)
    c.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, NormalStress, "
              "ShearStress) VALUES (:a, :b, 2, 2, 1, :n, :s)",
              {id, step, 1.0 * step, 0.6 * step});
  stored.push_back(id);
}

// The list closes with OK on what the step put into it.
void AcceptList(Tmove_files_frm& w, std::vector<int> ids) {
  // The ids are captured by value, since the runner is called only after this function has
  // returned. An empty `ids` adds nothing and accepts the list as it stands.
  w.ListRunner = [ids](Tlist_data_frm& list) {
    list.Selection().Add(ids);
    list.NumberRows();
    list.ok_bitemClick();
    return true;
  };
}

}  // namespace

Scenario DataManagementScenario() {
  Scenario s{"data-management",
             "the Data File Management wizard: the selection list, a backup, an archive and a restore of simulated "
             "data sets, then the about box",
             InstrumentKind::None, {}};
  s.steps.push_back({"wizard", [](Session& session, WindowDriver& w) {
                       TDbConnection& c = session.DataModule()->SX_Connect;
                       // The variable outlives a run of the scenario; ids left from an earlier run
                       // would shift stored[2].
                       stored.clear();
                       AddDataSet(c, "Flour", "B-2031", "1", 0, 46001);
                       AddDataSet(c, "Flour", "B-2031", "2", 1, 46003);
                       AddDataSet(c, "Sugar", "S-17", "1", 2, 45650);
                       AddDataSet(c, "Cement", "C-5", "1", 3, 46010);
                       wizard = w.Window().CreateDataManagementWizard();
                       wizard->rbtn_backup->setChecked(true);
                       wizard->show();
                     }});
  s.steps.push_back({"selection-list", [](Session&, WindowDriver&) {
                       Tlist_data_frm& list = wizard->ListForm();
                       list.Selection().Add(stored);
                       list.FileListViewColumnClick(5);  // by test date
                       list.NumberRows();
                       list.SelectRows({1});
                       list.show();
                     }});
  s.steps.push_back({"backup", [](Session& session, WindowDriver&) {
                       Tlist_data_frm& list = wizard->ListForm();
                       list.ok_bitemClick();
                       list.hide();
                       AcceptList(*wizard, {});
                       session.Dialogs().ExpectFileDialog("Copy Data", {session.Roots().Personal() + "/weekly.MDB"});
                       wizard->btn_NextClick();
                     }});
  s.steps.push_back({"archive", [](Session& session, WindowDriver&) {
                       wizard->rbtn_archive->setChecked(true);
                       wizard->ListRunner = [](Tlist_data_frm& list) {
                         // Only the sugar data set (row 3 by date: the list keeps its order).
                         std::vector<int> others;
                         // Row indices, not ids: they are gathered first and deleted in one call,
                         // so none shifts while the loop still reads the rows.
                         for (int i = 0; i < static_cast<int>(list.Selection().Rows().size()); ++i)
                           if (list.Selection().Rows()[static_cast<std::size_t>(i)].Product != "Sugar")
                             others.push_back(i);
                         list.Selection().Delete(others);
                         list.NumberRows();
                         list.ok_bitemClick();
                         return true;
                       };
                       session.Dialogs().ExpectFileDialog("Copy Data", {session.Roots().Personal() + "/archive.MDB"});
                       session.Dialogs().ExpectMessage("Are you sure you want to archive", mrYes);
                       wizard->btn_NextClick();
                     }});
  s.steps.push_back({"restore", [](Session& session, WindowDriver&) {
                       // click() also emits clicked(), as an operator's press does; setChecked()
                       // emits only toggled().
                       wizard->rbtn_Import->click();
                       wizard->rbtn_imp_DB->setChecked(true);
                       // The third data set added, sugar, the one the archive step left in its
                       // list; the file is the one that step named.
                       AcceptList(*wizard, {stored[2]});
                       session.Dialogs().ExpectFileDialog("Import Data", {session.Roots().Personal() + "/archive.MDB"});
                       wizard->btn_NextClick();
                     }});
  s.steps.push_back({"about-box", [](Session&, WindowDriver& w) {
                       wizard->hide();
                       // Destroyed here because a static still holding a widget would delete it at
                       // program exit, which can be after the QApplication is gone.
                       wizard.reset();
                       // The completion note goes before the session's clock does.
                       SplashProgressView().HideProgress();
                       w.Window().mni_AboutClick();
                     }});
  return s;
}

}  // namespace e2e
