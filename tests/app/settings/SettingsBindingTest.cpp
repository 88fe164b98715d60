#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Clock.h"
#include "ComboBox.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "InstrumentSide.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainWindowFixture.h"
#include "datasets/OpenDataDlg.h"
#include "NumEdit.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "ProgramState.h"
#include "StringGrid.h"
#include "Registry.h"
#include "Screen.h"
#include "ScriptedDialogService.h"
#include "Settings.h"
#include "settings/SettingsBinding.h"
#include "toolwindows/ToolWindowRules.h"
#include "toolwindows/ToolWindowWiring.h"
#include "settings/UnitSelection.h"
#include "Units.h"
#include "VirtualFtdiDriver.h"
#include "WindowPlacement.h"
#include "toolwindows/WindowPlacements.h"

using namespace apptest;

namespace {

// The Tag of the tool window `name`.
int TagOf(const std::string& name) {
  for (int tag = 1; tag <= kToolWindowCount; ++tag)
    if (ToolWindowName(tag) == name) return tag;
  ADD_FAILURE() << name << " is no tool window";
  return 1;
}

std::string Trim(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The real main window on temporary folders and a placement store of its own; a test writes
// the settings file and placements before Start and reads them back after Close.
class SettingsBindingTest : public MainWindowFixture {
protected:
  // Closes the window and reads what it wrote, then forgets it.
  INIinfoRec CloseAndRead() {
    form->close();
    EXPECT_TRUE(form->Closed());
    form.reset();
    module.reset();
    INIinfoRec read;
    ReadSettings(read);
    return read;
  }
  std::string SettingsFile() const { return dir / "config/VTQ/Sarnix Vuzi Pro/Sarnix.INI"; }
  void WriteSettingsFile(const std::string& text) { WriteText(SettingsFile(), text); }
  TRegistry Registry() { return TRegistry(options.registry, [](const std::string&) {}); }
  template <class T>
  T* W(const std::string& name) {
    return form->Widgets().As<T>(name);
  }
  // What the user does: picks an item of a combo.
  void Choose(const std::string& combo, int index) {
    auto* box = W<TComboBox>(combo);
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
};

TEST(UnitEditMask, DigitsFollowTheDisplayMaximumAndDecimalsTheDisplayPlaces) {
  struct Case {
    double maximum;
    int places;
    const char* mask;
  } cases[] = {
      {45, 3, "99.999;1; "},
      {100000, 0, "999999;1; "},
      {9999.99, 2, "99999.99;1; "},  // 0.999999 counts as 1
      {9.5, 1, "9.9;1; "},
      {10, 0, "99;1; "},
  };
  for (const Case& c : cases) {
    UnitTypeRec entry;
    entry.MaxDisplay = c.maximum;
    entry.DisplayPlaces = c.places;
    EXPECT_EQ(UnitEditMask(entry), c.mask) << c.maximum;
  }
}

TEST(UnitEditMask, EditsTakeTheLimitsAndTheMinimumAsDefault) {
  UnitTypeRec entry;
  entry.MinDisplay = 0.5;
  entry.MaxDisplay = 45;
  entry.DisplayPlaces = 3;
  TNumEdit a, b;
  SetNumEditMasks({&a, nullptr, &b}, entry);
  for (TNumEdit* edit : {&a, &b}) {
    EXPECT_EQ(edit->Mask(), "99.999;1; ");
    EXPECT_DOUBLE_EQ(edit->Minimum(), 0.5);
    EXPECT_DOUBLE_EQ(edit->Maximum(), 45);
    EXPECT_DOUBLE_EQ(edit->DefVal(), 0.5);
  }
}

TEST(SpeedConversion, TenthsShowWithOneDecimalAndTypedValuesRoundHalvesToEven) {
  EXPECT_EQ(SpeedText(15), "1.5");
  EXPECT_EQ(SpeedText(10), "1.0");
  EXPECT_EQ(SpeedText(1000), "100.0");
  const std::pair<const char*, int> typed[] = {{"2.25", 22}, {"2.35", 24}, {" 1.5", 15}, {"0.04", 0}, {"junk", 10}, {"", 10}};
  for (const auto& [text, tenths] : typed) EXPECT_EQ(SpeedTenths(text, 10), tenths) << text;
}

TEST(UnitTitles, TextsCarryTheUnitAsDesigned) {
  const UnitTitleTarget cases[] = {
      {"lbl_DistUnit1", UnitTitleKind::Text, 0, ""},
      {"lbl_StressUnit1", UnitTitleKind::SpacedText, 0, ""},
      {"RawDataGrid", UnitTitleKind::Column, 1, ""},
      {"ZuriCurve_Plot", UnitTitleKind::XAxis, 0, "Major Principal Consolidating Stress "},
  };
  const char* expected[] = {"lb/ft²", " lb/ft²", "(lb/ft²)", "Major Principal Consolidating Stress (lb/ft²)"};
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(UnitTitleText(cases[i], "lb/ft²"), expected[i]);
  // Every quantity titles something, and the choosers follow the order of the quantities.
  for (const UnitChooser& chooser : UnitChoosers()) {
    EXPECT_FALSE(UnitTitleTargets(chooser.Quantity).empty());
    EXPECT_EQ(&ChooserOf(chooser.Quantity), &chooser);
    EXPECT_EQ(chooser.Items.size(), UnitChoices(chooser.Quantity).size()) << chooser.Combo;
  }
}

// ---------------------------------------------------------------------------------------------
// Round trips through the window

struct RoundTrip {
  const char* name;
  int colorPrints;
  int advOptions;
  int section, mainPage, subPage;
};

class SettingsRoundTrip : public SettingsBindingTest, public testing::WithParamInterface<RoundTrip> {};

TEST_P(SettingsRoundTrip, WhatIsAppliedAtStartIsWrittenAtClose) {
  const RoundTrip& r = GetParam();
  WriteSettingsFile("[GRAPHS]\nColorPrints=" + std::to_string(r.colorPrints) + "\n[TESTING]\nTorsSpeed=15\nAxialSpeed=25\n" +
                    "AdvOptions=" + std::to_string(r.advOptions) + "\n[LAYOUT]\nSection=" + std::to_string(r.section) +
                    "\nMainPage=" + std::to_string(r.mainPage) + "\nSubPage=" + std::to_string(r.subPage) +
                    "\n[UNITS]\nLanguage=3\n[TEMPLATES]\nSample=My samples\n[LAST_FILE]\nProduct=Flour\n");
  Start();
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(form->Settings().ColorPrintChecked(n), (r.colorPrints & (1 << n)) != 0) << "item " << n;
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(W<QCheckBox>(kAdvancedOptionBoxes[n - 1])->isChecked(), (r.advOptions & (1 << n)) != 0)
        << kAdvancedOptionBoxes[n - 1];
  EXPECT_EQ(W<QWidget>("cbx_TestMethod")->isEnabled(), (r.advOptions & 2) != 0);
  EXPECT_EQ(Trim(W<TNumEdit>("nedt_TSpeed")->Text()), "1.5");
  EXPECT_EQ(Trim(W<TNumEdit>("nedt_ASpeed")->Text()), "2.5");
  EXPECT_EQ(W<QTabWidget>("pgctrl_main")->currentIndex(), r.section);
  EXPECT_EQ(form->Settings().Templates.Sample, "My samples");
  // The open-data dialog starts from the data set chosen last time.
  EXPECT_EQ(LastProduct, "Flour");
  LastBatch = "B-7";  // as a use of the dialog leaves it

  const INIinfoRec read = CloseAndRead();
  EXPECT_EQ(read.ColorPrints, r.colorPrints);
  EXPECT_EQ(read.AdvOptions, r.advOptions);
  EXPECT_EQ(read.TorsSpeed, 15);
  EXPECT_EQ(read.AxialSpeed, 25);
  EXPECT_EQ(read.Section, r.section);
  EXPECT_EQ(read.MainPage, r.mainPage);
  EXPECT_EQ(read.SubPage, r.subPage);
  EXPECT_EQ(read.Language, 3);  // written back as read
  EXPECT_EQ(read.Templates.Sample, "My samples");
  EXPECT_EQ(read.LastFile.Product, "Flour");
  EXPECT_EQ(read.LastFile.Batch, "B-7");
}

INSTANTIATE_TEST_SUITE_P(
    Records, SettingsRoundTrip,
    testing::Values(RoundTrip{"AllItemsAndOptions", 2046, 62, 0, 0, 0}, RoundTrip{"Nothing", 0, 0, 3, 0, 0},
                    RoundTrip{"OneEach", 1 << 3, 1 << 2, 1, 2, 1}, RoundTrip{"LastItemCustomOnly", 1 << 10, 2, 2, 2, 1},
                    RoundTrip{"AnalysisHopperKeepsNoSubPage", 2 | 1024, 32 | 8, 1, 5, 0}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST_F(SettingsBindingTest, ATypedSpeedIsStoredInTenthsRoundedHalfToEven) {
  Start();
  W<TNumEdit>("nedt_TSpeed")->SetText("2.25");
  W<TNumEdit>("nedt_ASpeed")->SetText("12.5");
  const INIinfoRec read = CloseAndRead();
  EXPECT_EQ(read.TorsSpeed, 22);
  EXPECT_EQ(read.AxialSpeed, 125);
}

TEST_F(SettingsBindingTest, AComPortTheMachineLacksSelectsNoneAndConnectsNothing) {
  WriteSettingsFile("[COMM]\nPortNum=7\n");
  Start();
  EXPECT_EQ(W<TComboBox>("COMportCb")->ItemIndex(), 0);
  EXPECT_EQ(W<TComboBox>("COMportCb")->Text(), "None");
  EXPECT_FALSE(form->Instrument()->Link().Connected());
  EXPECT_NE(Log().find("COM7"), std::string::npos);
  EXPECT_EQ(CloseAndRead().PortNum, 0);
}

TEST_F(SettingsBindingTest, ADamagedSettingsFileStartsOnDefaultsWithLogLines) {
  WriteSettingsFile("[UNITS]\nStress=9\nTime=minutes\n[LAYOUT]\nSection=77\n\x01\x02 garbage\n");
  Start();
  EXPECT_EQ(W<TComboBox>("cbx_StressUnits")->ItemIndex(), 0);
  EXPECT_EQ(W<TComboBox>("cbx_TimeUnits")->ItemIndex(), 0);
  EXPECT_EQ(W<QTabWidget>("pgctrl_main")->currentIndex(), 0);
  EXPECT_NE(Log().find("UNITS/Stress"), std::string::npos) << Log();
  EXPECT_NE(Log().find("LAYOUT/Section"), std::string::npos);
  EXPECT_TRUE(dialogs.Questions().empty());
}

TEST_F(SettingsBindingTest, ASettingsFileThatCannotBeWrittenIsLoggedAndTheCloseGoesOn) {
  Start();
  std::filesystem::remove(SettingsFile());
  std::filesystem::create_directory(SettingsFile());  // a folder where the file should be
  form->close();
  EXPECT_TRUE(form->Closed());
  EXPECT_NE(Log().find("The settings were not saved"), std::string::npos);
}

// While the settings file cannot be written every input tries again: the failure is logged
// once, again when its cause changes, and again when it fails after a write that succeeded.
TEST_F(SettingsBindingTest, ASettingsFileThatCannotBeWrittenIsLoggedOncePerCause) {
  Start();
  const auto logged = [&] {
    std::vector<std::string> lines;
    std::istringstream log(Log());
    for (std::string line; std::getline(log, line);)
      if (line.find("The settings were not saved") != std::string::npos) lines.push_back(line);
    return lines;
  };
  QCheckBox* box = W<QCheckBox>(kAdvancedOptionBoxes[2]);
  const auto inputs = [&](int n) {
    for (int i = 0; i < n; ++i) box->click();
  };
  const std::string file = SettingsFile();
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);  // a folder where the file should be
  inputs(5);
  ASSERT_EQ(logged().size(), 1u) << Log();
  std::filesystem::remove(file);
  std::filesystem::create_symlink("no-such-folder/Sarnix.INI", file);  // a link to a folder that is not there
  inputs(5);
  ASSERT_EQ(logged().size(), 2u) << Log();
  EXPECT_NE(logged()[0], logged()[1]);
  std::filesystem::remove(file);
  inputs(1);  // written
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  std::filesystem::remove(file);
  std::filesystem::create_symlink("no-such-folder/Sarnix.INI", file);
  inputs(4);
  ASSERT_EQ(logged().size(), 3u) << Log();
  EXPECT_EQ(logged()[2], logged()[1]);
}

TEST_F(SettingsBindingTest, APlacementStoreThatCannotBeWrittenStillLeavesTheSettingsFile) {
  Start();
  W<QCheckBox>("ckbx_ShowFInd")->setChecked(true);
  std::filesystem::remove(dir / "user.reg");
  std::filesystem::create_directory(dir / "user.reg");  // a folder where the store should be
  form->move(form->pos() + QPoint(30, 20));  // the user's: a placement to store
  form->close();
  EXPECT_NE(Log().find("The window placements were not saved"), std::string::npos) << Log();
  form.reset();
  module.reset();
  INIinfoRec read;
  ReadSettings(read);
  EXPECT_EQ(read.AdvOptions, 1 << 3);
}

// ---------------------------------------------------------------------------------------------
// Units

TEST_F(SettingsBindingTest, StoredUnitsTakeEffectWithoutAQuestion) {
  WriteSettingsFile("[UNITS]\nStress=3\nDistance=4\nWeight=2\n");
  Start();
  EXPECT_TRUE(dialogs.Questions().empty());
  EXPECT_EQ(W<TComboBox>("cbx_StressUnits")->Text(), "pounds/foot² (lb/ft²)");
  EXPECT_TRUE(W<QWidget>("img_Stress")->isHidden());
  EXPECT_EQ(StressUnitIndex, 3);
  EXPECT_EQ(StressUnitType, StressLbFt2);
  EXPECT_EQ(UnitTypes[utSetupStress].Caption, "lb/ft²");
  EXPECT_EQ(W<QLabel>("lbl_DistUnit1")->text().toStdString(), "in");
  EXPECT_EQ(W<QLabel>("lbl_WeightUnit")->text().toStdString(), "lb");
  // The stress edits carry the stress unit's mask (the test set-up narrows the limits to the
  // trough's).
  EXPECT_EQ(W<TNumEdit>("nedt_MaxStress")->Mask(), UnitEditMask(UnitTypes[utSetupStress]));
}

TEST_F(SettingsBindingTest, TheResultPagesCarryTheUnitsInEffect) {
  WriteSettingsFile("[UNITS]\nStress=3\nDensity=2\n");
  Start();
  const auto title = [this](const char* grid, int column) -> std::string {
    if (auto* strings = W<TStringGrid>(grid)) return strings->Cells(column, 0);
    auto* view = W<QTableView>(grid);
    if (!view || !view->model()) return "no grid " + std::string(grid);
    return view->model()->headerData(column, Qt::Horizontal).toString().toStdString();
  };
  EXPECT_EQ(title("S1DataGrid", 0), "(lb/ft²)");
  EXPECT_EQ(title("S1DataGrid", 4), "(lb/ft³)");
  EXPECT_EQ(title("FL1ResGrid", 1), "") << "the slope has no unit";
  EXPECT_EQ(title("FL1ResGrid", 2), "(lb/ft²)");
  auto* plot = W<TxXYPlot>("StressData_Plot");
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->XAxis(0)->Title(), "Normal Stress (lb/ft²)");
  EXPECT_EQ(plot->YAxis(0)->Title(), "Shear Stress (lb/ft²)");
  EXPECT_EQ(W<TxXYPlot>("Density_Plot")->YAxis(0)->Title(), "Bulk Density (lb/ft³)");
  // The plots over a stress (empty until a data set is shown) name it in the unit in force too.
  for (const char* over : {"FrictAngle_Plot", "Density_Plot", "FrictComp_Plot", "DensComp_Plot"})
    EXPECT_TRUE(W<TxXYPlot>(over)->XAxis(0)->Title().ends_with("Stress (lb/ft²)")) << over << ": "
                                                                                  << W<TxXYPlot>(over)->XAxis(0)->Title();
  for (const char* edit : {"nedt_PFMinInt1", "nedt_ZuriIndex2", "nedt_MaxStress"})
    EXPECT_EQ(W<TNumEdit>(edit)->Mask(), UnitEditMask(UnitTypes[utSetupStress])) << edit;
}

TEST_F(SettingsBindingTest, DecliningTheRestartShowsTheIconKeepsTheUnitAndSavesTheChoice) {
  Start();
  dialogs.AnswerMessage(mrNo);
  Choose("cbx_StressUnits", 1);  // pascals
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.LastQuestion().text, kUnitRestartQuestion);
  EXPECT_EQ(dialogs.LastQuestion().type, mtConfirmation);
  QWidget* icon = W<QWidget>("img_Stress");
  EXPECT_FALSE(icon->isHidden());
  EXPECT_EQ(icon->toolTip().toStdString(), kUnitRestartHint);
  EXPECT_EQ(StressUnitIndex, 0);
  EXPECT_EQ(StressUnitType, StressKPa);
  EXPECT_EQ(UnitTypes[utSetupStress].Caption, "kPa");
  EXPECT_EQ(CloseAndRead().Stress, 1);
}

TEST_F(SettingsBindingTest, ChoosingTheUnitInEffectAgainHidesTheIconWithoutAQuestion) {
  Start();
  dialogs.AnswerMessage(mrNo);
  Choose("cbx_TempUnits", 1);
  EXPECT_FALSE(W<QWidget>("img_Temp")->isHidden());
  Choose("cbx_TempUnits", 0);
  EXPECT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_TRUE(W<QWidget>("img_Temp")->isHidden());
  EXPECT_EQ(CloseAndRead().Temptr, 0);
}

TEST_F(SettingsBindingTest, AcceptingTheRestartClosesTheWindowAndTheNextStartUsesTheNewUnit) {
  Start();
  dialogs.AnswerMessage(mrYes);
  Choose("cbx_DistUnits", 1);  // centimetres
  EXPECT_TRUE(form->Closed());
  form.reset();
  module.reset();
  ResetProgramState();
  Start();
  EXPECT_EQ(DistanceUnitIndex, 1);
  EXPECT_EQ(W<QLabel>("lbl_DistUnit1")->text().toStdString(), "cm");
}

// ---------------------------------------------------------------------------------------------
// Window placements

// The program's own layout is no placement of the user's: a close after a start that found none
// stores none, neither the panes at their default places nor the main window.
TEST_F(SettingsBindingTest, WithoutPlacementsEveryToolWindowTakesItsDefaultPlaceAndNoneIsWrittenAtClose) {
  Start();
  QCoreApplication::processEvents();  // the panes settle in their docks
  auto* test = dynamic_cast<TDkToolWindow*>(W<QWidget>("test_tlwn"));
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->DockRow(), 1);
  EXPECT_EQ(test->CurrentDock()->Tag, DefaultDockNumber("test_tlwn"));
  // Its row stands beside the sample window's, not below it, at the designed sizes.
  auto* sample = dynamic_cast<TDkToolWindow*>(W<QWidget>("sample_tlwn"));
  EXPECT_GE(test->x(), sample->x() + sample->width());
  EXPECT_EQ(test->y(), sample->y());
  // The designed width, or wider where its controls need more (its toolbar shows all its items).
  const int frame = sample->width() - sample->ClientAreaWidth();
  EXPECT_EQ(sample->width(),
            std::max(DefaultToolWindowLayout[0].Width, sample->Client()->layout()->minimumSize().width() + frame));
  // The designed height, or where the page is shorter, down to the time estimate along the
  // page's foot: the pane ends there, its controls giving way.
  const int designed = DefaultToolWindowLayout[1].Height;
  if (test->height() != designed) {
    EXPECT_LT(test->height(), designed);
    QWidget* page = W<QWidget>("tbsht_Tests");
    EXPECT_EQ(test->mapTo(page, QPoint(0, test->height())).y(), W<QWidget>("running_stat")->mapTo(page, QPoint(0, 0)).y());
  }
  form->close();
  form.reset();
  TRegistry registry = Registry();
  for (int tag = 1; tag <= kToolWindowCount + 1; ++tag) {
    const std::string name = tag <= kToolWindowCount ? ToolWindowName(tag) : kMainWindowName;
    ToolWindowPlacement p;
    ReadWindowPlacement(name, p, registry);
    EXPECT_EQ(p.Found, 0) << name;
  }
}

// A floating pane is stored with dock 0 and its frame's left and top edge, and floats there
// again at the next start, at its size; one docked in another row keeps that row.
TEST_F(SettingsBindingTest, TheMainWindowAndAFloatingToolWindowComeBackWhereTheyWere) {
  Start();
  form->move(120, 40);
  form->resize(1100, 800);
  auto* stress = dynamic_cast<TDkToolWindow*>(W<QWidget>("S1Res_tlwn"));
  auto* data = dynamic_cast<TDkToolWindow*>(W<QWidget>("S1Data_tlwn"));
  ASSERT_TRUE(stress && data);
  data->SetDockRow(2);
  stress->SetFloatingPosition(TPoint{310, 170});
  stress->MakeFloating(true);
  ASSERT_TRUE(stress->Floating());
  const QSize size = stress->size();
  form->close();
  form.reset();
  module.reset();

  ToolWindowPlacement written;
  TRegistry registry = Registry();
  ReadWindowPlacement("S1Res_tlwn", written, registry);
  EXPECT_EQ(written.DockNumber, 0);
  EXPECT_EQ(written.RowOrLeft, 310);
  EXPECT_EQ(written.PosOrTop, 170);

  Start();
  EXPECT_EQ(form->x(), 120);
  EXPECT_EQ(form->y(), 40);
  EXPECT_EQ(form->width(), 1100);
  EXPECT_EQ(form->height(), 800);
  stress = dynamic_cast<TDkToolWindow*>(W<QWidget>("S1Res_tlwn"));
  ASSERT_TRUE(stress->Floating());
  EXPECT_EQ(stress->FloatingPosition().X, 310);
  EXPECT_EQ(stress->FloatingPosition().Y, 170);
  EXPECT_EQ(stress->size(), size);
  data = dynamic_cast<TDkToolWindow*>(W<QWidget>("S1Data_tlwn"));
  EXPECT_EQ(data->CurrentDock()->Tag, DefaultDockNumber("S1Data_tlwn"));
  EXPECT_EQ(data->DockRow(), 2);
}

TEST_F(SettingsBindingTest, APlacementIsWrittenBackByteForByte) {
  // A first run writes every placement; what a second run reads it writes again unchanged.
  Start();
  form->move(200, 100);
  form->close();
  form.reset();
  module.reset();
  TRegistry registry = Registry();
  std::vector<std::array<std::uint8_t, kPlacementSize>> first;
  for (int tag = 1; tag <= kToolWindowCount + 1; ++tag) {
    ToolWindowPlacement p;
    ReadWindowPlacement(tag <= kToolWindowCount ? ToolWindowName(tag) : kMainWindowName, p, registry);
    p.Found = 0;  // written 0, set by the reader
    first.push_back(PlacementToBytes(p));
  }
  Start();
  form->close();
  form.reset();
  for (int tag = 1; tag <= kToolWindowCount + 1; ++tag) {
    const std::string name = tag <= kToolWindowCount ? ToolWindowName(tag) : kMainWindowName;
    ToolWindowPlacement p;
    ReadWindowPlacement(name, p, registry);
    p.Found = 0;
    EXPECT_EQ(PlacementToBytes(p), first[static_cast<std::size_t>(tag - 1)]) << name;
    EXPECT_EQ(p.Reserved, (std::array<std::uint8_t, 2>{0, 0}));
  }
}

// The store holds the windows the user placed: those it lacks take the place the program gives
// them (every tool window its default place, also one a hand-written row put elsewhere before), the
// others their own, the main window included.
TEST_F(SettingsBindingTest, MissingPlacementsTakeTheirDefaultPlaceAndTheStoredOnesTheirOwn) {
  Start();
  form->move(300, 200);
  form->close();
  form.reset();
  module.reset();
  TRegistry registry = Registry();
  ToolWindowPlacement main;
  ReadWindowPlacement(kMainWindowName, main, registry);
  ASSERT_EQ(main.Found, 1) << "the user's move of the main window";
  // A hand-moved window; the test window's placement is not stored.
  ToolWindowPlacement sample;
  sample.DockNumber = DefaultDockNumber("sample_tlwn");
  sample.RowOrLeft = 3;
  sample.Width = DefaultToolWindowLayout[0].Width;
  sample.Height = DefaultToolWindowLayout[0].Height;
  sample.Visible = 1;
  WriteWindowPlacement("sample_tlwn", sample, registry);
  ToolWindowPlacement test;
  ReadWindowPlacement("test_tlwn", test, registry);
  ASSERT_EQ(test.Found, 0);

  Start();
  auto* window = dynamic_cast<TDkToolWindow*>(W<QWidget>("sample_tlwn"));
  EXPECT_EQ(window->DockRow(), 3);
  auto* other = dynamic_cast<TDkToolWindow*>(W<QWidget>("test_tlwn"));
  ASSERT_NE(other->CurrentDock(), nullptr);
  EXPECT_EQ(other->CurrentDock()->Tag, DefaultDockNumber("test_tlwn"));
  EXPECT_EQ(other->DockRow(), DefaultToolWindowLayout[1].DockRow);
  EXPECT_EQ(form->pos(), QPoint(300, 200));
}

TEST_F(SettingsBindingTest, DamagedPlacementValuesTakeTheirDefaultsWithALogLine) {
  Start();
  form->move(150, 60);
  form->close();
  form.reset();
  module.reset();
  TRegistry registry = Registry();
  struct Damage {
    const char* window;
    std::int32_t ToolWindowPlacement::*field;
    std::int32_t value;
    const char* logged;
  } damages[] = {
      {"sample_tlwn", &ToolWindowPlacement::DockNumber, -1, "dock -1"},
      {"test_tlwn", &ToolWindowPlacement::DockNumber, 99, "dock 99"},
      {"S1Res_tlwn", &ToolWindowPlacement::Width, -5, "width -5"},
      {"S1Data_tlwn", &ToolWindowPlacement::RowOrLeft, 1000000, "row 1000000"},
      {kMainWindowName, &ToolWindowPlacement::Height, 0, "height 0"},
  };
  for (const Damage& d : damages) {
    ToolWindowPlacement p;
    ReadWindowPlacement(d.window, p, registry);
    if (!p.Found) {
      // A tool window the user never placed: stored at its default place first.
      const ToolWindowLayoutRow& row = DefaultToolWindowLayout[static_cast<std::size_t>(TagOf(d.window) - 1)];
      p.DockNumber = DefaultDockNumber(d.window);
      p.RowOrLeft = row.DockRow;
      p.PosOrTop = row.DockPos;
      p.Width = row.Width;
      p.Height = row.Height;
      p.Visible = 1;
    }
    p.*d.field = d.value;
    WriteWindowPlacement(d.window, p, registry);
  }
  Start();
  for (const Damage& d : damages) EXPECT_NE(Log().find(d.logged), std::string::npos) << d.logged;
  for (const char* name : {"sample_tlwn", "test_tlwn"}) {
    auto* window = dynamic_cast<TDkToolWindow*>(W<QWidget>(name));
    ASSERT_NE(window->CurrentDock(), nullptr);
    EXPECT_EQ(window->CurrentDock()->Tag, DefaultDockNumber(name));
  }
  EXPECT_EQ(dynamic_cast<TDkToolWindow*>(W<QWidget>("S1Data_tlwn"))->DockRow(), DefaultToolWindowLayout[6].DockRow);
  EXPECT_GT(form->height(), 100);
  EXPECT_EQ(form->x(), 150);  // the values that were sound still apply
}

TEST_F(SettingsBindingTest, DefaultPositionsWithoutRawDataHidesTheRawDataWindowsAndChecksTheirBoxes) {
  Start();
  ToolWindowRules& rules = form->ToolWindows().Rules();
  rules.EnablePaneBoxes(false, {PaneBoxName(3), PaneBoxName(4)});
  IToolWindowView& view = form->ToolWindows().View();
  view.SetVisible("sample_tlwn", false);
  view.SetVisible(ToolWindowName(30), false);
  form->Settings().Placements().DockDefBtnClick();
  EXPECT_FALSE(view.Visible("R1Graph_tlwn"));
  EXPECT_FALSE(view.Visible("R1Data_tlwn"));
  EXPECT_TRUE(view.Checked(PaneBoxName(3)));
  EXPECT_TRUE(view.Checked(PaneBoxName(4)));
  for (int tag : {1, 2, 30, 31, 32}) EXPECT_TRUE(view.Visible(ToolWindowName(tag))) << ToolWindowName(tag);
}

}  // namespace
