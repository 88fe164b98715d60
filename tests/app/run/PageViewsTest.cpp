/*
 * Checks the page views and the log against real Qt widgets, with dialogs answered by a scripted
 * service instead of boxes on screen. The base fixture builds the widgets on a form, and its tests
 * drive one view at a time, then read the widgets or the view back. A derived fixture adds a
 * temporary database, a virtual clock and the set-up logic, so that a chosen template runs through
 * to the step table. The last test runs the start-up, where FormCreate comes before the data
 * module exists and FormShow takes it. Program-wide state is shared by all of them, so the base
 * fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "AccessoryGrid.h"
#include "AccessorySelection.h"
#include "AnalysisSetup.h"
#include "AppTestSupport.h"
#include "Clock.h"
#include "ComboBox.h"
#include "Controls.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "run/LinkPageView.h"
#include "DataModuleSetup.h"
#include "window/MainFormLifecycle.h"
#include "window/MainFormWidgetView.h"
#include "widgets/MainFormWidgets.h"
#include "Screen.h"
#include "run/MemoLog.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "run/StatusPageView.h"
#include "StringGrid.h"
#include "TestSetup.h"
#include "NumEdit.h"
#include "run/TestSetupWidgetView.h"
#include "UiTestEnvironment.h"
#include "Units.h"

using namespace apptest;

namespace {

class PageViewsTest : public testing::Test {
protected:
  // The widgets are built here and not in a constructor, so a derived fixture must call this SetUp
  // before it looks up any widget by name.
  void SetUp() override {
    form.resize(1280, 960);
    widgets.Build("pgctrl_main");
  }
  void TearDown() override { ResetProgramState(); }

  // Declaration order matters: the widgets are constructed on the form and the scope on the dialog
  // service, so each is declared after what it refers to and destroyed before it.
  TForm form;
  MainFormWidgets widgets{form, form};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
};

TEST_F(PageViewsTest, LinkViewShowsPortsAndConnection) {
  TLinkPageView link(widgets);
  auto* combo = widgets.As<TComboBox>("COMportCb");
  int changes = 0;
  // Counts handler calls while the list is cleared, filled and indexed from code.
  combo->OnChange = [&] { ++changes; };
  link.ClearPortList();
  for (const char* item : {"None", "COM3", "COM7"}) link.AddPortItem(item);
  // Indexes count from 0 with "None" as item 0, so 2 is "COM7" in the list and in the port menu
  // alike.
  link.SetPortItemIndex(2);
  link.CheckPortMenuItem(2);
  EXPECT_EQ(link.PortItemCount(), 3);
  EXPECT_EQ(link.PortItemText(2), "COM7");
  EXPECT_EQ(link.PortItemIndex(), 2);
  EXPECT_EQ(link.CheckedPortMenuItem(), 2);
  EXPECT_EQ(changes, 0);  // set from code: no handler

  link.SetPortType("USB");
  // One call drives three things: the label, whether Run Test can be pressed, and what Connected()
  // answers. The second call with false shows that the label and the button go back.
  link.ShowConnected(true);
  EXPECT_EQ(widgets.As<QLabel>("lbl_PortType")->text().toStdString(), "USB");
  EXPECT_EQ(widgets.As<QLabel>("lbl_Connected")->text().toStdString(), "Connected");
  EXPECT_TRUE(widgets.Widget("btn_RunTest")->isEnabled());
  EXPECT_TRUE(link.Connected());
  link.ShowConnected(false);
  EXPECT_EQ(widgets.As<QLabel>("lbl_Connected")->text().toStdString(), "Not Connected");
  EXPECT_FALSE(widgets.Widget("btn_RunTest")->isEnabled());

  // The Connect button is checked rather than the group, so the disabling has to reach the
  // controls inside it.
  link.SetCommGroupEnabled(false);
  EXPECT_FALSE(widgets.Widget("btn_Connect")->isEnabled());
  link.ShowError("No Instrument Connected.");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"No Instrument Connected."});
}

TEST_F(PageViewsTest, LogLinesOfEveryLayerGoIntoDebugMemo) {
  // Two routes must end in the same memo, in call order: the program-wide log while the scope is
  // alive, and the function that Sink() hands out.
  TMemoLog log(*widgets.As<QPlainTextEdit>("DebugMemo"));
  ScopedProgramLog useLog(log);
  ProgramLog().LogLine("Error updating query: Qry_Reports");
  log.Sink()("Timed Out #1");
  EXPECT_EQ(widgets.As<QPlainTextEdit>("DebugMemo")->toPlainText().toStdString(),
            "Error updating query: Qry_Reports\nTimed Out #1");
}

// A port's reader thread logs too: its lines reach the log on the window's thread, in order,
// and a line that arrives after the log's window is gone is dropped.
TEST_F(PageViewsTest, LogLinesFromAnotherThreadAreAppendedOnTheWindowsThread) {
  auto* memo = widgets.As<QPlainTextEdit>("DebugMemo");
  TMemoLog log(*memo);
  std::thread reader([&log] {
    for (int i = 1; i <= 3; ++i) log.LogLine("S/N = " + std::to_string(i));
  });
  // Joining first means all three lines are logged before the memo is read. It is still empty
  // because this thread has not yet run its event loop; processEvents then delivers them.
  reader.join();
  EXPECT_EQ(memo->toPlainText().toStdString(), "");  // nothing touched from the reader thread
  QCoreApplication::processEvents();
  EXPECT_EQ(memo->toPlainText().toStdString(), "S/N = 1\nS/N = 2\nS/N = 3");

  // The memo is deleted between the logging of the line and its delivery. There is nothing left to
  // compare, so the check is that processEvents gets through without touching the deleted widget.
  auto* gone = new QPlainTextEdit;
  TMemoLog late(*gone);
  std::thread([&late] { late.LogLine("late"); }).join();
  delete gone;
  QCoreApplication::processEvents();
}

TEST_F(PageViewsTest, TestLockFollowsSecureMode) {
  TStatusPageView status(widgets);
  // Secure Mode changes what unlocking gives back: after the test the communication group is
  // enabled again, but the test type group stays disabled.
  SecureMode = true;
  status.LockUIForTest(true);
  EXPECT_FALSE(widgets.Widget("btn_RunTest")->isEnabled());
  EXPECT_TRUE(widgets.Widget("btn_StopTest")->isEnabled());
  EXPECT_FALSE(widgets.Widget("CommGrp")->isEnabled());
  status.LockUIForTest(false);
  EXPECT_TRUE(widgets.Widget("CommGrp")->isEnabled());
  EXPECT_FALSE(widgets.Widget("btn_StopTest")->isEnabled());
  EXPECT_FALSE(widgets.Widget("TestTypeGrp")->isEnabled());
  status.ShowAlarmMessage("Emergency Stop");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Emergency Stop"});
}

TEST_F(PageViewsTest, SetupViewSetsWithoutHandlersAndReadsBack) {
  TTestSetupWidgetView view(widgets);
  using C = SetupControl;
  int clicks = 0;
  // The toggled signal fires on changes from code as well as on clicks, so a count of 0 after the
  // three calls below shows that the view keeps its own changes from reaching listeners.
  QObject::connect(widgets.As<QRadioButton>("rbtn_WallTest"), &QRadioButton::toggled, [&] { ++clicks; });
  view.SetChecked(C::rbtn_ZuriTest, true);
  view.SetChecked(C::rbtn_WallTest, true);
  EXPECT_FALSE(view.Checked(C::rbtn_ZuriTest));
  EXPECT_TRUE(view.Checked(C::rbtn_WallTest));
  // Qt ignores setChecked(false) on the checked button of an exclusive group, so a plain call
  // would leave Wall Test checked. The view has to be able to leave the group with nothing chosen.
  view.SetChecked(C::rbtn_WallTest, false);
  EXPECT_FALSE(view.Checked(C::rbtn_WallTest));
  EXPECT_EQ(clicks, 0);

  EXPECT_EQ(view.Items(C::cbx_TestMethod), (std::vector<std::string>{"STANDARD", "CUSTOM"}));
  EXPECT_EQ(view.Items(C::StandardGrp).size(), 9u);
  view.SetItemIndex(C::StandardGrp, 5);
  EXPECT_EQ(view.ItemIndex(C::StandardGrp), 5);
  view.SetValue(C::ConsLoad_spin, 9);
  EXPECT_EQ(view.Value(C::ConsLoad_spin), 8);  // the designed range
  view.SetText(C::cbx_ProdName, "Flour");
  // Replacing the items must not lose the text already in the edit. "Flour" is not among the new
  // items, so the text stays and the index is -1.
  view.SetItems(C::cbx_ProdName, {"Corn", "Sugar"});
  EXPECT_EQ(view.Text(C::cbx_ProdName), "Flour");
  EXPECT_EQ(view.ItemIndex(C::cbx_ProdName), -1);
  view.SetText(C::NotesMemo, "dry");
  EXPECT_EQ(view.Text(C::NotesMemo), "dry");
  EXPECT_TRUE(view.Text(C::nedt_Time).starts_with("54000")) << view.Text(C::nedt_Time);
  // The condition stress is a fraction with two decimals, shown and read back as written.
  for (const char* fraction : {"0.33", "1.00", "0.10"}) {
    view.SetText(C::nedt_CondStress, fraction);
    EXPECT_EQ(view.Text(C::nedt_CondStress), fraction);
    EXPECT_DOUBLE_EQ(*widgets.As<TNumEdit>("nedt_CondStress")->Value(), std::stod(fraction));
  }

  view.SetCaption(C::LoadsGrid_DispCStpt, "(kPa)");
  view.SetVisible(C::LoadsGrid_LocusNo, false);
  view.SetCaption(C::lbl_NumConds, "Consolidation Levels");
  EXPECT_EQ(view.Text(C::lbl_NumConds), "Consolidation Levels");
  // The same enum addresses controls of different kinds: a panel, a section of a header and a
  // column of a grid. Layout tells them apart by Kind.
  EXPECT_EQ(view.Layout(C::pnl_TestStress).Kind, LayoutKind::Panel);
  EXPECT_EQ(view.Layout(C::hdr_LoadsGrid_Section1).Kind, LayoutKind::HeaderSection);
  EXPECT_EQ(view.Layout(C::LoadsGrid_StepNumber).Kind, LayoutKind::GridColumn);

  view.SetRunStatusText(0, "Testing:");
  view.SetRunStatusText(3, "Homing");
  EXPECT_EQ(view.RunStatusText(3), "Homing");
}

// A name typed into a list that takes typing: the list's item of that text counts as chosen,
// any other text as none, and Enter adds nothing to the list.
TEST_F(PageViewsTest, ATypedNameChoosesItsItemAndEnterKeepsTheListAsStored) {
  TTestSetupWidgetView view(widgets);
  using C = SetupControl;
  for (C combo : {C::cbx_SampName, C::cbx_TestName, C::cbx_ProdName, C::cbx_BatchNo, C::cbx_SampNo}) {
    SCOPED_TRACE(TTestSetupWidgetView::NameOf(combo));
    view.SetItems(combo, {"Mill A", "Mill B"});
    view.SetItemIndex(combo, 0);
    QLineEdit* line = widgets.As<QComboBox>(TTestSetupWidgetView::NameOf(combo))->lineEdit();
    ASSERT_TRUE(line);
    // The match is on the whole text and by case: "mill b" gives -1 although "Mill B" is item 1.
    // Hits and misses alternate, so an index left over from the entry before would show.
    const std::pair<const char*, int> typed[] = {{"Mill C", -1}, {"Mill B", 1}, {"mill b", -1}, {"Mill A", 0}, {"", -1}};
    for (const auto& [text, index] : typed) {
      // Selecting everything first makes the insert replace the old text, as typing over a
      // selection does.
      line->selectAll();
      line->insert(text);
      EXPECT_EQ(view.Text(combo), text);
      EXPECT_EQ(view.ItemIndex(combo), index) << text;
    }
    line->setText("New name");
    // An editable QComboBox by default adds the typed text to its items on Enter, which would make
    // three items here. sendEvent delivers the key before it returns, so the checks can follow
    // directly.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(line, &enter);
    EXPECT_EQ(view.Items(combo), (std::vector<std::string>{"Mill A", "Mill B"}));
    EXPECT_EQ(view.Text(combo), "New name");
  }
}

// The set-up logic of the instrument layer driving the real widgets.
class TestsPageLogicTest : public PageViewsTest {
protected:
  // The order counts. The shared folder is set and its database file created before the data
  // module is made, the accessory lists are filled before an item is chosen from them, and
  // TestSetup comes last because it is given the module, the view and the accessories.
  void SetUp() override {
    PageViewsTest::SetUp();
    RegisterUnitConversions();
    ResetProgramState();
    UseBaseDisplayUnitChoices();
    TroughIndex = 1;
    LidIndex = 1;
    SharedFolder = dir.Path() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    MaintDate = clock.Now();
    module = std::make_unique<TData_Module>();
    RequeryWithParams(module->Qry_StandTests);
    RequeryWithParams(module->Qry_CustomTests);
    FillAccessoryGrid(*widgets.As<TStringGrid>("TroughStrGrid"), *widgets.As<TComboBox>("cbx_Trough"));
    FillAccessoryGrid(*widgets.As<TStringGrid>("LidStrGrid"), *widgets.As<TComboBox>("cbx_Lid"));
    viewOwner = std::make_unique<TTestSetupWidgetView>(widgets);
    accessoriesOwner = std::make_unique<AccessorySelection>(view());
    view().SetItemIndex(SetupControl::cbx_Trough, 0);
    // The test speeds come from the settings at start-up.
    view().SetText(SetupControl::nedt_TSpeed, "1.0");
    view().SetText(SetupControl::nedt_ASpeed, "3.0");
    setup = std::make_unique<TestSetup>(*module, view(), *accessoriesOwner);
  }
  // Takes things down in the reverse of their use: TestSetup goes before the objects it was given,
  // and the program state is reset once the module is gone.
  void TearDown() override {
    setup.reset();
    accessoriesOwner.reset();
    viewOwner.reset();
    module.reset();
    PageViewsTest::TearDown();
  }

  TempDir dir;
  VirtualClock clock{46000.5};
  // Makes the virtual clock the default one for as long as the fixture lives, so the time is fixed
  // at 46000.5 unless a test moves it.
  ScopedDefaultClock useClock{clock};
  // Made once the widgets are built.
  std::unique_ptr<TTestSetupWidgetView> viewOwner;
  std::unique_ptr<AccessorySelection> accessoriesOwner;
  // Valid only between SetUp and TearDown, since the owner is empty outside them.
  TTestSetupWidgetView& view() { return *viewOwner; }
  std::unique_ptr<TData_Module> module;
  std::unique_ptr<TestSetup> setup;
};

TEST_F(TestsPageLogicTest, AStandardTemplateFillsTheSetUpAndItsStepTable) {
  // The test calls the click methods itself, in the operator's order: the test type, then the
  // template, then the click that loads it.
  setup->TestTypeClick(1);
  view().SetItemIndex(SetupControl::StandardGrp, 0);
  setup->StandTestClick();
  EXPECT_TRUE(view().Checked(SetupControl::rbtn_ZuriTest));
  EXPECT_EQ(view().Text(SetupControl::cbx_TestMethod), "STANDARD");
  EXPECT_EQ(view().Value(SetupControl::ConsLoad_spin), 5);
  EXPECT_EQ(view().Value(SetupControl::OverCons_spin), 3);
  EXPECT_GT(widgets.As<TComboBox>("cbx_Lid")->ItemCount(), 0);

  // The grid is bound to the query before the stresses are computed, and its row count must then
  // agree with the query's records.
  view().BindStepGrid(module->Qry_TestStresses);
  const StepTable table = setup->btn_DispStressesClick();
  const int rows = module->Qry_TestStresses.RecordCount();
  EXPECT_GT(rows, 0);
  auto* grid = widgets.As<QTableView>("LoadsGrid");
  EXPECT_EQ(grid->model()->rowCount(), rows);
  int shown = 0;
  // Hidden columns stay in the model, so the visible ones are counted one by one.
  for (int c = 0; c < grid->model()->columnCount(); ++c) shown += grid->isColumnHidden(c) ? 0 : 1;
  EXPECT_EQ(shown, 4);

  // A picture of the page is saved only when this variable names a folder; otherwise the form is
  // not shown.
  if (const char* folder = std::getenv("SARNIX_APP_SHOTS")) {
    form.show();
    widgets.As<QTabWidget>("pgctrl_main")->setCurrentIndex(0);
    form.grab().save(QString::fromStdString(std::string(folder) + "/tests-page-standard.png"));
  }
}

}  // namespace

namespace {

// The start-up on the real widgets: lists, accessory grids, log, caption and Secure Mode.
TEST_F(PageViewsTest, StartUpInSecureModeOnTheBuiltWindow) {
  TempDir dir;
  VirtualClock clock{46000.5};
  ScopedDefaultClock useClock{clock};
  RegisterUnitConversions();
  ResetProgramState();
  UseBaseDisplayUnitChoices();
  TMainFormWidgetView view(widgets);
  int prepared = 0;
  view.OnPrepareTestsPage = [&] { ++prepared; };
  MainFormParts parts{view, {}, {}, {}};
  parts.folders = {[&] { return dir / "config"; }, [&] { return dir / "data"; }, [&] { return dir / "docs"; }};
  parts.programFolder = dir / "program";
  // The administrator login is refused, and the start-up is expected to end in Secure Mode.
  parts.adminLogin = [](const std::string&) { return false; };
  MainFormLifecycle lifecycle(parts);
  lifecycle.FormCreate();

  EXPECT_EQ(view.ControlList("FToolWindows").size(), 32u);
  EXPECT_EQ(view.ControlList("FToolWindows")[1], widgets.Widget("test_tlwn"));
  // A list keeps a place for every member, built or not.
  EXPECT_EQ(view.ControlList("FResultBoxes").size(), 19u);
  EXPECT_EQ(view.ControlList("FResultBoxes")[0], widgets.Widget("ckbx_FF_Slope"));
  EXPECT_EQ(view.ControlList("FLocusBoxes").size(), 9u);
  EXPECT_EQ(widgets.As<TComboBox>("cbx_Trough")->ItemCount(), 2);
  EXPECT_EQ(widgets.As<TComboBox>("cbx_Lid")->ItemIndex(), -1);

  // The folders are read after FormCreate has run, and the installation is set up in them before
  // the data module is constructed.
  SetupInstallation(TSetupFolders{SettingsFolder, SharedFolder, dir / "program/"});
  TData_Module module;
  lifecycle.FormShow(module);
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(form.windowTitle().toStdString(), "Sarnix Vuzi Pro V1.3 Build 23: : Secure Mode");
  // Secure Mode locks the test definition and the save and delete actions, while the sample's
  // identity can still be entered.
  for (const char* name : {"TestTypeGrp", "pnl_Opts", "pnl_TestStress"})
    EXPECT_FALSE(widgets.Widget(name)->isEnabled()) << name;
  for (const char* name : {"savetest_bitem", "deltest_bitem", "deldata_bitem"})
    EXPECT_FALSE(widgets.Action(name)->isEnabled()) << name;
  EXPECT_TRUE(widgets.Widget("SampIDGrp")->isEnabled());
  // The whole text is compared, so an extra line or another order fails as well.
  EXPECT_EQ(widgets.As<QPlainTextEdit>("DebugMemo")->toPlainText().toStdString(),
            "Shared Path: " + SharedFolder + "\nSarnix Vuzi Pro V1.3 Build 23\nSecure Mode");

  if (const char* folder = std::getenv("SARNIX_APP_SHOTS")) {
    form.show();
    widgets.As<QTabWidget>("pgctrl_main")->setCurrentIndex(4);
    form.grab().save(QString::fromStdString(std::string(folder) + "/setup-page-secure.png"));
  }
  // The cursor belongs to the whole program, so it is put back for the tests that follow.
  Screen->SetCursor(crDefault);
}

}  // namespace
