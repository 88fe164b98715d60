// The plot configuration files: defaults, sections per axis and line, keys without case, an
// in-place rewrite that keeps what the program does not know, hex and locale numbers, and
// values out of range that take their defaults instead of stopping the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "plots/PlotConfigFile.h"
#include "PlotDataView.h"
#include "PlotFixtures.h"
#include "PlotLegend.h"
#include "UiTestEnvironment.h"

namespace {

using apptest::BuildFixturePlot;
using apptest::ReadText;
using apptest::WriteText;

// Fixture for loading and saving plot settings files. A test writes or saves a file in the
// temporary folder, loads it through Load, then compares the plot, the autoScale flag and the
// collected log lines with what it expects. The plot starts with the fixture's looks, which differ
// from the file defaults, so a default that appears after a load was put there by that load.
class PlotConfigFile : public testing::Test {
protected:
  PlotConfigFile() { BuildFixturePlot(plot, 4); }

  std::string File(const std::string& name = "user~plt4.cfg") const { return dir / name; }
  // An empty list of lines covers every channel of the plot; a filled one ties LINE_0, LINE_1 and
  // so on to the channels listed. Messages are appended to log and autoScale is overwritten, so a
  // test that loads more than once must reset both itself.
  bool Load(const std::string& file, std::vector<int> lines = {}) {
    return LoadGraphSettings(plot, lines, file, autoScale, [this](const std::string& line) { log.push_back(line); });
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  ScopedFormatSettings formats;
  apptest::TempDir dir;
  TxXYPlot plot;
  bool autoScale = false;
  std::vector<std::string> log;
};

TEST_F(PlotConfigFile, AnEmptyOrMissingFileGivesEveryDefault) {
  WriteText(File(), "");
  // The empty file exists on disk and the other does not; both must give the same result.
  for (const std::string& file : {File(), File("missing.cfg")}) {
    SCOPED_TRACE(file);
    BuildFixturePlot(plot, 4);  // fresh looks that differ from the defaults
    // A minimum other than 0, so that the 0 expected below can only come from the load.
    plot.YAxis(0)->SetMin(5);
    // The first pass leaves this true, which would hide a load that never sets it in the second.
    autoScale = false;
    // A missing file still counts as a successful load.
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(plot.LabelByName("Title")->Caption(), "Vantorq Engineering Labs");
    EXPECT_EQ(plot.LabelByName("Subtitle")->Caption(), "");
    EXPECT_TRUE(plot.LabelByName("Title")->Visible());
    EXPECT_TRUE(plot.LabelByName("Subtitle")->Visible());
    EXPECT_TRUE(plot.Legend(0)->Visible());
    EXPECT_TRUE(plot.LabelByName("File Names")->Visible());  // "Labels_vis" 1 reaches every label from 2 on
    // 12615680 is 0xC08000; with blue in the high byte that is blue 0xC0, green 0x80 and red 0.
    EXPECT_EQ(plot.BackGroundColor(), 12615680);
    EXPECT_EQ(plot.PrintOrientation, 1);
    EXPECT_TRUE(plot.DataView(0)->GridShow());
    EXPECT_EQ(plot.DataView(0)->GridLineColor(), 0);
    EXPECT_TRUE(autoScale);
    // The casts give both axes one pointer type, which a braced list in a range-for needs.
    for (TxPlotAxis* axis : {static_cast<TxPlotAxis*>(plot.XAxis(0)), static_cast<TxPlotAxis*>(plot.YAxis(0))}) {
      EXPECT_EQ(axis->Min(), 0);
      EXPECT_EQ(axis->ScaleType(), TxPlotScaleType::xpstLinear);
      EXPECT_EQ(axis->TitleFont()->Name(), "Arial");
      EXPECT_EQ(axis->TitleFont()->Size(), 10);
    }
    for (int c = 0; c < plot.ChannelCount(); ++c) {
      const TxXYPlotChannel& channel = *plot.Channel(c);
      EXPECT_TRUE(channel.TraceVisible());
      EXPECT_EQ(channel.Color(), 0);
      EXPECT_EQ(channel.TraceLineWidth(), 2);
      EXPECT_TRUE(channel.MarkersVisible());
      EXPECT_EQ(channel.MarkersSize(), 3);
      EXPECT_EQ(channel.MarkersBrushStyle(), bsSolid);
      EXPECT_EQ(channel.MarkersStyle(), xpmsCircle);
    }
    for (const TPersistentFont* font : {plot.Label(0)->Font(), plot.Label(1)->Font(), plot.Label(2)->Font(),
                                        plot.Legend(0)->Font(), plot.Legend(0)->ColumnTitlesFont()}) {
      EXPECT_EQ(font->Name(), "Arial");
      EXPECT_EQ(font->Size(), 10);
      EXPECT_EQ(font->Color(), 0);
      EXPECT_EQ(font->Style(), 0u);
    }
    // Keys that are absent take their defaults silently; a log line is for a value that is present
    // but unusable.
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(PlotConfigFile, SectionsFollowTheAxesAndListedLinesInTableOrder) {
  BuildFixturePlot(plot, 1, {.channels = 4, .yAxes = 2});
  // Four channels but two listed lines, so two LINE sections are expected. The axis sections start
  // with the X axis as AXIS_0 and go on with the Y axes, which makes AXIS_2 the second Y axis.
  ASSERT_TRUE(SaveGraphSettings(plot, {2, 0}, File(), true));
  TMemIniFile ini(File());
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"TEXT", "GENERAL", "AXIS_0", "AXIS_1", "AXIS_2", "LINE_0", "LINE_1"}));
  EXPECT_EQ(ini.ReadSection("GENERAL"),
            (std::vector<std::string>{"Background", "Orientation", "Grid_vis", "Grid_color", "Auto_scale"}));
  EXPECT_EQ(ini.ReadSection("AXIS_2"),
            (std::vector<std::string>{"Minimum", "Maximum", "Font_Charset", "Font_Color", "Font_Name", "Font_Pitch",
                                      "Font_Size", "Font_Style", "Scale"}));
  EXPECT_EQ(ini.ReadSection("LINE_0"), (std::vector<std::string>{"Line_vis", "LineColor", "Line_size", "Marker_vis",
                                                                  "Marker_size", "Marker_hollow", "Marker_shape"}));
  // LINE_k is the k-th listed line, not channel k.
  EXPECT_EQ(ini.ReadInteger("LINE_0", "LineColor", -1), apptest::FixtureColor(2));
  EXPECT_EQ(ini.ReadInteger("LINE_1", "LineColor", -1), apptest::FixtureColor(0));
  EXPECT_EQ(ini.ReadString("TEXT", "Title_Text", ""), "Fixture title");
  // The fallback of -1 keeps a missing key from passing for a written 0.
  EXPECT_EQ(ini.ReadInteger("TEXT", "Labels_vis", -1), 0);  // "File Names" is hidden
}

TEST_F(PlotConfigFile, ARoundTripGivesTheLooksBack) {
  plot.SetBackGroundColor(0x123456);
  plot.PrintOrientation = 0;
  plot.XAxis(0)->SetMin(-2.5);
  // 0.1 + 0.2 is not exactly 0.3 in binary, so this span exercises the digits written to the file.
  plot.XAxis(0)->SetSpan(0.1 + 0.2);
  plot.YAxis(0)->SetScaleType(TxPlotScaleType::xpstLog10);
  plot.YAxis(0)->TitleFont()->SetColor(0x0000FF);
  plot.Channel(1)->SetMarkersBrushStyle(bsClear);
  plot.Channel(1)->SetMarkersStyle(xpmsTriangleDown);
  plot.Label(2)->Font()->SetName("Times New Roman");
  plot.Label(2)->Font()->SetStyle(fsBold | fsItalic);
  ASSERT_TRUE(SaveGraphSettings(plot, {}, File(), false));

  TxXYPlot copy;
  BuildFixturePlot(copy, 4);
  // Starts as the opposite of the saved flag, so that false has to come from the file.
  bool copyAutoScale = true;
  ASSERT_TRUE(LoadGraphSettings(copy, {}, File(), copyAutoScale));
  EXPECT_FALSE(copyAutoScale);
  EXPECT_EQ(copy.BackGroundColor(), 0x123456);
  EXPECT_EQ(copy.PrintOrientation, 0);
  EXPECT_DOUBLE_EQ(copy.XAxis(0)->Min(), -2.5);
  // The file holds a minimum and a maximum, not a span. The span comes back as a difference, about
  // -2.2 minus -2.5, and rounding in the last digits calls for a tolerance.
  EXPECT_NEAR(copy.XAxis(0)->Span(), 0.3, 1e-14);
  EXPECT_EQ(copy.YAxis(0)->ScaleType(), TxPlotScaleType::xpstLog10);
  // One colour for an axis' title, labels and scale line.
  EXPECT_EQ(copy.YAxis(0)->LabelsFont()->Color(), 0x0000FF);
  EXPECT_EQ(copy.YAxis(0)->ScaleLinesColor(), 0x0000FF);
  EXPECT_EQ(copy.Channel(1)->MarkersBrushStyle(), bsClear);
  EXPECT_EQ(copy.Channel(1)->MarkersStyle(), xpmsTriangleDown);
  // Written under "Labels_font", found again under "Labels_Font".
  EXPECT_EQ(copy.Label(2)->Font()->Name(), "Times New Roman");
  EXPECT_EQ(copy.Label(2)->Font()->Style(), fsBold | fsItalic);
  EXPECT_NE(ReadText(File()).find("Labels_font_Name=Times New Roman"), std::string::npos);
}

TEST_F(PlotConfigFile, RewritingKeepsUnknownKeysSurplusLinesAndKeyPlaces) {
  WriteText(File(),
            "; written by hand\n"
            "[text]\n"
            "title_text=Hand title\n"
            "MyNote=keep me\n"
            "[general]\n"
            "BACKGROUND=0xFF\n"
            "[LINE_0]\nLineColor=255\n"
            "[LINE_7]\nLineColor=77\nLine_size=9\n");
  ASSERT_TRUE(Load(File(), {0}));
  EXPECT_EQ(plot.LabelByName("Title")->Caption(), "Hand title");  // keys match without case
  EXPECT_EQ(plot.BackGroundColor(), 255);                          // "0x" is hexadecimal
  EXPECT_EQ(plot.Channel(0)->Color(), 255);

  // Saves the values just loaded, so any change in the file's text comes from the rewriting and
  // not from new settings.
  ASSERT_TRUE(SaveGraphSettings(plot, {0}, File(), true));
  const std::string text = ReadText(File());
  // Each key keeps its place (under the writer's spelling); nothing is added twice.
  EXPECT_EQ(text.rfind("; written by hand\n[text]\nTitle_Text=Hand title\nMyNote=keep me\n", 0), 0u) << text;
  // Searching from MyNote onwards finds a second Title_Text if the writer appended one instead of
  // reusing the hand-written key.
  EXPECT_EQ(text.find("Title_Text", text.find("MyNote")), std::string::npos);
  // The value read as 0xFF goes back as decimal 255, under the section name as it was typed.
  EXPECT_NE(text.find("[general]\nBackground=255\n"), std::string::npos);
  // With one line listed, LINE_7 belongs to no channel and must survive untouched.
  EXPECT_NE(text.find("[LINE_7]\nLineColor=77\nLine_size=9\n"), std::string::npos);
}

TEST_F(PlotConfigFile, FloatsUseTheLocaleDecimalMarkAndReadEitherMark) {
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = ',';
  // The point becomes the thousands mark here, so the 3.5 read further down must still be taken as
  // a decimal number and not as a grouped one.
  comma.ThousandSeparator = '.';
  ScopedFormatSettings useComma(comma);
  plot.XAxis(0)->SetMin(1.25);
  ASSERT_TRUE(SaveGraphSettings(plot, {}, File(), true));
  EXPECT_NE(ReadText(File()).find("[AXIS_0]\nMinimum=1,25\n"), std::string::npos);
  // Clears the saved value, so that 1.25 can only come back from the file.
  plot.XAxis(0)->SetMin(0);
  ASSERT_TRUE(Load(File()));
  EXPECT_DOUBLE_EQ(plot.XAxis(0)->Min(), 1.25);

  TMemIniFile ini(File());
  ini.WriteString("AXIS_0", "Minimum", "3.5");
  ini.UpdateFile();
  ASSERT_TRUE(Load(File()));
  EXPECT_DOUBLE_EQ(plot.XAxis(0)->Min(), 3.5);
}

TEST_F(PlotConfigFile, ValuesOutOfRangeTakeTheirDefaultsWithALogLine) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each case puts one bad value into an otherwise empty file. 0x100 is 256, so a hexadecimal
  // number is held to the range as well.
  const Case cases[] = {
      {"LINE_0", "Line_size", "300"},    {"LINE_0", "Marker_size", "-1"},     {"LINE_1", "Line_size", "0x100"},
      {"LINE_1", "Marker_shape", "12"},  {"GENERAL", "Orientation", "5"},     {"AXIS_1", "Scale", "2"},
      {"TEXT", "Title_font_Size", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.value);
    BuildFixturePlot(plot, 4);
    // AXIS_1 is this axis. Its minimum must fall back to 0 below, which shows that the load went
    // on past the bad value.
    plot.YAxis(0)->SetMin(7);
    log.clear();
    WriteText(File(), std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
    EXPECT_NO_THROW(Load(File()));
    // Exactly one line: the rejected key is reported, the many absent ones are not.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(c.key), std::string::npos);
    // The rest of the file still reached the plot: defaults everywhere.
    EXPECT_EQ(plot.Channel(0)->TraceLineWidth(), 2);
    EXPECT_EQ(plot.Channel(0)->MarkersSize(), 3);
    EXPECT_EQ(plot.Channel(1)->TraceLineWidth(), 2);
    EXPECT_EQ(plot.Channel(1)->MarkersStyle(), xpmsCircle);
    EXPECT_EQ(plot.PrintOrientation, 1);
    EXPECT_EQ(plot.YAxis(0)->ScaleType(), TxPlotScaleType::xpstLinear);
    EXPECT_EQ(plot.YAxis(0)->Min(), 0);
    EXPECT_EQ(plot.Label(0)->Font()->Size(), 10);
  }
}

TEST_F(PlotConfigFile, ADamagedFileNeverStopsTheCaller) {
  static const char damaged[] = "\xff\xfe[TEXT\x00\nTitle_vis=yes\n===\n[LINE_0\n";
  // The explicit length keeps the zero byte inside the text, where a plain C string would end; the
  // minus 1 drops only the literal's own terminator.
  WriteText(File(), std::string(damaged, sizeof damaged - 1));
  EXPECT_NO_THROW(Load(File()));
  EXPECT_TRUE(plot.LabelByName("Title")->Visible());  // "yes" does not convert: the default

  // A folder under the file's name reads as no file.
  std::filesystem::create_directories(File("folder.cfg"));
  // A caption that is not the default shows that the load resets the title instead of leaving the
  // plot as it was.
  plot.LabelByName("Title")->SetCaption("Before");
  EXPECT_NO_THROW(Load(File("folder.cfg")));
  EXPECT_EQ(plot.LabelByName("Title")->Caption(), "Vantorq Engineering Labs");
}

}  // namespace

