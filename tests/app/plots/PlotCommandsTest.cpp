// The plot commands: companion channels after the options dialog, the default settings,
// auto-scaling, black-and-white printing on the recording print device, the saved image and
// the header lines.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "EdgeAlign.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "plots/PlotCommands.h"
#include "PlotDataView.h"
#include "PlotFixtures.h"
#include "PlotLegend.h"
#include "PlotLimit.h"
#include "PlotObjectKinds.h"
#include "ProgramState.h"
#include "RecordingPrintDevice.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"
#include "widgets/PlotDesigns.h"

namespace {

using apptest::BuildFixturePlot;
using apptest::FixtureColor;

class FakePlotView : public IPlotCommandsView {
public:
  bool OverPointsChecked(int which) const override { return overPoints.count(which) != 0; }
  bool ColorPrintChecked(int tag) const override { return colorPrint.count(tag) != 0; }
  void SetPageLabelColor(const std::string& name, TColor color) override { labelColors[name] = color; }
  bool PlotListChecked(int index) const override { return checkedSlots.count(index) != 0; }
  bool SampleIdentity(int id, std::string& product, std::string& batch, std::string& sample) override {
    const auto it = samples.find(id);
    if (it == samples.end()) return false;
    product = it->second[0];
    batch = it->second[1];
    sample = it->second[2];
    return true;
  }

  std::set<int> overPoints, colorPrint, checkedSlots;
  std::map<std::string, TColor> labelColors;
  std::map<int, std::vector<std::string>> samples;
};

class PlotCommands : public testing::Test {
protected:
  PlotCommands() {
    ResetProgramState();
    commands.Log = [this](const std::string& line) { log.push_back(line); };
  }
  ~PlotCommands() override { ResetProgramState(); }

  // A plot of the table under `tag`, shown in a parent it fills, printing on the recorder.
  TxXYPlot& AddPlot(int tag, apptest::PlotShape shape = {}, std::vector<int> lines = {}) {
    auto& parent = parents_.emplace_back(std::make_unique<QWidget>());
    parent->resize(640, 480);
    auto* plot = new TxXYPlot(nullptr, parent.get());
    BuildFixturePlot(*plot, tag, shape);
    SetAlign(plot, alClient);
    plot->PrintShowDialog = false;
    plot->PlatformPrinter = printer;
    graphs[tag].Plot = plot;
    graphs[tag].Channels = std::move(lines);
    return *plot;
  }

