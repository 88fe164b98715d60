#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "pages/AnalysisPages.h"
#include "AnalysisSetup.h"
#include "AppTestSupport.h"
#include "Clock.h"
#include "ComboBox.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "FileUtils.h"
#include "FlowFunctionFixture.h"
#include "Format.h"
#include "window/MainForm.h"
#include "window/MainWindowFixture.h"
#include "widgets/MainFormWidgets.h"
#include "plots/PlotAdapters.h"
#include "PlotAxis.h"
#include "plots/PlotCommands.h"
#include "plots/PlotCommandsWidgetView.h"
#include "plots/PlotCommandsWiring.h"
#include "PlotComponent.h"
#include "PlotLabel.h"
#include "PlotXYChannel.h"
#include "PrintDevice.h"
#include "QtGraphics.h"
#include "ProgramState.h"
#include "RecordingPrintDevice.h"
#include "Screen.h"
#include "ScriptedDialogService.h"
#include "Units.h"
#include "VirtualFtdiDriver.h"

using namespace apptest;

namespace {

// The real main window on temporary folders, with its plot commands as the operator reaches
// them: the items of the plots' toolbars.
class PlotCommandsWiringTest : public MainWindowFixture {
protected:
  void TearDown() override {
    Stop();
    MainWindowFixture::TearDown();
  }
  // Closes the window as the operator does, then lets it go.
  void Stop() {
    if (form) form->close();
    form.reset();
    module.reset();
  }
  QAction* Item(const std::string& name) const {
    QAction* item = form->Widgets().Action(name);
    EXPECT_NE(item, nullptr) << name;
    return item;
  }
  TxXYPlot& Plot(int tag) const { return *Graphs[tag].Plot; }
};

TEST_F(PlotCommandsWiringTest, EveryPlotHasItsFourCommandsAndPrintHandlers) {
  Start();
  ASSERT_NE(form->Plots(), nullptr);
  for (int tag = 1; tag <= 10; ++tag) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(Item(Format("btn_EditGraph%d", {tag}))->text().toStdString(), "Properties");
    EXPECT_EQ(Item(Format("btn_SaveGraph%d", {tag}))->text().toStdString(), "Save To File");
    EXPECT_EQ(Item(Format("plt%ddef_bitem", {tag}))->text().toStdString(), "Default Plot Settings");
    QAction* color = Item(Format("PrntColor%d_bitem", {tag}));
    EXPECT_EQ(color->text().toStdString(), "Color Printing");
    EXPECT_TRUE(color->isCheckable());
    EXPECT_TRUE(Plot(tag).OnBeforePrint != nullptr);
    EXPECT_TRUE(Plot(tag).OnAfterPrint != nullptr);
    // The first show wrote each plot's design.
    EXPECT_TRUE(FileExists(TPlotCommands::DefaultFileName(SettingsFolder, tag)));
  }
}

TEST_F(PlotCommandsWiringTest, APlotsLooksComeBackAtTheNextStartAndItsDefaultItemResetsThem) {
  Start();
  const TColor design = Plot(5).Channel(0)->Color();
  Plot(5).Channel(0)->SetColor(0x123456);
  Plot(5).Channel(0)->SetTraceLineWidth(4);
  Stop();
  EXPECT_TRUE(FileExists(TPlotCommands::UserFileName(SettingsFolder, 5)));

  ResetProgramState();
  UseBaseDisplayUnitChoices();
  Start();
  EXPECT_EQ(Plot(5).Channel(0)->Color(), 0x123456);
  EXPECT_EQ(Plot(5).Channel(0)->TraceLineWidth(), 4);
  Item("plt5def_bitem")->trigger();
  EXPECT_EQ(Plot(5).Channel(0)->Color(), design);
  EXPECT_NE(Plot(5).Channel(0)->TraceLineWidth(), 4);
}