namespace {

// A huge title (a damaged or foreign file) is cut before it reaches the plot, at a character
// boundary, with a log line; texts of ordinary length are untouched.
TEST_F(PlotConfigFile, OverLongTextsAreCutBeforeUse) {
  const std::string longTitle = "\xC3\xA9" + std::string(1000000, 'T');  // 2-byte character first
  // 254 + 3 = 257 bytes. A cut at 255 would keep one byte of the last character, so the whole
  // character goes and 254 bytes remain.
  const std::string subtitle = std::string(254, 's') + "\xE2\x82\xAC";  // a 3-byte character across the bound
  WriteText(File(), "[TEXT]\nTitle_Text=" + longTitle + "\nSubtitle_text=" + subtitle + "\nTitle_font_Name=" +
                        std::string(300, 'F') + "\n");
  EXPECT_TRUE(Load(File()));
  // The title is 2 + 1000000 bytes. Byte 255 falls between two T's, so the full 255 are kept: the
  // first character and 253 T's.
  EXPECT_EQ(plot.LabelByName("Title")->Caption(), longTitle.substr(0, 255));
  EXPECT_EQ(plot.LabelByName("Subtitle")->Caption(), std::string(254, 's'));
  // One line each for the title, the subtitle and the 300-byte font name.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0].find("Title_Text is 1000002 bytes long; its first 255 are used"), std::string::npos) << log[0];
}

}  // namespace