  // The plots' printer; it outlives them.
  TRecordingPrintDevice recording;
  TRecordingPrintDevice* printer = &recording;
  ScopedFormatSettings formats;
  apptest::TempDir dir;
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  FakePlotView view;
  GraphTable graphs;
  TPlotCommands commands{view, graphs, dir.Path() + "/"};
  std::vector<std::string> log;

private:
  std::vector<std::unique_ptr<QWidget>> parents_;
};

TEST_F(PlotCommands, CompanionsFollowTheirMastersAlsoWhenTheDialogIsCancelled) {
  TxXYPlot& stress = AddPlot(2, {.channels = 58}, {0, 7, 14, 21, 28, 35, 42, 49, 56});
  stress.Channel(7)->SetColor(0x0000FF);
  stress.Channel(7)->SetTraceLineWidth(3);
  stress.Channel(7)->SetMarkersSize(9);
  stress.Channel(8)->SetTraceVisible(false);  // the drawn locus line was hidden
  std::vector<int> shownLines;
  commands.ShowOptions = [&](TxXYPlot&, const std::vector<int>& lines, bool&) {
    shownLines = lines;
    // The master took the companion's visibility before the dialog read it.
    EXPECT_FALSE(stress.Channel(7)->TraceVisible());
    return false;
  };
  commands.EditGraph(2);
  EXPECT_EQ(shownLines, graphs[2].Channels);
  for (int k = 8; k <= 13; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(stress.Channel(k)->Color(), 0x0000FF);
    EXPECT_EQ(stress.Channel(k)->TraceLineWidth(), 3);
    EXPECT_FALSE(stress.Channel(k)->TraceVisible());
  }
  EXPECT_EQ(stress.Channel(11)->MarkersSize(), 9);  // the time point's markers follow too
  EXPECT_FALSE(stress.Channel(7)->TraceVisible());
  EXPECT_EQ(view.labelColors.at("lbl_SD_Locus2"), 0x0000FF);
  EXPECT_EQ(view.labelColors.at("lbl_SteadyState"), FixtureColor(56));
  EXPECT_EQ(stress.Channel(57)->Color(), FixtureColor(56));
  EXPECT_FALSE(stress.Channel(56)->TraceVisible());
}

TEST_F(PlotCommands, TheFlowFunctionDrawingChoiceDecidesWhichChannelDrawsTheLine) {
  TxXYPlot& frict = AddPlot(4, {.channels = 9});
  TxXYPlot& dens = AddPlot(5);
  frict.AddLimit();
  frict.AddLimit();
  dens.AddLimit();
  TxXYPlot& flow = AddPlot(3, {.channels = 11}, {0, 1, 3, 4, 5, 6, 7, 9});
  for (bool overPoints : {false, true}) {
    SCOPED_TRACE(overPoints);
    if (overPoints) view.overPoints.insert(1);
    flow.Channel(7)->SetTraceVisible(true);
    flow.Channel(8)->SetTraceVisible(false);
    commands.ShowOptions = [](TxXYPlot&, const std::vector<int>&, bool&) { return true; };
    commands.EditGraph(3);
    EXPECT_EQ(flow.Channel(8)->Color(), FixtureColor(7));
    EXPECT_EQ(flow.Channel(7)->TraceVisible(), !overPoints);
    EXPECT_EQ(flow.Channel(8)->TraceVisible(), false);  // gathered back into 7 first, then copied
    EXPECT_EQ(flow.Channel(2)->Color(), FixtureColor(1));
    EXPECT_EQ(view.labelColors.at("lbl_ZuriColor"), FixtureColor(7));
    EXPECT_EQ(frict.Limit(1)->Color(), FixtureColor(0));
    EXPECT_EQ(dens.Limit(0)->Color(), FixtureColor(0));
  }
}

TEST_F(PlotCommands, AutoScaleFitsTheVisibleData) {
  struct Case {
    const char* what;
    bool data;
    bool fromZero;
    double min, span;
  };
  const Case cases[] = {
      {"no data, from zero", false, true, 0, 1.1},
      {"no data", false, false, -1, 2.2},
      {"2 to 12, from zero", true, true, 0, 13.2},
      {"2 to 12", true, false, 2, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TxXYPlot plot;
    BuildFixturePlot(plot, 5, {.channels = 3, .yAxes = 2});
    plot.Channel(2)->AddXY(-50, 500);  // hidden: not counted
    plot.Channel(2)->SetVisible(false);
    if (c.data) {
      plot.Channel(0)->AddXY(2, 2);
      plot.Channel(0)->AddXY(12, 12);
      plot.Channel(1)->AddXY(5, 100);  // on Y axis 1
      plot.Channel(1)->AddXY(7, 100);
    }
    AutoScalePlot(plot, c.fromZero);
    EXPECT_NEAR(plot.XAxis(0)->Min(), c.min, 1e-12);
    EXPECT_NEAR(plot.XAxis(0)->Span(), c.span, 1e-12);
    EXPECT_NEAR(plot.YAxis(0)->Min(), c.min, 1e-12);
    EXPECT_NEAR(plot.YAxis(0)->Span(), c.span, 1e-12);
    if (c.data) {  // a flat line is widened by 1 on each side
      EXPECT_NEAR(plot.YAxis(1)->Min(), c.fromZero ? 0 : 99, 1e-12);
      EXPECT_NEAR(plot.YAxis(1)->Span(), c.fromZero ? 101 * 1.1 : 2.2, 1e-9);
    }
    EXPECT_FALSE(plot.Updating());
  }
}

TEST_F(PlotCommands, DefaultSettingsBringTheDesignBackAndScaleFromZeroExceptRawData) {
  for (int tag : {1, 5}) {
    SCOPED_TRACE(tag);
    TxXYPlot& plot = AddPlot(tag);
    plot.Channel(0)->AddXY(3, 4);
    plot.Channel(0)->AddXY(8, 9);
    ASSERT_TRUE(SaveGraphSettings(plot, {}, TPlotCommands::DefaultFileName(dir.Path() + "/", tag), true));
    plot.Channel(0)->SetColor(0x00FFFF);
    plot.LabelByName("Title")->SetCaption("Mine");
    graphs[tag].AutoScale = false;
    commands.DefaultPlotSettings(tag);
    EXPECT_EQ(plot.Channel(0)->Color(), FixtureColor(0));
    EXPECT_EQ(plot.LabelByName("Title")->Caption(), "Fixture title");
    EXPECT_TRUE(graphs[tag].AutoScale);
    EXPECT_DOUBLE_EQ(plot.XAxis(0)->Min(), tag == 1 ? 3 : 0);
  }
}

TEST_F(PlotCommands, ABlackAndWhitePrintGivesEveryColourBack) {
  AddPlot(8, {.channels = 2});
  TxXYPlot& plot = AddPlot(9, {.channels = 2});
  view.colorPrint = {8};  // only plot 8 prints in colour
  plot.AddLimit();
  plot.Limit(0)->SetColor(0x00AA00);
  plot.AddDataView();
  plot.DataView(0)->SetBackgroundColor(0x202020);
  plot.DataView(0)->SetGridLineColor(0x404040);
  plot.Legend(0)->SetBackGroundColor(0x303030);
  plot.Legend(0)->SetVisible(false);
  plot.Channel(1)->SetMarkersBrushColor(0x0A0B0C);
  plot.YAxis(0)->TitleFont()->SetColor(0x0000AA);
  plot.SetBackGroundColor(0x111111);
  commands.ConnectPrintHandlers();

  struct Seen {
    TColor background, channel, markerFill, limit, view0, grid0, legend, title, axis;
  };
  auto look = [&plot] {
    return Seen{plot.BackGroundColor(),         plot.Channel(1)->Color(),        plot.Channel(1)->MarkersBrushColor(),
                plot.Limit(0)->Color(),         plot.DataView(0)->BackgroundColor(), plot.DataView(0)->GridLineColor(),
                plot.Legend(0)->BackGroundColor(), plot.Label(0)->Font()->Color(), plot.YAxis(0)->TitleFont()->Color()};
  };
  const Seen before = look();
  std::vector<Seen> printed;
  std::vector<std::string> headers;
  plot.OnBeforePrintPage = [&](int, bool) {
    printed.push_back(look());
    headers.push_back(plot.LabelByName("File Names")->Visible() ? "shown" : "hidden");
  };
  plot.PrintPlot();
  ASSERT_EQ(printed.size(), 1u);
  const Seen& p = printed[0];
  EXPECT_EQ(p.background, 16777215);
  EXPECT_EQ(p.channel, 0);
  EXPECT_EQ(p.markerFill, FixtureColor(1));  // marker fills keep the line colour
  EXPECT_EQ(p.limit, 0);
  EXPECT_EQ(p.view0, 16777215);
  EXPECT_EQ(p.grid0, 0x404040);  // a comparison plot keeps its grid colour
  EXPECT_EQ(p.legend, 16777215);
  EXPECT_EQ(p.title, 0);
  EXPECT_EQ(p.axis, 0);
  EXPECT_EQ(headers, (std::vector<std::string>{"shown"}));

  const Seen after = look();
  for (auto field : {&Seen::background, &Seen::channel, &Seen::markerFill, &Seen::limit, &Seen::view0, &Seen::grid0,
                     &Seen::legend, &Seen::title, &Seen::axis})
    EXPECT_EQ(after.*field, before.*field);
  EXPECT_FALSE(plot.LabelByName("File Names")->Visible());
  EXPECT_TRUE(plot.Legend(0)->Visible());  // the legend stays visible after printing
  EXPECT_EQ(AlignOf(&plot), alClient);
  EXPECT_TRUE(std::filesystem::exists(TPlotCommands::UserFileName(dir.Path() + "/", 9)));
  EXPECT_FALSE(commands.PrintSnapshotHeld(9));

  // A print that fails on its page gives everything back as well.
  plot.OnBeforePrintPage = [&](int, bool) { throw Exception("out of paper"); };
  EXPECT_THROW(plot.PrintPlot(), Exception);
  const Seen failed = look();
  for (auto field : {&Seen::background, &Seen::channel, &Seen::markerFill, &Seen::limit, &Seen::view0, &Seen::legend})
    EXPECT_EQ(failed.*field, before.*field);
  EXPECT_FALSE(commands.PrintSnapshotHeld(9));

  // A colour print changes no colour.
  view.colorPrint.insert(9);
  printed.clear();
  plot.OnBeforePrintPage = [&](int, bool) { printed.push_back(look()); };
  plot.PrintPlot();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].channel, before.channel);
  EXPECT_EQ(printed[0].background, before.background);
}

