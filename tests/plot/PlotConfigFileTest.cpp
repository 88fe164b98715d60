// The plot configuration file: counts and sections in kind order, a round trip that gives the
// same objects, names and properties, both decimal marks, and bad files that leave the plot
// exactly as it was, painting normally. Also the annotations file.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Clock.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "PlotComponent.h"
#include "PlotPropertyRanges.h"
#include "PropertyText.h"
#include "StrConvert.h"
#include "StringList.h"
#include "UiTestEnvironment.h"

namespace {

// Saves configured plots to text files in a temporary folder, loads them into other plots and
// compares the two by the property lines they write. Small helpers read and write raw bytes, split
// and edit the text, and flatten a plot into a list of strings. The failure tests take that list
// before the load and demand the same one afterwards, so a refused file must leave no trace.
// Points are not in the list and are checked apart. The last tests also cover the line reader by
// itself and the table of property ranges.
std::string ConfigReadBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode keeps the CR and LF bytes exactly as given, which the line-end cases depend on.
// Truncation matters because a test writes the same file name once per case.
void ConfigWriteBytes(const std::string& fileName, const std::string& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Gives the lines without their ends, so a test can join them again with ends of its own choosing.
std::vector<std::string> Lines(const std::string& bytes) {
  TStringList list;
  list.SetText(bytes);
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

std::vector<std::string> ConfigPublishedValues(const TPersistent& object) {
  TStringList lines;
  // The empty section name leaves the lines without a prefix such as "Channel0.", so objects from
  // different plots or places can be compared directly.
  WriteProperties(object, "", lines);
  std::vector<std::string> values;
  for (int i = 0; i < lines.Count(); ++i) values.push_back(lines[i]);
  return values;
}

// Changes the first occurrence only. If the text is absent the test fails, so a case cannot
// quietly run on the unchanged file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Every object of every kind, as kind, index, name and published values.
std::vector<std::string> Snapshot(const TxPlotComponent& plot) {
  std::vector<std::string> out;
  const auto add = [&](const char* kind, int count, auto get) {
    for (int i = 0; i < count; ++i) {
      // The kind and index go in as an entry of their own, so a missing or extra object shows up
      // even if its values equal its neighbour's.
      out.push_back(std::string(kind) + std::to_string(i));
      for (const std::string& v : ConfigPublishedValues(*get(i))) out.push_back(v);
    }
  };
  add("Channel", plot.ChannelCount(), [&](int i) { return plot.Channel(i); });
  add("XAxis", plot.XAxisCount(), [&](int i) { return plot.XAxis(i); });
  add("YAxis", plot.YAxisCount(), [&](int i) { return plot.YAxis(i); });
  add("ToolBar", plot.ToolBarCount(), [&](int i) { return plot.ToolBar(i); });
  add("Legend", plot.LegendCount(), [&](int i) { return plot.Legend(i); });
  add("Table", plot.TableCount(), [&](int i) { return plot.Table(i); });
  add("Label", plot.LabelCount(), [&](int i) { return plot.Label(i); });
  add("DataView", plot.DataViewCount(), [&](int i) { return plot.DataView(i); });
  add("DataCursor", plot.DataCursorCount(), [&](int i) { return plot.DataCursor(i); });
  add("Limit", plot.LimitCount(), [&](int i) { return plot.Limit(i); });
  add("Annotation", plot.AnnotationCount(), [&](int i) { return plot.Annotation(i); });
  return out;
}

// Supplies a controlled clock and a temporary folder, which Qt removes when the fixture goes. The
// order of the members matters: useClock refers to clock, so it comes after it and is destroyed
// before it.
class PlotConfigFile : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  QTemporaryDir dir;
  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

  // Three channels (the third on a second Y axis, its title broken over two lines), two Y
  // axes, a limit at 2.5 and an annotation.
  static void Configure(TxXYPlot& plot) {
    // A new plot already has one channel and one Y axis, so two channels and one axis are added to
    // reach three and two.
    plot.AddChannel();
    plot.AddChannel();
    plot.YAxis(plot.AddYAxis())->SetName("Stress axis");
    plot.Channel(0)->SetTitleText("Shear stress");
    plot.Channel(1)->SetColor(0x00FF00);
    plot.Channel(1)->SetTraceLineWidth(3);
    plot.Channel(2)->SetTitleText("Normal\r\nstress");
    // The link to the second axis is by name. It works after a load only if the axis's own name
    // was restored too, which several tests use as their check.
    plot.Channel(2)->SetYAxisName("Stress axis");
    TxPlotLimit* limit = plot.Limit(plot.AddLimit());
    limit->SetLine1Position(2.5);
    plot.DataViewZHorz = 2;
    plot.HintsPause = 750;
    plot.SetTitleText("Flow function");
    plot.AddAnnotation();
  }
};

TEST_F(PlotConfigFile, DefaultPlotWritesCountsThenSectionsInKindOrder) {
  TxXYPlot plot;
  plot.SavePlotConfig(Path("default.cfg"));
  const std::string bytes = ConfigReadBytes(Path("default.cfg"));
  // Guards the substr below, whose start would wrap round on a file shorter than two bytes.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  const std::vector<std::string> lines = Lines(bytes);
  const std::vector<std::string> head = {
      "File Type = Plot Config", "ChannelCount = 1", "XAxisCount = 1",   "YAxisCount = 1",
      "ToolBarCount = 1",        "LegendCount = 1",  "TableCount = 0",   "LabelCount = 1",
      "DataViewCount = 1",       "DataCursorCount = 1", "LimitCount = 0", "DataViewZHorz = 1",
      "DataViewZVert = 1"};
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);

  // Sections in kind order, each once, then the plot's own lines (no section prefix).
  std::vector<std::string> sections;
  // The index lives outside the loop: it stops at the first line that belongs to no section, and
  // the second loop goes on from there with the plot's own lines.
  std::size_t i = head.size();
  for (; i < lines.size(); ++i) {
    const std::string name = lines[i].substr(0, lines[i].find(" = "));
    const std::size_t dot = name.find('.');
    const std::string prefix = dot == std::string::npos ? "" : name.substr(0, dot);
    // A section's prefix ends in a digit, as in "Channel0". The plot's own nested lines, such as
    // "TitleFont.Height", have a prefix without one and so end the sections.
    if (prefix.empty() || !isdigit(static_cast<unsigned char>(prefix.back()))) break;
    // A prefix is added whenever it differs from the one before, so a section split in two would
    // be listed twice and fail the comparison.
    if (sections.empty() || sections.back() != prefix) sections.push_back(prefix);
  }
  // There is no Table or Limit section, as their counts in the head are 0.
  EXPECT_EQ(sections, (std::vector<std::string>{"Channel0", "XAxis0", "YAxis0", "ToolBar0", "Legend0", "Label0",
                                                "DataView0", "DataCursor0"}));
  EXPECT_EQ(bytes.find("Channel0.Name = "), bytes.find("Channel0."));  // Name is an object's first line
  std::vector<std::string> own;
  for (; i < lines.size(); ++i) own.push_back(lines[i].substr(0, lines[i].find(" = ")));
  for (const char* left : {"Name", "Left", "Top", "Width", "Height", "Visible", "Enabled", "Tag", "HelpKeyword"})
    EXPECT_EQ(std::count(own.begin(), own.end(), left), 0) << left;
  EXPECT_EQ(std::count(own.begin(), own.end(), "HintsPause"), 1);

  // With this option the plot's size is written as well, but its Name still is not.
  plot.SetOptionSaveAllProperties(true);
  plot.SavePlotConfig(Path("all.cfg"));
  const std::string all = ConfigReadBytes(Path("all.cfg"));
  // The line break in front ties the match to the start of a line, so a section's "Label0.Name = "
  // cannot be taken for the plot's own.
  EXPECT_NE(all.find("\r\nWidth = "), std::string::npos);
  EXPECT_EQ(all.find("\r\nName = "), std::string::npos);
}

TEST_F(PlotConfigFile, RoundTripRebuildsEveryObjectNameAndProperty) {
  TxXYPlot source;
  Configure(source);
  int saved = 0;
  // Adds 1 only when the sender is the saved plot, so the expected 1 checks both the number of
  // calls and who made them.
  source.OnAfterSaveProperties = [&](TxPlotComponent* sender) { saved += sender == &source; };
  source.SavePlotConfig(Path("three.cfg"));
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(source.PropertiesFileName(), Path("three.cfg"));
  const std::string bytes = ConfigReadBytes(Path("three.cfg"));
  // The title's line break is written as character codes, because a property has to fit on one
  // line of the file.
  EXPECT_NE(bytes.find("Channel2.TitleText = Normal#13#10stress\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("Limit0.Line1Position = 2.5\r\n"), std::string::npos);

  TxXYPlot target;
  // The target gets two annotations and a point to show what a load does to things the file does
  // not hold.
  target.AddAnnotation();
  target.AddAnnotation();
  target.Channel(0)->AddXY(1, 2);
  std::vector<std::string> events;
  // Recording the channel count shows when each event fires: at 1 nothing has been replaced yet,
  // at 3 the new objects are in place.
  target.OnBeforeLoadProperties = [&](TxPlotComponent*) { events.push_back("before " + std::to_string(target.ChannelCount())); };
  target.OnAfterLoadProperties = [&](TxPlotComponent*) { events.push_back("after " + std::to_string(target.ChannelCount())); };
  target.LoadPlotConfig(Path("three.cfg"));
  EXPECT_EQ(events, (std::vector<std::string>{"before 1", "after 3"}));

  // Loading a configuration removes the annotations already there and does not bring back the
  // source's. The source's own is deleted next so that the two snapshots can match.
  EXPECT_EQ(target.AnnotationCount(), 0);
  source.DeleteAllAnnotations();
  EXPECT_EQ(Snapshot(target), Snapshot(source));
  EXPECT_EQ(ConfigPublishedValues(target), ConfigPublishedValues(source));
  EXPECT_EQ(target.Channel(2)->TitleText(), "Normal\r\nstress");
  EXPECT_EQ(target.Channel(0)->Count(), 1);  // the file holds no points: channel 0 keeps its own
  EXPECT_EQ(target.PropertiesFileName(), Path("three.cfg"));
  EXPECT_FALSE(target.Updating());
  EXPECT_FALSE(target.LayoutSuspended());
}

// Hand-made or foreign variants of a saved file that still load.
TEST_F(PlotConfigFile, ForeignVariantsLoad) {
  TxXYPlot source;
  Configure(source);
  source.SavePlotConfig(Path("base.cfg"));
  const std::string base = ConfigReadBytes(Path("base.cfg"));
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"comma decimal mark", Replace(base, "Line1Position = 2.5", "Line1Position = 2,5")},
      {"lower-case file type", Replace(base, "File Type = Plot Config", "file type = plot config")},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + base},
      {"a byte order mark and LF line ends", [&] {
         // Line ends are rebuilt from the split lines, since the saved file uses CR LF throughout.
         std::string t = "\xEF\xBB\xBF";
         for (const std::string& l : Lines(base)) t += l + "\n";
         return t;
       }()},
      {"LF line ends and blank lines", [&] {
         std::string t;
         for (const std::string& l : Lines(base)) t += l + "\n\n";
         return t;
       }()},
      {"CR line ends, runs of mixed breaks, no break at the end", [&] {
         std::string t = "\r\n\r\r";
         // The text starts with four break characters, so its size exceeds 4 from the second line
         // on. The mixed breaks therefore go between lines and never after the last one.
         for (const std::string& l : Lines(base)) t += (t.size() > 4 ? "\r\r\n\n\r" : "") + l;
         return t;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigWriteBytes(Path("variant.cfg"), c.text);
    TxXYPlot target;
    target.LoadPlotConfig(Path("variant.cfg"));
    ASSERT_EQ(target.LimitCount(), 1);
    // The value has to be 2.5 in every variant, including the one where it is written "2,5".
    EXPECT_DOUBLE_EQ(target.Limit(0)->Line1Position(), 2.5);
    EXPECT_EQ(target.ChannelCount(), 3);
    EXPECT_EQ(target.Channel(2)->YAxisName(), "Stress axis");
  }
}

// A bad file raises its message and leaves objects, names, properties and points as they
// were, with the plot free to lay out and paint.
TEST_F(PlotConfigFile, BadFileLeavesThePlotAsItWas) {
  TxXYPlot source;
  Configure(source);
  source.SavePlotConfig(Path("good.cfg"));
  const std::string good = ConfigReadBytes(Path("good.cfg"));
  struct Case {
    const char* what;
    std::string text;
    // An empty message means that the exact wording is left open and only the common prefix is
    // checked.
    std::string message;
  } cases[] = {
      {"wrong type", Replace(good, "Plot Config", "Plot Channel Config"),
       "Error Loading Properties - Incompatible Plot Configuration File Type"},
      {"no type", good.substr(good.find("\r\n") + 2),
       "Error Loading Properties - Incompatible Plot Configuration File Type"},
      {"count in letters", Replace(good, "ChannelCount = 3", "ChannelCount = three"),
       "Error Loading Properties - Line \"ChannelCount = three\": a count is a whole number from 0 to 256"},
      {"bad value in a late section", Replace(good, "Limit0.Line1Position = 2.5", "Limit0.Line1Position = high"),
       ""},
      {"bad value in the plot's lines", Replace(good, "HintsPause = 750", "HintsPause = slow"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigWriteBytes(Path("bad.cfg"), c.text);
    // A plot is built anew for each case, with a title, points and an annotation the file lacks,
    // so a partial load would show.
    TxXYPlot plot;
    plot.AddChannel();
    plot.Channel(1)->SetTitleText("Kept");
    plot.Channel(1)->AddXY(1, 10);
    plot.Channel(1)->AddXY(2, 20);
    plot.AddAnnotation();
    const std::vector<std::string> before = Snapshot(plot);
    const std::vector<std::string> ownBefore = ConfigPublishedValues(plot);
    bool after = false;
    plot.OnAfterLoadProperties = [&](TxPlotComponent*) { after = true; };
    try {
      plot.LoadPlotConfig(Path("bad.cfg"));
      // Reached only when the load did not throw, which is the failure being looked for.
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      if (!c.message.empty())
        EXPECT_EQ(e.Message(), c.message);
      else
        EXPECT_EQ(e.Message().rfind("Error Loading Properties - ", 0), 0u) << e.Message();
    }
    EXPECT_FALSE(after);
    // The bad Limit0 line stands after the channel and axis sections, so a load that applied
    // sections as it met them would already have changed the plot.
    EXPECT_EQ(Snapshot(plot), before);
    EXPECT_EQ(ConfigPublishedValues(plot), ownBefore);
    EXPECT_EQ(plot.Channel(1)->Count(), 2);
    // The file name is remembered after a successful load only; a refused one must not become the
    // plot's current file.
    EXPECT_TRUE(plot.PropertiesFileName().empty());
    // The load must release its update and layout locks on the error path too. If one stayed held,
    // the plot would stop laying itself out, which the forced layout below would show.
    EXPECT_FALSE(plot.Updating());
    EXPECT_FALSE(plot.LayoutSuspended());
    plot.resize(400, 300);
    EXPECT_NO_THROW(plot.ForceLayout());
    EXPECT_GT(plot.DataView(0)->Width(), 0);
  }
}

TEST_F(PlotConfigFile, MissingFileAndUnwritableFileCarryTheirPrefixes) {
  TxXYPlot plot;
  try {
    plot.LoadPlotConfig(Path("none.cfg"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Error Loading Properties - ", 0), 0u) << e.Message();
  }
  try {
    // The parent folders do not exist, so the file cannot be opened for writing.
    plot.SavePlotConfig(Path("no/such/folder/x.cfg"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Error Saving Properties - ", 0), 0u) << e.Message();
  }
  EXPECT_EQ(plot.ChannelCount(), 1);
}

TEST_F(PlotConfigFile, EachToolBarSectionGoesToItsOwnToolBar) {
  TxXYPlot source;
  source.AddToolBar();
  // Each bar is given a different change, so settings that land on the wrong bar can be seen.
  source.ToolBar(0)->SetVisible(false);
  source.ToolBar(1)->SetZOrder(7);
  source.SavePlotConfig(Path("bars.cfg"));

  TxXYPlot twoBars;
  twoBars.AddToolBar();
  // The target has its second bar before the load. Nothing here relies on loading to create one,
  // and the next case shows that it does not.
  twoBars.LoadPlotConfig(Path("bars.cfg"));
  EXPECT_FALSE(twoBars.ToolBar(0)->Visible());
  EXPECT_EQ(twoBars.ToolBar(1)->ZOrder(), 7);
  EXPECT_NE(twoBars.ToolBar(0)->ZOrder(), 7);

  // With one toolbar the second section has nowhere to go and takes nothing else with it.
  TxXYPlot oneBar;
  oneBar.LoadPlotConfig(Path("bars.cfg"));
  EXPECT_EQ(oneBar.ToolBarCount(), 1);
  EXPECT_FALSE(oneBar.ToolBar(0)->Visible());
  EXPECT_NE(oneBar.ToolBar(0)->ZOrder(), 7);
  // The legend's section follows the toolbars', so equal legends show that passing over ToolBar1
  // did not lose the reader's place.
  EXPECT_EQ(ConfigPublishedValues(*oneBar.Legend(0)), ConfigPublishedValues(*source.Legend(0)));
}

TEST_F(PlotConfigFile, AnnotationsFileRoundTrip) {
  TxXYPlot source;
  for (int i = 0; i < 3; ++i) source.Annotation(source.AddAnnotation())->SetName("Note " + std::to_string(i));
  TxPlotAnnotation* note = source.Annotation(1);
  note->SetStyle(xpasTextBox);
  note->SetReference(xprtChannel);
  note->SetReferenceSizeY(xpriDataView);
  note->SetX(2.5);
  // A small negative value is used because it must come back exactly; the check further down uses
  // plain equality.
  note->SetY2(-1e-3);
  note->SetText("Hopper outlet\r\nB = 0.42 m");
  note->SetTextVertAlignment(xavBottom);
  note->Font()->SetSize(13);
  note->SetChannelName("Channel 1");
  note->SetUserCanSize(true);
  note->SetShowFocusRect(false);
  source.SaveAnnotationsToFile(Path("notes.txt"));
  const std::vector<std::string> lines = Lines(ConfigReadBytes(Path("notes.txt")));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "AnnotationCount = 3");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Annotation2.Name = Note 2"), lines.end());
  // The annotation's own settings follow its base's, in their stored order.
  const std::vector<std::string> order{"Style", "Reference", "ReferencePositionX", "X", "Y", "X2", "Y2", "Width",
                                       "Height", "PenColor", "PenStyle", "PenWidth", "Text", "TextRotation",
                                       "TextHorzMargin", "ChannelName", "ShowFocusRect"};
  std::size_t last = 0;
  for (const std::string& name : order) {
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      // The name is matched together with " = ", so "X" does not also match the line of "X2".
      return line.rfind("Annotation0." + name + " = ", 0) == 0;
    });
    ASSERT_NE(at, lines.end()) << name;
    EXPECT_GT(static_cast<std::size_t>(at - lines.begin()), last) << name;
    last = static_cast<std::size_t>(at - lines.begin());
  }

  TxXYPlot target;
  // The target already has an annotation. Finding 3 afterwards and not 4 shows that the file
  // replaces the list instead of adding to it.
  target.AddAnnotation();
  target.Channel(0)->AddXY(1, 1);
  target.LoadAnnotationsFromFile(Path("notes.txt"));
  ASSERT_EQ(target.AnnotationCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ConfigPublishedValues(*target.Annotation(i)), ConfigPublishedValues(*source.Annotation(i))) << i;
  EXPECT_EQ(target.Annotation(1)->Style(), xpasTextBox);
  EXPECT_EQ(target.Annotation(1)->Text(), "Hopper outlet\r\nB = 0.42 m");
  EXPECT_EQ(target.Annotation(1)->Font()->Size(), 13);
  EXPECT_EQ(target.Annotation(1)->Y2(), -1e-3);
  // Loading annotations leaves the channels' points alone.
  EXPECT_EQ(target.Channel(0)->Count(), 1);

  // A count that does not convert replaces nothing.
  ConfigWriteBytes(Path("bad.txt"), "AnnotationCount = many\r\n");
  try {
    target.LoadAnnotationsFromFile(Path("bad.txt"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Error Loading Annotations - ", 0), 0u) << e.Message();
  }
  EXPECT_EQ(target.AnnotationCount(), 3);
  EXPECT_FALSE(target.Updating());
}

}  // namespace

namespace {

// Counts beyond what a plot can show are refused, naming the line, before anything is built:
// the plot stays as it was.
TEST_F(PlotConfigFile, CountsBeyondWhatAPlotCanShowAreRefusedNamingTheLine) {
  TxXYPlot source;
  Configure(source);
  source.SavePlotConfig(Path("good.cfg"));
  const std::string good = ConfigReadBytes(Path("good.cfg"));
  struct Case {
    // The counts are just over their limits (257 of 256, 65 of 64) or far beyond. 99999999999 does
    // not fit in 32 bits and must still be reported as too many, not wrap round to some smaller
    // number.
    std::string from, to, message;
  } cases[] = {
      {"ChannelCount = 3", "ChannelCount = 257",
       "Error Loading Properties - Line \"ChannelCount = 257\": a plot shows 256 at most"},
      {"LimitCount = 1", "LimitCount = 1000", "Error Loading Properties - Line \"LimitCount = 1000\": a plot shows 256 at most"},
      {"YAxisCount = 2", "YAxisCount = 65", "Error Loading Properties - Line \"YAxisCount = 65\": a plot shows 64 at most"},
      {"DataViewCount = 1", "DataViewCount = 99999999999",
       "Error Loading Properties - Line \"DataViewCount = 99999999999\": a plot shows 16 at most"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    // The counts stand in the head of the file, so replacing the first occurrence changes the
    // right line.
    ConfigWriteBytes(Path("many.cfg"), Replace(good, c.from, c.to));
    TxXYPlot plot;
    plot.Channel(0)->AddXY(1, 2);
    const std::vector<std::string> before = Snapshot(plot);
    try {
      plot.LoadPlotConfig(Path("many.cfg"));
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(Snapshot(plot), before);
    // The snapshot holds no points, so the one added above is checked separately.
    EXPECT_EQ(plot.Channel(0)->Count(), 1);
    EXPECT_FALSE(plot.Updating());
  }
  // The most a plot shows loads.
  ConfigWriteBytes(Path("most.cfg"), Replace(good, "ChannelCount = 3", "ChannelCount = 256"));
  TxXYPlot plot;
  plot.LoadPlotConfig(Path("most.cfg"));
  // The file has sections for three channels only. The remaining 253 are created from the count
  // alone, and the third must still find its axis by name.
  EXPECT_EQ(plot.ChannelCount(), 256);
  EXPECT_EQ(plot.Channel(2)->YAxisName(), "Stress axis");

  // The annotations file's count likewise.
  ConfigWriteBytes(Path("notes.txt"), "AnnotationCount = 100000\r\n");
  // One annotation is put in first, so its survival shows that the refused file did not clear the
  // list.
  plot.AddAnnotation();
  try {
    plot.LoadAnnotationsFromFile(Path("notes.txt"));
    ADD_FAILURE() << "loaded";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error Loading Annotations - Line \"AnnotationCount = 100000\": a plot shows 1000 at most");
  }
  EXPECT_EQ(plot.AnnotationCount(), 1);
}

// Sections are read from the top down in one pass: lines of no section, unknown names and
// sections the plot has no object for are passed over, and every section still reaches its
// object.
TEST_F(PlotConfigFile, ThousandsOfUnknownLinesBetweenSectionsAreReadInOnePass) {
  TxXYPlot source;
  Configure(source);
  source.SavePlotConfig(Path("good.cfg"));
  std::string text;
  int unknown = 0;
  for (const std::string& line : Lines(ConfigReadBytes(Path("good.cfg")))) {
    text += line + "\r\n";
    // 2000 unknown lines follow every line of Channel1 and the HintsPause line. The last batch
    // therefore stands among the plot's own lines, far from the section its prefix names.
    if (line.rfind("Channel1.", 0) == 0 || line.rfind("HintsPause", 0) == 0)
      for (int i = 0; i < 2000; ++i, ++unknown) text += "Channel1.NoSuchSetting" + std::to_string(i) + " = 1\r\n";
  }
  // Static, so that the log function can reach it without a capture. It outlives the test body,
  // hence the clear before use.
  static std::vector<std::string> logged;
  logged.clear();
  SetPropertyTextLog([](const std::string& line) { logged.push_back(line); });
  TxXYPlot target;
  target.LoadPlotConfig(Path("good.cfg"));
  // The untouched file logs nothing, so whatever is logged later comes from the added lines.
  EXPECT_TRUE(logged.empty());
  const std::vector<std::string> clean = Snapshot(target);
  ConfigWriteBytes(Path("padded.cfg"), text);
  TxXYPlot padded;
  padded.LoadPlotConfig(Path("padded.cfg"));
  // The log hook is shared by the whole program and is taken out before the checks, as a failing
  // ASSERT would leave the function early.
  SetPropertyTextLog(nullptr);
  EXPECT_EQ(Snapshot(padded), clean);
  EXPECT_EQ(ConfigPublishedValues(padded), ConfigPublishedValues(target));
  // Of the lines of unknown names the first 20 are logged, then how many more, once.
  ASSERT_EQ(logged.size(), 21u);
  EXPECT_NE(logged[0].find("NoSuchSetting0"), std::string::npos) << logged[0];
  EXPECT_EQ(logged.back(), std::to_string(unknown - 20) + " more property lines skipped");
}

// The list form keeps its contract: the lines taken are gone, a failing line stays on top.
TEST(PropertyTextReading, ReadPropertiesTakesItsSectionAndLeavesAFailingLineOnTop) {
  TxXYPlot plot;
  TStringList lines;
  lines.SetText("Legend0.ZOrder = 4\r\nlegend0 . x = 1\r\nLegend0.Visible = 0\r\nLegend1.ZOrder = 5\r\n");
  // Installs a log that discards its lines, so that the unknown ones used here print nothing.
  SetPropertyTextLog([](const std::string&) {});
  ReadProperties(*plot.Legend(0), "Legend0", lines);
  EXPECT_EQ(plot.Legend(0)->ZOrder(), 4);
  // Reading stops at the first line that is not of the section, so just the ZOrder line is taken.
  // Legend0.Visible further down is not reached yet.
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[0], "legend0 . x = 1");  // not the section: "legend0 " before the point

  // Starts at index 1, the Visible line, and returns 2, the index of the first line it did not
  // take.
  EXPECT_EQ(ReadPropertiesAt(*plot.Legend(0), "Legend0", lines, 1), 2);
  EXPECT_FALSE(plot.Legend(0)->Visible());
  EXPECT_EQ(lines.Count(), 3);  // the indexed form deletes nothing

  lines.SetText("Legend0.ZOrder = 6\r\nLegend0.ZOrder = six\r\nLegend0.ZOrder = 7\r\n");
  // The first line is applied and removed, the second throws, and the third is never reached.
  // ZOrder therefore stays 6, and the failing line is on top for the caller to report.
  EXPECT_THROW(ReadProperties(*plot.Legend(0), "Legend0", lines), EConvertError);
  EXPECT_EQ(plot.Legend(0)->ZOrder(), 6);
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines[0], "Legend0.ZOrder = six");
  SetPropertyTextLog(nullptr);
}

// The file holds no points: Load keeps the points of the channels it keeps (same index and
// class) and the lines come back drawn; channels it does not keep go with their points.
TEST_F(PlotConfigFile, LoadKeepsThePointsOfTheChannelsTheFileKeeps) {
  TxXYPlot source;
  source.AddChannel();
  source.Channel(0)->SetColor(0x0000FF);
  source.SavePlotConfig(Path("two.cfg"));

  TxXYPlot plot;
  // The plot has three channels and the file two, so channels 0 and 1 are kept with their points
  // and channel 2 goes.
  plot.AddChannel();
  plot.AddChannel();
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 5; ++i) plot.Channel(c)->AddXY(i, 10 * c + i);
  // The Null point makes channel 1 longer than channel 0 and shows that a point's flags survive
  // the load, not just its values.
  plot.Channel(1)->AddPoint(true, false, 5, 0);
  plot.LoadPlotConfig(Path("two.cfg"));
  ASSERT_EQ(plot.ChannelCount(), 2);
  EXPECT_EQ(plot.Channel(0)->Color(), 0x0000FFu);
  ASSERT_EQ(plot.Channel(0)->Count(), 5);
  ASSERT_EQ(plot.Channel(1)->Count(), 6);
  // Channel 1 was filled with 10 * 1 + i, so index 4 holds 14, which is also its largest Y.
  EXPECT_DOUBLE_EQ(plot.Channel(1)->YValue(4), 14);
  EXPECT_TRUE(plot.Channel(1)->IsNull(5));
  EXPECT_DOUBLE_EQ(plot.Channel(1)->RunningYMax(), 14);

  // Ticking a channel visible again after the load shows its line.
  plot.Channel(1)->SetVisible(false);
  plot.Channel(1)->SetVisible(true);
  plot.resize(400, 300);
  plot.ForceLayout();
  // A hidden channel, or one without its axes, would report -1e300 here, so a value above 13 shows
  // that the points are in view again.
  EXPECT_GT(plot.Channel(1)->DisplayYMax(), 13);
}

// Polygon corners go into the annotations file and come back.
TEST_F(PlotConfigFile, PolygonCornersSurviveTheAnnotationsFile) {
  TxXYPlot source;
  // The reference is used to the end of the test, past the second AddAnnotation, so adding an
  // annotation must not move the ones already there.
  TxPlotAnnotation& polygon = *source.Annotation(source.AddAnnotation());
  polygon.SetStyle(xpasPolygon);
  // The corners mix whole numbers, a fraction, a small negative and a large value, to cover the
  // ways a number may be written.
  const std::vector<std::pair<double, double>> corners{{10, 20}, {40.25, 80}, {-1e-3, 1e12}};
  for (const auto& [x, y] : corners) polygon.AddPoint(x, y);
  source.AddAnnotation();  // a text after it keeps no corners
  source.SaveAnnotationsToFile(Path("poly.ano"));
  const std::string bytes = ConfigReadBytes(Path("poly.ano"));
  // A corner takes two lines, X and then Y, under its own index.
  EXPECT_NE(bytes.find("Annotation0.Corner1.X = 40.25\r\nAnnotation0.Corner1.Y = 80\r\n"), std::string::npos);

  TxXYPlot target;
  target.LoadAnnotationsFromFile(Path("poly.ano"));
  ASSERT_EQ(target.AnnotationCount(), 2);
  const TxPlotAnnotation& loaded = *target.Annotation(0);
  EXPECT_EQ(loaded.Style(), xpasPolygon);
  ASSERT_EQ(loaded.PolygonPointCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(loaded.PolygonPoint(i).X, corners[static_cast<std::size_t>(i)].first) << i;
    EXPECT_DOUBLE_EQ(loaded.PolygonPoint(i).Y, corners[static_cast<std::size_t>(i)].second) << i;
  }
  // Corners belong to the annotation whose section names them, so the second one must come back
  // with none.
  EXPECT_EQ(target.Annotation(1)->PolygonPointCount(), 0);
  EXPECT_EQ(ConfigPublishedValues(loaded), ConfigPublishedValues(polygon));

  // Corners out of order refuse the file and leave the annotations as they were.
  ConfigWriteBytes(Path("bad.ano"), "AnnotationCount = 1\r\nAnnotation0.Style = 10\r\nAnnotation0.Corner0.X = 1\r\n"
                                    "Annotation0.Corner5.X = 2\r\n");
  try {
    target.LoadAnnotationsFromFile(Path("bad.ano"));
    ADD_FAILURE() << "loaded";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("Annotation0.Corner5.X = 2"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(target.AnnotationCount(), 2);
  EXPECT_EQ(target.Annotation(0)->PolygonPointCount(), 3);
}

}  // namespace

namespace {

// Each object reads its own section wherever its lines stand: a comment or an unknown line
// anywhere, sections in another order, lines of a section scattered, blank lines of every
// kind, all give the plot the clean file gives.
TEST_F(PlotConfigFile, ALinesPlaceInTheFileDoesNotMatter) {
  TxXYPlot source;
  Configure(source);
  // Values unlike the defaults go into a legend and a channel, so a section that failed to reach
  // its object would show.
  source.Legend(0)->SetMarginLeft(3.5);
  source.Channel(2)->SetColor(0x123456);
  source.SavePlotConfig(Path("good.cfg"));
  const std::string good = ConfigReadBytes(Path("good.cfg"));
  const std::vector<std::string> lines = Lines(good);
  const auto join = [](const std::vector<std::string>& list, const char* end) {
    std::string text;
    for (const std::string& l : list) text += l + end;
    return text;
  };
  // Reversal puts the file type and the counts at the very end, so they have to be found before
  // the sections can be applied.
  std::vector<std::string> reversed(lines.rbegin(), lines.rend());
  // Every third line moved to the end: each section's lines now lie in two places.
  std::vector<std::string> scattered, moved;
  for (std::size_t i = 0; i < lines.size(); ++i) (i % 3 == 1 ? moved : scattered).push_back(lines[i]);
  scattered.insert(scattered.end(), moved.begin(), moved.end());
  std::string blanks;
  // The breaks include a line of spaces and a tab, which has to count as blank too.
  for (const std::string& l : lines) blanks += "\r\r\n\n  \t\r" + l + "\r";
  struct Case {
    const char* what;
    // "XAxis7" has no axis to go to, and "Channel01" must not be read as Channel1: taking it so
    // would colour that channel 255 and spoil the snapshot.
    std::string text;
  } cases[] = {
      {"a comment after the head",
       Replace(good, "DataViewZVert = 2\r\n", "DataViewZVert = 2\r\n# checked by the lab, 14 Dec\r\n")},
      {"an unknown line after the head", Replace(good, "DataViewZVert = 2\r\n", "DataViewZVert = 2\r\nFoo = 1\r\n")},
      {"unknown lines inside sections",
       Replace(Replace(good, "Channel1.Name", "Channel1.Nonsense = 2\r\nXAxis7.Color = 1\r\nChannel1.Name"),
               "Legend0.", "Channel01.Color = 255\r\n; note\r\nLegend0.")},
      {"every line in reverse order", join(reversed, "\r\n")},
      {"sections split and scattered", join(scattered, "\n")},
      {"blank lines of every kind between all lines", blanks},
  };
  TxXYPlot clean;
  clean.LoadPlotConfig(Path("good.cfg"));
  // Makes sure the reference plot itself took the changed margin; otherwise the comparisons could
  // agree on a value that was lost.
  ASSERT_EQ(clean.Legend(0)->MarginLeft(), 3.5);
  const std::vector<std::string> expected = Snapshot(clean);
  SetPropertyTextLog([](const std::string&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigWriteBytes(Path("variant.cfg"), c.text);
    TxXYPlot target;
    target.LoadPlotConfig(Path("variant.cfg"));
    EXPECT_EQ(Snapshot(target), expected);
    EXPECT_EQ(ConfigPublishedValues(target), ConfigPublishedValues(clean));
    EXPECT_EQ(target.Channel(2)->Color(), 0x123456u);
    EXPECT_EQ(target.Channel(2)->YAxisName(), "Stress axis");
  }
  SetPropertyTextLog(nullptr);
}

// A number outside the range its property may take, or not a finite number, refuses the file
// naming the line; the plot stays as it was.
TEST_F(PlotConfigFile, NumbersOutsideTheirRangeAreRefusedNamingTheLine) {
  TxXYPlot source;
  Configure(source);
  source.SavePlotConfig(Path("good.cfg"));
  const std::string good = ConfigReadBytes(Path("good.cfg"));
  struct Case {
    // Many values lie just past a bound, such as 51 for 0..50, 751 for 750 and 100.5 for 100. A
    // range goes by the last part of the name, so Height has the same bounds in each font. "-0,5"
    // shows that a decimal comma is understood first and then refused for its value.
    std::string line, message;
  } cases[] = {
      {"XAxis0.MinorCount = 2147483647", "MinorCount is between 0 and 100"},
      {"XAxis0.MinorCount = -1", "MinorCount is between 0 and 100"},
      {"Channel0.MarkersSize = 1000000", "MarkersSize is between 0 and 100"},
      {"Channel1.TraceLineWidth = 51", "TraceLineWidth is between 0 and 50"},
      {"XAxis0.LabelsMinLength = 1e20", "LabelsMinLength is between 0 and 100"},
      {"YAxis0.LabelSeparation = 100.5", "LabelSeparation is between 0 and 100"},
      {"YAxis1.Span = 1e301", "Span is between 0 and 1E300"},
      {"Legend0.MarginLeft = -0,5", "MarginLeft is between 0 and 100"},
      {"Legend0.RowSpacing = -1e-9", "RowSpacing is between 0 and 100"},
      {"DataView0.StartPercent = 101", "StartPercent is between 0 and 100"},
      {"OuterMarginLeft = 100000", "OuterMarginLeft is between 0 and 500"},
      {"TitleMargin = 1e9", "TitleMargin is between 0 and 100"},
      {"TitleFont.Height = 1000000", "Height is between -1000 and 1000"},
      {"Legend0.Font.Height = -1000000", "Height is between -1000 and 1000"},
      {"XAxis0.LabelsFont.Height = 1001", "Height is between -1000 and 1000"},
      {"TitleFont.Size = 751", "Size is between -750 and 750"},
      {"ChannelCount = -2147483649", "a count is never negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The bad line last, after the plot's own lines: its place does not matter. A count
    // replaces the file's own.
    const bool count = c.line.rfind("ChannelCount", 0) == 0;
    // The appended line repeats a property the file has already set properly, so a valid earlier
    // value does not excuse a bad later one.
    ConfigWriteBytes(Path("bad.cfg"), count ? Replace(good, "ChannelCount = 3", c.line) : good + c.line + "\r\n");
    TxXYPlot plot;
    plot.Channel(0)->AddXY(1, 2);
    const std::vector<std::string> before = Snapshot(plot);
    try {
      plot.LoadPlotConfig(Path("bad.cfg"));
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      // The message quotes the line as it stands in the file, decimal comma included, so the user
      // can search for it.
      EXPECT_EQ(e.Message(), "Error Loading Properties - Line \"" + c.line + "\": " + c.message);
    }
    EXPECT_EQ(Snapshot(plot), before);
    EXPECT_EQ(plot.Channel(0)->Count(), 1);
  }
}

// Every value that does not convert to what its property takes is refused naming its line,
// as a number outside its range is; the plot stays as it was.
TEST_F(PlotConfigFile, ValuesThatDoNotConvertAreRefusedNamingTheLine) {
  TxXYPlot source;
  Configure(source);
  source.SavePlotConfig(Path("good.cfg"));
  const std::string good = ConfigReadBytes(Path("good.cfg"));
  struct Case {
    // The wording tells two faults apart. A whole number outside its range gives "is between", as
    // for BorderStyle = 3, while text that is no whole number gives "is a whole number between",
    // as for xbsRaised. Floating point properties with a range use the first form even for nan,
    // and 1e400, too large for a double, is treated like infinity. Integers with no range of their
    // own are held to the 32-bit limits.
    std::string line, message;
  } cases[] = {
      // not a number, or not finite, in a ranged and an unranged floating point property
      {"XAxis0.Span = nan", "Span is between 0 and 1E300"},
      {"XAxis0.Span = inf", "Span is between 0 and 1E300"},
      {"YAxis0.Min = -inf", "Min is between -1E300 and 1E300"},
      {"YAxis0.Min = 1e400", "Min is between -1E300 and 1E300"},
      {"Limit0.Line1Position = nan", "Line1Position is a finite number"},
      {"Limit0.Line1Position = inf", "Line1Position is a finite number"},
      {"Limit0.Line1Position = -inf", "Line1Position is a finite number"},
      {"Limit0.Line1Position = -Infinity", "Line1Position is a finite number"},
      {"Limit0.Line1Position = high", "Line1Position is a finite number"},
      {"Limit0.Line1Position = ", "Line1Position is a finite number"},
      // not a whole number in a ranged and an unranged integer property
      {"XAxis0.MinorCount = 1e300", "MinorCount is a whole number between 0 and 100"},
      {"XAxis0.MinorCount = nan", "MinorCount is a whole number between 0 and 100"},
      {"XAxis0.MinorCount = 2.5", "MinorCount is a whole number between 0 and 100"},
      {"HintsPause = 1e300", "HintsPause is a whole number between -2147483648 and 2147483647"},
      {"HintsPause = inf", "HintsPause is a whole number between -2147483648 and 2147483647"},
      {"HintsPause = 2147483648", "HintsPause is a whole number between -2147483648 and 2147483647"},
      {"HintsPause = slow", "HintsPause is a whole number between -2147483648 and 2147483647"},
      {"Channel0.Color = green", "Color is a whole number between -2147483648 and 2147483647"},
      // an enumeration and a Boolean outside their values
      {"BorderStyle = 3", "BorderStyle is between 0 and 2"},
      {"BorderStyle = -1", "BorderStyle is between 0 and 2"},
      {"BorderStyle = xbsRaised", "BorderStyle is a whole number between 0 and 2"},
      {"PrintOrientation = 1e300", "PrintOrientation is a whole number between 0 and 1"},
      {"TitleVisible = 2", "TitleVisible is between 0 and 1"},
      {"TitleVisible = True", "TitleVisible is a whole number between 0 and 1"},
      // the head's lines
      {"DataViewZHorz = top", "DataViewZHorz is a whole number between -2147483648 and 2147483647"},
      {"ChannelCount = 1e300", "a count is a whole number from 0 to 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A head line replaces the file's own (the first of its name counts); any other goes last.
    std::string text = good + c.line + "\r\n";
    // Appending would not work for these two names: the file's own valid line comes first and
    // would be the one used.
    if (c.line.rfind("ChannelCount", 0) == 0) text = Replace(good, "ChannelCount = 3", c.line);
    if (c.line.rfind("DataViewZHorz", 0) == 0) text = Replace(good, "DataViewZHorz = 2", c.line);
    ConfigWriteBytes(Path("bad.cfg"), text);
    TxXYPlot plot;
    plot.Channel(0)->AddXY(1, 2);
    const std::vector<std::string> before = Snapshot(plot);
    try {
      plot.LoadPlotConfig(Path("bad.cfg"));
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Error Loading Properties - Line \"" + c.line + "\": " + c.message);
    }
    // Most of these lines stand at the very end of the file, so everything before them was valid
    // and must still not have been applied.
    EXPECT_EQ(Snapshot(plot), before);
    EXPECT_EQ(plot.Channel(0)->Count(), 1);
  }
}

// A file with every ranged number at the end of its range loads, lays out and paints; so do
// the annotations of such a file.
TEST_F(PlotConfigFile, AFileAtEveryBoundLoadsAndPaints) {
  TxXYPlot source;
  Configure(source);
  source.SavePlotConfig(Path("good.cfg"));
  // Both ends are tried because they strain different things: the highest gives large margins and
  // fonts, the lowest gives zero sizes and negative heights.
  for (const bool highest : {true, false}) {
    SCOPED_TRACE(highest ? "highest" : "lowest");
    std::string text;
    int ranged = 0;
    for (const std::string& line : Lines(ConfigReadBytes(Path("good.cfg")))) {
      const std::string name = line.substr(0, line.find(" = "));
      TxPlotPropertyRange range;
      // The range is looked up by the part after the last point, so "XAxis0.LabelsFont.Height" is
      // looked up as "Height". A name without a point gives npos, and npos + 1 is 0, which keeps
      // the whole name.
      if (PlotPropertyRange(name.substr(name.rfind('.') + 1), range)) {
        text += name + " = " + FloatToStr(highest ? range.Highest : range.Lowest) + "\r\n";
        ++ranged;
      } else {
        text += line + "\r\n";
      }
    }
    // Guards the test itself: if the lookup stopped recognising names, the file would go through
    // unchanged and every check below would prove little.
    EXPECT_GT(ranged, 100);
    ConfigWriteBytes(Path("bounds.cfg"), text);
    TxXYPlot plot;
    // Channel 0 is kept by the load along with these points, so the painting below has data to
    // draw. Y repeats from 0 to 6.
    for (int i = 0; i < 100; ++i) plot.Channel(0)->AddXY(i, i % 7);
    plot.resize(640, 480);
    ASSERT_NO_THROW(plot.LoadPlotConfig(Path("bounds.cfg")));
    EXPECT_EQ(plot.ChannelCount(), 3);
    // A sample check that the bounds really arrived: MinorCount runs from 0 to 100.
    EXPECT_EQ(plot.XAxis(0)->MinorCount(), highest ? 100 : 0);
    EXPECT_NO_THROW(plot.ForceLayout());
    EXPECT_NO_THROW(plot.PaintToBitmap());
  }
}

// Every default value lies within its property's range: a plot saved untouched loads again.
TEST(PlotPropertyRanges, EveryDefaultLiesWithinItsRange) {
  TxXYPlot plot;
  // A new plot has no limit, table or annotation, so one of each is added to have its defaults
  // checked as well.
  plot.AddLimit();
  plot.AddTable();
  plot.AddAnnotation();
  TStringList lines;
  // The lines of all objects gather in one list without section names, which is enough because
  // ranges go by property name.
  const auto add = [&](const TPersistent& object) { WriteProperties(object, "", lines); };
  add(plot);
  add(*plot.Channel(0));
  add(*plot.XAxis(0));
  add(*plot.YAxis(0));
  add(*plot.ToolBar(0));
  add(*plot.Legend(0));
  add(*plot.Table(0));
  add(*plot.Label(0));
  add(*plot.DataView(0));
  add(*plot.DataCursor(0));
  add(*plot.Limit(0));
  add(*plot.Annotation(0));
  int ranged = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string name, value;
    SplitAt(lines[i], '=', name, value);
    TxPlotPropertyRange range;
    // Properties without a range are passed over; this also keeps texts away from the number
    // conversion below.
    if (!PlotPropertyRange(name.substr(name.rfind('.') + 1), range)) continue;
    ++ranged;
    // The property lines use a decimal point whatever the system's settings, so the separator is
    // set here; a locale with a decimal comma could otherwise misread them.
    const double v = StrToFloat(value, [] {
      TFormatSettings s = DefaultFormatSettings();
      s.DecimalSeparator = '.';
      return s;
    }());
    // A NaN fails both comparisons, so a default that is not a number is caught here too.
    EXPECT_TRUE(v >= range.Lowest && v <= range.Highest) << lines[i];
  }
  // Without a minimum number of matches the loop could skip every line and still pass.
  EXPECT_GT(ranged, 50);
}

}  // namespace