// The default files hold the lines as designed, whatever the window did to the companions
// before they were written and whichever drawing of the flow-function lines is chosen:
// Default Plot Settings keeps the flow-function lines drawn.
TEST_F(PlotCommandsWiringTest, DefaultPlotSettingsKeepTheFlowFunctionLines) {
  Start();
  // A drawing had hidden every line channel before the files were written at this start.
  for (int c = 7; c <= 10; ++c) Plot(3).Channel(c)->SetTraceVisible(false);
  form->Plots()->Commands().LoadPlotFilesAtStart();
  const struct {
    bool overPoints;
    int drawing[2];  // the channels that draw the flow function and the time flow function
  } cases[] = {{true, {8, 10}}, {false, {7, 9}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overPoints ? "over all points" : "between points");
    form->Widgets().As<QAbstractButton>("rbtn_overpts1")->setChecked(c.overPoints);
    form->Widgets().As<QAbstractButton>("rbtn_btnpts1")->setChecked(!c.overPoints);
    Item("plt3def_bitem")->trigger();
    for (int channel : c.drawing) EXPECT_TRUE(Plot(3).Channel(channel)->TraceVisible()) << channel;
  }
  // The stress plot's locus lines too.
  Plot(2).Channel(1)->SetTraceVisible(false);
  Item("plt2def_bitem")->trigger();
  EXPECT_TRUE(Plot(2).Channel(1)->TraceVisible());
}

// Default Plot Settings gives a plot back its looks, not what the window's controls decide:
// the raw-data plot's second Y axis and its line show while their box is ticked, and the axes
// keep the quantities chosen and the units in force (lb/ft² from the settings).
TEST_F(PlotCommandsWiringTest, DefaultPlotSettingsKeepWhatTheWindowsControlsShow) {
  WriteText(dir / "config/VTQ/Sarnix Vuzi Pro/Sarnix.INI", "[UNITS]\nStress=3\n");
  Start();
  auto* second = form->Widgets().As<QAbstractButton>("yaxis2_ckbx");
  ASSERT_NE(second, nullptr);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "second Y axis ticked" : "second Y axis not ticked");
    if (second->isChecked() != on) second->click();
    ASSERT_EQ(Plot(1).YAxis(1)->Visible(), on);
    Item("plt1def_bitem")->trigger();
    EXPECT_EQ(Plot(1).YAxis(1)->Visible(), on);
    EXPECT_EQ(Plot(1).Channel(1)->Visible(), on);
  }
  // The raw-data plot's first Y axis shows the torque when the operator chooses it.
  auto* y1 = form->Widgets().As<TComboBox>("YaxisCb1");
  ASSERT_NE(y1, nullptr);
  int torque = -1;
  for (int i = 0; i < y1->count(); ++i)
    if (y1->itemText(i).startsWith("Torque")) torque = i;
  ASSERT_GE(torque, 0);
  y1->setCurrentIndex(torque);
  emit y1->activated(torque);
  const struct {
    int tag;
    bool xAxis;
    std::string title;
  } titles[] = {{1, false, "Torque (mN·m)"},
                {2, true, "Normal Stress (lb/ft²)"},
                {2, false, "Shear Stress (lb/ft²)"}};
  for (const auto& t : titles) {
    SCOPED_TRACE(t.title);
    // The rebuild makes the plot's objects anew: each is looked up again.
    const auto title = [&] { return t.xAxis ? Plot(t.tag).XAxis(0)->Title() : Plot(t.tag).YAxis(0)->Title(); };
    ASSERT_EQ(title(), t.title);
    Item(Format("plt%ddef_bitem", {t.tag}))->trigger();
    EXPECT_EQ(title(), t.title);
  }
}