TEST_F(PlotCommands, AnUnwritableUserFileDoesNotStopTheBlackAndWhitePrint) {
  TPlotCommands elsewhere{view, graphs, dir.Path() + "/missing-folder/"};
  std::vector<std::string> lines;
  elsewhere.Log = [&](const std::string& line) { lines.push_back(line); };
  TxXYPlot& plot = AddPlot(6);
  const TColor before = plot.Channel(0)->Color();
  elsewhere.ConnectPrintHandlers();
  EXPECT_NO_THROW(plot.PrintPlot());
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(plot.Channel(0)->Color(), before);
}

TEST_F(PlotCommands, HeadersListTheCheckedSlotsThatAreFound) {
  SlotSampleIDs = {10, 11, 12, 13, 14, 0, 0, 0, 0};
  view.samples = {{10, {"Flour", "B7", "S1"}}, {11, {"Sugar", "B1", "S2"}}, {12, {"Salt", "B2", "S3"}},
                  {13, {"Rice", "B3", "S4"}}};
  view.checkedSlots = {0, 2, 3};  // slot 4 is checked but its data set is gone
  EXPECT_EQ(commands.ComparisonHeader(), std::string(24, ' ') +
                                             "Product / Batch # / Sample #\r"
                                             "    Data Set #1: Sugar / B1 / S2\r"
                                             "    Data Set #3: Rice / B3 / S4\r");
  EXPECT_EQ(commands.DataSetPrintLine(12, 2), "");
  std::string header = "kept";
  ASSERT_TRUE(commands.AnalysisHeader(header));
  EXPECT_EQ(header, "Product / Batch # / Sample #\rFlour / B7 / S1\r");
  SlotSampleIDs[0] = 99;
  header = "kept";
  EXPECT_FALSE(commands.AnalysisHeader(header));
  EXPECT_EQ(header, "kept");
}

TEST_F(PlotCommands, SaveToFileWritesTheEnlargedImageAndPutsThePlotBack) {
  SlotSampleIDs = {10, 0, 0, 0, 0, 0, 0, 0, 0};
  view.samples = {{10, {"Flour", "B7", "S1"}}};
  TxXYPlot& plot = AddPlot(3, {.channels = 11});
  plot.Legend(0)->SetVisible(false);
  const char* pictures = std::getenv("SARNIX_PICTURES");
  const std::string file = (pictures ? std::string(pictures) : dir.Path()) + "/saved-plot3.png";
  plot.Channel(0)->AddXY(1, 2);
  plot.Channel(0)->AddXY(4, 3);
  AutoScalePlot(plot, true);
  std::string captionWhileSaving;
  dialogs.AnswerFiles({file}, 4);  // the "PNG" filter
  plot.OnAfterPaint = [&](TxPlotComponent*) {
    if (plot.LabelByName("File Names")->Visible()) captionWhileSaving = plot.LabelByName("File Names")->Caption();
  };
  commands.SaveGraph(3);
  plot.OnAfterPaint = nullptr;
  QImage image(QString::fromStdString(file));
  ASSERT_TRUE(std::filesystem::exists(file));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 1050);
  EXPECT_EQ(image.height(), 790);
  EXPECT_EQ(captionWhileSaving, "Product / Batch # / Sample #\rFlour / B7 / S1\r");
  EXPECT_TRUE(plot.Legend(0)->Visible());  // plots 3 and 7 save with their legend
  EXPECT_FALSE(plot.LabelByName("File Names")->Visible());
  EXPECT_EQ(plot.LabelByName("File Names")->Caption(), "");
  EXPECT_TRUE(plot.ToolBar(0)->Visible());
  EXPECT_EQ(AlignOf(&plot), alClient);
  EXPECT_EQ(plot.width(), 640);

  // A cancelled dialog puts the plot back too.
  commands.SaveGraph(3);
  EXPECT_EQ(plot.width(), 640);
  EXPECT_TRUE(plot.ToolBar(0)->Visible());
}

}  // namespace