// The flow function graph's title names the quantity its Y axis shows, before and after
// Default Plot Settings, for each quantity the window offers.
TEST_F(PlotCommandsWiringTest, TheFlowFunctionGraphsTitleFollowsItsYQuantityAfterDefaultPlotSettings) {
  Start();
  const int id = AddFlowFunctionDataSet(module->SX_Connect);
  ASSERT_TRUE(form->Analysis()->OpenDataSet(id));
  auto* quantity = form->Widgets().As<TComboBox>("cbx_Zuri_Y");
  ASSERT_NE(quantity, nullptr);
  ASSERT_EQ(quantity->count(), 2);
  const struct {
    int item;
    std::string title, yAxis;
  } cases[] = {{1, "Normalized Vuzi Function Graph", "Potential Arching Diameter"},
               {0, "Vuzi Function Graph", "Unconfined Failure Strength"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    quantity->SetItemIndex(c.item);
    quantity->OnChange();
    // The rebuild makes the plot's objects anew: each is looked up again.
    const auto title = [&] { return Plot(3).Label(0)->Caption(); };
    const auto yAxis = [&] { return Plot(3).YAxis(0)->Title(); };
    ASSERT_EQ(title(), c.title);
    ASSERT_EQ(yAxis().rfind(c.yAxis, 0), 0u) << yAxis();
    Item("plt3def_bitem")->trigger();
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(yAxis().rfind(c.yAxis, 0), 0u) << yAxis();
  }
}

TEST_F(PlotCommandsWiringTest, ALocusLineHiddenThroughItsCompanionStaysHiddenAfterARestart) {
  Start();
  // The stress plot draws locus 1's line through companion channel 1, not through master 0.
  ASSERT_TRUE(Plot(2).Channel(1)->TraceVisible());
  // The user's input begins (a key on the plot), then the line is hidden: a change of theirs,
  // not of the start's.
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(type, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(&Plot(2), &key);
  }
  Plot(2).Channel(1)->SetTraceVisible(false);
  Stop();

  ResetProgramState();
  UseBaseDisplayUnitChoices();
  Start();
  EXPECT_FALSE(Plot(2).Channel(1)->TraceVisible());
  EXPECT_TRUE(Plot(2).Channel(8)->TraceVisible());  // locus 2 keeps its line
}

TEST_F(PlotCommandsWiringTest, PropertiesOpensTheOptionsOnTheListedLinesAndCompanionsFollowOnCancel) {
  Start();
  std::vector<int> shownLines;
  form->Plots()->Commands().ShowOptions = [&](TxXYPlot& plot, const std::vector<int>& lines, bool&) {
    shownLines = lines;
    // The master of the first locus changes colour, then the operator cancels.
    plot.Channel(0)->SetColor(0x00FF00);
    plot.Channel(56)->SetColor(0xFF0000);
    return false;
  };
  Item("btn_EditGraph2")->trigger();
  EXPECT_EQ(shownLines, (std::vector<int>{0, 7, 14, 21, 28, 35, 42, 49, 56}));
  for (int companion = 1; companion <= 6; ++companion) EXPECT_EQ(Plot(2).Channel(companion)->Color(), 0x00FF00) << companion;
  // The steady-state label of the page takes the line's colour (blue in the high byte).
  auto* label = form->Widgets().As<QLabel>("lbl_SteadyState");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
}

// WCAG contrast of two colours, 1 (same) to 21 (black on white).
double ContrastOf(const QColor& a, const QColor& b) {
  auto lum = [](const QColor& c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(PlotCommandsWiringTest, ALabelColouredLikeItsLineStaysReadableOnItsPane) {
  Start();
  auto* label = form->Widgets().As<QLabel>("lbl_SteadyState");
  ASSERT_NE(label, nullptr);
  const QColor ground = label->palette().color(label->backgroundRole());
  struct Case {
    TColor line;
    bool keptAsItIs;
  };
  // Near white, the default grey of the line, yellow and aqua would vanish on the pane; blue reads.
  for (const Case c : {Case{0xF0F0F0, false}, Case{0xC0C0C0, false}, Case{0x00FFFF, false}, Case{0xFFFF00, false},
                       Case{0xFF0000, true}}) {
    SCOPED_TRACE(c.line);
    form->Plots()->Commands().ShowOptions = [&](TxXYPlot& plot, const std::vector<int>&, bool&) {
      plot.Channel(56)->SetColor(c.line);
      return true;
    };
    Item("btn_EditGraph2")->trigger();
    const QColor shown = label->palette().color(QPalette::WindowText);
    EXPECT_GE(ContrastOf(shown, ground), 4.5) << shown.name().toStdString();
    const QColor line = ToQColor(c.line);
    if (c.keptAsItIs) { EXPECT_EQ(shown, line); }
    // Darkened, not recoloured: the strongest channel of the line stays the strongest.
    if (line.red() > line.blue()) { EXPECT_GE(shown.red(), shown.blue()); }
    if (line.blue() > line.red()) { EXPECT_GE(shown.blue(), shown.red()); }
  }
}

TEST_F(PlotCommandsWiringTest, ABlackAndWhitePrintOfPlot9RestoresItWhateverItem8Says) {
  TRecordingPrintDevice device;
  Start();
  Plot(9).PlatformPrinter = &device;
  Plot(9).PrintShowDialog = false;  // the print dialog is the library's, not under test
  for (const bool item8 : {false, true}) {
    SCOPED_TRACE(item8);
    Item("PrntColor8_bitem")->setChecked(item8);
    Item("PrntColor9_bitem")->setChecked(false);
    TxXYPlot& plot = Plot(9);
    const TColor background = plot.BackGroundColor();
    const TColor line = plot.Channel(0)->Color();
    TColor printedLine = -1;
    const auto handler = plot.OnBeforePrint;
    plot.OnBeforePrint = [&](TxPlotComponent* sender) {
      handler(sender);
      printedLine = plot.Channel(0)->Color();
    };
    plot.PrintPlot();
    plot.OnBeforePrint = handler;
    EXPECT_EQ(printedLine, 0);  // printed black
    EXPECT_EQ(plot.BackGroundColor(), background);
    EXPECT_EQ(plot.Channel(0)->Color(), line);
    EXPECT_FALSE(plot.LabelByName("File Names")->Visible());
  }
  // A colour print leaves the lines their colours.
  Item("PrntColor9_bitem")->trigger();
  EXPECT_TRUE(Item("PrntColor9_bitem")->isChecked());
  TColor printedLine = -1;
  const auto handler = Plot(9).OnBeforePrint;
  Plot(9).OnBeforePrint = [&](TxPlotComponent* sender) {
    handler(sender);
    printedLine = Plot(9).Channel(0)->Color();
  };
  Plot(9).PrintPlot();
  EXPECT_EQ(printedLine, Plot(9).Channel(0)->Color());
  EXPECT_EQ(std::count(device.Log.begin(), device.Log.end(), "EndDoc"), 3);  // every print reached the device
  Stop();
}

TEST_F(PlotCommandsWiringTest, TheViewReadsTheWindowsChoicesAndTheStoredDataSets) {
  Start();
  const int id = AddFlowFunctionDataSet(module->SX_Connect);
  TPlotCommandsWidgetView& view = form->Plots()->View();
  MainFormWidgets& w = form->Widgets();
  w.As<QRadioButton>("rbtn_overpts2")->setChecked(true);
  EXPECT_TRUE(view.OverPointsChecked(2));

  // Two comparison slots hold the data set; the operator unticks the first.
  ASSERT_TRUE(form->Analysis()->CompareDataSet(1, id));
  ASSERT_TRUE(form->Analysis()->CompareDataSet(2, id));
  auto* list = w.As<QListWidget>("lvw_plotlist");
  ASSERT_NE(list, nullptr);
  list->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(view.PlotListChecked(0));
  EXPECT_TRUE(view.PlotListChecked(1));
  EXPECT_FALSE(view.PlotListChecked(50));

  std::string product, batch, sample;
  ASSERT_TRUE(view.SampleIdentity(id, product, batch, sample));
  EXPECT_EQ(product + "/" + batch + "/" + sample, "Fixture/B1/S1");
  EXPECT_FALSE(view.SampleIdentity(id + 100, product, batch, sample));
  // The comparison header holds only the checked slot.
  const std::string header = form->Plots()->Commands().ComparisonHeader();
  EXPECT_EQ(header.find("Data Set #1"), std::string::npos) << header;
  EXPECT_NE(header.find("Data Set #2: Fixture / B1 / S1"), std::string::npos) << header;
}

TEST_F(PlotCommandsWiringTest, TheAnalysisScalesThroughTheTablesAutoScaleFlag) {
  Start();
  XYAnalysisPlot analysis(Plot(4));
  Graphs[4].AutoScale = false;
  EXPECT_FALSE(analysis.AutoScaleSet());
  Graphs[4].AutoScale = true;
  EXPECT_TRUE(analysis.AutoScaleSet());
  // No data: the range -1..1 widened, from zero 0..1.
  Plot(4).ClearAllData();
  analysis.AutoScale(true);
  EXPECT_DOUBLE_EQ(Plot(4).XAxis(0)->Min(), 0);
  EXPECT_DOUBLE_EQ(Plot(4).XAxis(0)->Span(), 1.1);
  // A plot outside the table always scales.
  TxXYPlot loose(nullptr);
  EXPECT_TRUE(XYAnalysisPlot(loose).AutoScaleSet());
}

}  // namespace