namespace {

TEST_F(PlotCommands, APlotBeforeAndAfterDefaultSettings) {
  TxXYPlot& plot = AddPlot(5, {.channels = 2});
  plot.SetBounds(0, 0, 640, 480);
  for (int i = 0; i <= 10; ++i) {
    plot.Channel(0)->AddXY(i, i * i);
    plot.Channel(1)->AddXY(i, 50 + 3 * i);
  }
  plot.SetBackGroundColor(0x303030);
  plot.Channel(0)->SetColor(0x00FFFF);
  plot.Channel(1)->SetColor(0xFF00FF);
  plot.Channel(1)->SetMarkersVisible(true);
  plot.Channel(1)->SetMarkersSize(4);
  AutoScalePlot(plot, true);
  ASSERT_TRUE(SaveGraphSettings(plot, {}, TPlotCommands::DefaultFileName(dir.Path() + "/", 5), true));

  // The operator's looks: a light background, a subtitle, thick lines, no grid.
  plot.SetBackGroundColor(0xF0F0F0);
  plot.LabelByName("Subtitle")->SetCaption("Operator's looks");
  plot.Channel(0)->SetTraceLineWidth(4);
  plot.Channel(0)->SetColor(0x0000C0);
  plot.DataView(0)->SetGridShow(false);
  plot.XAxis(0)->SetSpan(5);
  const std::string pictures = std::getenv("SARNIX_PICTURES") ? std::getenv("SARNIX_PICTURES") : dir.Path();
  // Probed below the toolbar, which fills the top edge.
  plot.ExportPNG(pictures + "/plot-before-defaults.png", 9);
  EXPECT_EQ(QImage(QString::fromStdString(pictures + "/plot-before-defaults.png")).pixelColor(2, 470).rgb() & 0xFFFFFF,
            0xF0F0F0u);

  commands.DefaultPlotSettings(5);
  plot.ExportPNG(pictures + "/plot-after-defaults.png", 9);
  const QImage after(QString::fromStdString(pictures + "/plot-after-defaults.png"));
  EXPECT_EQ(after.pixelColor(2, 470).rgb() & 0xFFFFFF, 0x303030u);
  EXPECT_EQ(plot.LabelByName("Subtitle")->Caption(), "Fixture subtitle");
  EXPECT_TRUE(plot.DataView(0)->GridShow());
  EXPECT_NEAR(plot.XAxis(0)->Span(), 11, 1e-9);  // scaled again from 0
}

// The raw-data plot as the window has it, holding a data set's points, is given a label length
// no text can have (set in code, past the ranges a file or the editor allow): the paint fails.
// The defaults rebuild it as designed: it paints again, toolbar and all, and keeps its points.
TEST_F(PlotCommands, DefaultSettingsBringBackAPlotWhosePaintFails) {
  QWidget parent;
  parent.resize(640, 480);
  auto* plot = new TxXYPlot(nullptr, &parent);
  plot->SetName("RawData_Plot");
  DesignPlot(*plot, *FindPlotDesign("RawData_Plot"));
  plot->SetBounds(0, 0, 640, 480);
  graphs[1].Plot = plot;
  commands.LoadPlotFilesAtStart();
  for (int i = 0; i < 5; ++i) {
    plot->Channel(0)->AddXY(100 + i, i);
    plot->Channel(1)->AddXY(100 + i, 10 - i);
  }
  AutoScalePlot(*plot, false);
  ASSERT_NO_THROW(plot->PaintToBitmap());
  plot->YAxis(0)->SetLabelsMinLength(1e20);
  ASSERT_THROW(plot->PaintToBitmap(), Exception);

  commands.DefaultPlotSettings(1);
  EXPECT_NO_THROW(plot->PaintToBitmap());
  ASSERT_GT(plot->ToolBarCount(), 0);
  EXPECT_TRUE(plot->ToolBar(0)->Visible());
  ASSERT_EQ(plot->Channel(0)->Count(), 5);
  EXPECT_EQ(plot->Channel(1)->Count(), 5);
  EXPECT_DOUBLE_EQ(plot->Channel(0)->XValue(4), 104);
  EXPECT_DOUBLE_EQ(plot->Channel(1)->YValue(4), 6);
  EXPECT_DOUBLE_EQ(plot->XAxis(0)->Min(), 100);  // scaled from its data again
  EXPECT_DOUBLE_EQ(plot->YAxis(0)->LabelsMinLength(), 5);  // a new axis's
  EXPECT_TRUE(log.empty()) << log.front();
}

// A channel added beyond the design that holds points goes only when the operator says so.
TEST_F(PlotCommands, DefaultSettingsAskBeforeAChannelBeyondTheDesignLosesItsPoints) {
  for (const int answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer);
    QWidget parent;
    parent.resize(640, 480);
    auto* plot = new TxXYPlot(nullptr, &parent);
    plot->SetName("RawData_Plot");
    DesignPlot(*plot, *FindPlotDesign("RawData_Plot"));  // two channels
    graphs[1].Plot = plot;
    commands.LoadPlotFilesAtStart();
    plot->Channel(0)->AddXY(1, 2);
    plot->Channel(plot->AddChannel())->AddXY(3, 4);
    plot->YAxis(0)->SetLabelsMinLength(40);
    dialogs.Clear();
    dialogs.AnswerMessage(answer);
    commands.DefaultPlotSettings(1);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find("more channels than its design: 1 channel with plotted points"),
              std::string::npos);
    EXPECT_EQ(plot->ChannelCount(), answer == mrYes ? 2 : 3);
    EXPECT_EQ(plot->Channel(0)->Count(), 1);
    EXPECT_DOUBLE_EQ(plot->YAxis(0)->LabelsMinLength(), answer == mrYes ? 5 : 40);
    graphs[1].Plot = nullptr;
  }
}

}  // namespace

namespace {

TEST_F(PlotCommands, StartReadsTheUserFilesOverTheDesignAndCloseWritesThem) {
  const std::string folder = dir.Path() + "/";
  TxXYPlot& raw = AddPlot(1);
  TxXYPlot& frict = AddPlot(4);
  apptest::WriteText(TPlotCommands::UserFileName(folder, 4),
                     "[TEXT]\nTitle_Text=Operator title\n[GENERAL]\nAuto_scale=0\n[LINE_0]\nLine_size=999\n");
  commands.LoadPlotFilesAtStart();
  // Plot 1 has no user file: its design, written first, comes back.
  EXPECT_EQ(raw.LabelByName("Title")->Caption(), "Fixture title");
  EXPECT_TRUE(graphs[1].AutoScale);
  EXPECT_NE(apptest::ReadText(TPlotCommands::DefaultFileName(folder, 4)).find("Title_Text=Fixture title"),
            std::string::npos);
  EXPECT_EQ(frict.LabelByName("Title")->Caption(), "Operator title");
  EXPECT_FALSE(graphs[4].AutoScale);
  EXPECT_EQ(frict.Channel(0)->TraceLineWidth(), 2);  // out of range: the default, logged
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Line_size"), std::string::npos);

  raw.LabelByName("Title")->SetCaption("Changed at run time");
  commands.SavePlotFilesAtClose();
  EXPECT_NE(apptest::ReadText(TPlotCommands::UserFileName(folder, 1)).find("Title_Text=Changed at run time"),
            std::string::npos);

  // A settings folder that cannot be written is logged at close and start alike.
  TPlotCommands nowhere{view, graphs, dir.Path() + "/missing/"};
  std::vector<std::string> lines;
  nowhere.Log = [&](const std::string& line) { lines.push_back(line); };
  EXPECT_NO_THROW(nowhere.SavePlotFilesAtClose());
  EXPECT_NO_THROW(nowhere.LoadPlotFilesAtStart());
  EXPECT_EQ(lines.size(), 4u);
}

// Between the start and the close a plot's changed looks are written when asked: only the
// plots that changed since they were read or written, a companion's line as its master's
// (the plot left as it is), never the black and white of a print under way.
TEST_F(PlotCommands, ChangedLooksAreWrittenBeforeTheCloseOnlyWhenChanged) {
  namespace fs = std::filesystem;
  const std::string folder = dir.Path() + "/";
  const std::string rawFile = TPlotCommands::UserFileName(folder, 1);
  const std::string stressFile = TPlotCommands::UserFileName(folder, 2);
  TxXYPlot& raw = AddPlot(1);
  TxXYPlot& stress = AddPlot(2, {.channels = 58}, {0, 7, 14, 21, 28, 35, 42, 49, 56});
  commands.ConnectPrintHandlers();
  commands.LoadPlotFilesAtStart();
  commands.WriteChangedPlotFiles();
  EXPECT_FALSE(fs::exists(rawFile));
  EXPECT_FALSE(fs::exists(stressFile));

  // A zoom: that plot's file, once.
  raw.XAxis(0)->SetSpan(raw.XAxis(0)->Span() / 4);
  commands.WriteChangedPlotFiles();
  const std::string zoomed = apptest::ReadText(rawFile);
  EXPECT_NE(zoomed.find("Maximum=" + FloatToStr(raw.XAxis(0)->Min() + raw.XAxis(0)->Span())), std::string::npos)
      << zoomed;
  EXPECT_FALSE(fs::exists(stressFile));
  fs::remove(rawFile);
  commands.WriteChangedPlotFiles();
  EXPECT_FALSE(fs::exists(rawFile));

  // The locus line of set 2 hidden (its companion draws it; the master stays hidden on screen).
  ASSERT_FALSE(stress.Channel(7)->TraceVisible());
  ASSERT_TRUE(stress.Channel(1)->TraceVisible());
  stress.Channel(8)->SetTraceVisible(false);
  commands.WriteChangedPlotFiles();
  const std::string lines = apptest::ReadText(stressFile);
  const auto lineVisible = [&lines](int line) {
    const std::size_t at = lines.find("[LINE_" + std::to_string(line) + "]");
    return at == std::string::npos ? std::string("none") : lines.substr(lines.find("Line_vis=", at) + 9, 1);
  };
  EXPECT_EQ(lineVisible(0), "1");
  EXPECT_EQ(lineVisible(1), "0");
  EXPECT_FALSE(stress.Channel(0)->TraceVisible());
  EXPECT_FALSE(stress.Channel(7)->TraceVisible());

  // A black-and-white print: its colours are the paper's, not the user's.
  raw.XAxis(0)->SetSpan(raw.XAxis(0)->Span() * 2);
  std::string duringPrint;
  raw.OnBeforePrintPage = [&](int, bool) {
    commands.WriteChangedPlotFiles();
    duringPrint = apptest::ReadText(rawFile);
  };
  raw.PrintPlot();
  EXPECT_EQ(duringPrint.find("Background=16777215"), std::string::npos) << duringPrint;
  commands.WriteChangedPlotFiles();
  EXPECT_EQ(apptest::ReadText(rawFile).find("Background=16777215"), std::string::npos);

  // A file that cannot be written is tried at each call and logged once.
  TPlotCommands nowhere{view, graphs, dir.Path() + "/missing/"};
  std::vector<std::string> said;
  nowhere.Log = [&](const std::string& line) { said.push_back(line); };
  nowhere.LoadPlotFilesAtStart();
  said.clear();
  raw.XAxis(0)->SetSpan(raw.XAxis(0)->Span() * 3);
  nowhere.WriteChangedPlotFiles();
  nowhere.WriteChangedPlotFiles();
  EXPECT_EQ(said.size(), 1u) << testing::PrintToString(said);
}

// What a run's live drawing does to a plot's limits is the program's, axis by axis, and so are
// the colours the raw-data plot's lines give its Y axes: a write keeps the file's values for
// them. A limit the user sets is written, also when the program moves another axis before the
// write, and stays in the file when the program moves that axis later.
TEST_F(PlotCommands, OnlyTheLimitsTheUserSetsAreWrittenNotThoseTheProgramMoves) {
  const std::string rawFile = TPlotCommands::UserFileName(dir.Path() + "/", 1);
  TxXYPlot& raw = AddPlot(1, {.channels = 2, .yAxes = 2});
  constexpr TColor kFileColor = 0xFFFFFF;
  for (int a = 0; a < 2; ++a) raw.YAxis(a)->TitleFont()->SetColor(kFileColor);
  commands.LoadPlotFilesAtStart();
  commands.NoteProgramLooks();  // the start settled
  ASSERT_NE(raw.YAxis(0)->TitleFont()->Color(), kFileColor) << "the lines did not colour the axes";
  const TAxisLimits designed = AxisLimitsOf(raw);
  ASSERT_EQ(designed.size(), 3u);
  // The program moves some limits of the plot (its X axis, its second Y axis).
  const auto programMoves = [&](double xSpan, double ySpan) {
    const TAxisLimits before = AxisLimitsOf(raw);
    raw.XAxis(0)->SetSpan(xSpan);
    raw.YAxis(1)->SetSpan(ySpan);
    commands.NoteProgramLimits(1, before);
  };

  programMoves(500, 70);
  commands.WriteChangedPlotFiles();
  EXPECT_FALSE(std::filesystem::exists(rawFile)) << apptest::ReadText(rawFile);

  raw.YAxis(0)->SetMinSpan(-5, 50);  // the user's, not written yet
  programMoves(900, 80);
  commands.WriteChangedPlotFiles();
  const auto fileAxis = [&rawFile](int k) {
    const TMemIniFile file(rawFile);
    const std::string section = "AXIS_" + std::to_string(k);
    return std::pair{file.ReadFloat(section, "Minimum", NAN), file.ReadFloat(section, "Maximum", NAN)};
  };
  EXPECT_EQ(fileAxis(0), designed[0]);
  EXPECT_EQ(fileAxis(1), (std::pair{-5.0, 45.0}));
  EXPECT_EQ(fileAxis(2), designed[2]);
  for (const char* axis : {"AXIS_1", "AXIS_2"})
    EXPECT_EQ(TMemIniFile(rawFile).ReadInteger(axis, "Font_Color", -1), static_cast<int>(kFileColor)) << axis;

  // The program moves the user's axis too: the file keeps the user's limit.
  const std::string written = apptest::ReadText(rawFile);
  const TAxisLimits before = AxisLimitsOf(raw);
  raw.YAxis(0)->SetMinSpan(-10, 200);
  commands.NoteProgramLimits(1, before);
  commands.WriteChangedPlotFiles();
  EXPECT_EQ(apptest::ReadText(rawFile), written);
}

}  // namespace
