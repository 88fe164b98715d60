// A channel's property file, its two-column data file (separator found from the file, either
// decimal mark, "Null" in any case, a bad field changing nothing) and its batched log.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Clock.h"
#include "Exceptions.h"
#include "PlotChannelCustom.h"
#include "PlotComponent.h"
#include "PropertyText.h"
#include "StringList.h"
#include "UiTestEnvironment.h"

namespace {

// Binary mode keeps carriage returns, so the tests can compare exact line ends. A file that can't
// be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& fileName, const std::string& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Counts line feeds, so a last line without one is not counted and an unreadable file gives 0.
int LineCount(const std::string& fileName) {
  const std::string bytes = ReadBytes(fileName);
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Leaves out the "Name = " line because the property file carries no channel name. Two channels
// can then be compared by the values the file does carry.
std::vector<std::string> PublishedValues(const TPersistent& object) {
  TStringList lines;
  WriteProperties(object, "", lines);
  std::vector<std::string> values;
  for (int i = 0; i < lines.Count(); ++i)
    if (lines[i].rfind("Name = ", 0) != 0) values.push_back(lines[i]);
  return values;
}

// Y is cut, not rounded, to the first five characters of its six-decimal text: 2 gives "2.000", 20
// gives "20.00" and -1.5e-7 gives "-0.00". X keeps the stream's default format.
std::string Points(const TxPlotChannelCustom& c) {
  std::string out;
  for (int i = 0; i < c.Count(); ++i) {
    std::ostringstream s;
    s << c.XValue(i) << ":" << (c.IsNull(i) ? std::string("null") : std::to_string(c.YValue(i)).substr(0, 5)) << " ";
    out += s.str();
  }
  return out;
}

class PlotChannelFiles : public testing::Test {
protected:
  VirtualClock clock;
  // Member order matters here: the clock has to exist before it is made the default, and both come
  // before the plot, so the plot is built and destroyed while they are still alive.
  ScopedDefaultClock useClock{clock};
  QTemporaryDir dir;
  TxXYPlot plot;
  // Refers into the plot, so the plot has to be declared first and its channel 0 must not be
  // deleted by a test.
  TxPlotChannelCustom& channel = *plot.Channel(0);
  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
};

TEST_F(PlotChannelFiles, PropertiesRoundTripAndFileType) {
  channel.SetTitleText("Wall\r\nfriction");
  channel.SetColor(0x123456);
  channel.SetTraceLineWidth(4);
  channel.MarkersFont()->SetSize(14);
  channel.SaveProperties(Path("ch.cfg"));
  const std::string bytes = ReadBytes(Path("ch.cfg"));
  EXPECT_EQ(bytes.rfind("File Type = Plot Channel Config\r\n", 0), 0u);
  // The line break inside the title is written as #13#10, which keeps the value on one line of the
  // file.
  EXPECT_NE(bytes.find("\r\nChannel.TitleText = Wall#13#10friction\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nChannel.MarkersFont.Height = "), std::string::npos);
  EXPECT_EQ(bytes.find("Channel.Name"), std::string::npos);

  // A file type in capitals loads.
  WriteBytes(Path("caps.cfg"), "FILE TYPE = PLOT CHANNEL CONFIG" + bytes.substr(bytes.find("\r\n")));
  TxXYPlot other;
  other.Channel(0)->LoadProperties(Path("caps.cfg"));
  EXPECT_EQ(PublishedValues(*other.Channel(0)), PublishedValues(channel));

  WriteBytes(Path("plot.cfg"), "File Type = Plot Config\r\nChannel.Color = 5\r\n");
  try {
    other.Channel(0)->LoadProperties(Path("plot.cfg"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error Loading Properties - Incompatible Plot Channel Configuration File Type");
  }
  // The rejected file holds Color = 5, yet the colour loaded from caps.cfg stays, so a wrong file
  // type must be refused before a value is applied.
  EXPECT_EQ(other.Channel(0)->Color(), 0x123456);
}

TEST_F(PlotChannelFiles, SaveDataWritesNullAndSkipsEmpty) {
  channel.AddXY(1, 2);
  // The first flag marks a null point, the second an empty one. The empty point at X 2 leaves no
  // line in the file, while the null point at X 3 is written with the word Null.
  channel.AddPoint(false, true, 2, 9);
  channel.AddPoint(true, false, 3, 0);
  channel.AddXY(0.25, -1.5e-7);
  channel.SaveData(Path("tab.txt"));
  EXPECT_EQ(ReadBytes(Path("tab.txt")), "1\t2\r\n3\tNull\r\n0.25\t-1.5E-7\r\n");
  plot.SetDataFileColumnSeparator(1);
  channel.SaveData(Path("comma.txt"));
  EXPECT_EQ(ReadBytes(Path("comma.txt")), "1,2\r\n3,Null\r\n0.25,-1.5E-7\r\n");

  TxXYPlot other;
  other.Channel(0)->LoadData(Path("comma.txt"), false);
  EXPECT_EQ(Points(*other.Channel(0)), "1:2.000 3:null 0.25:-0.00 ");
}

TEST_F(PlotChannelFiles, LoadDataFindsSeparatorAndDecimalMark) {
  struct Case {
    const char* what;
    std::string file;
    std::string points;
    char separator;
  } cases[] = {
      {"comma although the plot says tab", "1,2\r\n5,null\r\n", "1:2.000 5:null ", ','},
      {"tab with comma decimals", "1,5\t2,25\n\n3\tNULL\n", "1.5:2.250 3:null ", '\t'},
      {"lines without an X text are skipped", "1\t2\r\n\t7\r\nfoo\r\n", "1:2.000 ", '\t'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Path("in.txt"), c.file);
    // A new plot for each case, so neither points nor a detected separator carry over from the
    // case before.
    TxXYPlot fresh;
    TxPlotChannelCustom& ch = *fresh.Channel(0);
    ch.LoadData(Path("in.txt"), false);
    EXPECT_EQ(Points(ch), c.points);
    EXPECT_EQ(ch.DataFileSeparator(), c.separator);
  }
}

TEST_F(PlotChannelFiles, BadFieldInTheMiddleChangesNothing) {
  channel.AddXY(10, 20);
  channel.AddXY(11, 21);
  // The bad field sits between two good lines. A loader that added points while reading would
  // leave 1:2 behind.
  WriteBytes(Path("bad.txt"), "1\t2\r\n2\tabc\r\n3\t4\r\n");
  // With clearFirst set, the old points must survive too, so clearing has to wait until the whole
  // file has been read without error.
  for (bool clearFirst : {false, true}) {
    try {
      channel.LoadData(Path("bad.txt"), clearFirst);
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind("Error Loading Data - Line 2: ", 0), 0u) << e.Message();
    }
    EXPECT_EQ(Points(channel), "10:20.00 11:21.00 ");
  }
  try {
    channel.LoadData(Path("missing.txt"), true);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Error Loading Data - ", 0), 0u) << e.Message();
  }
  // The two points remain although clearing was asked for, because the file could not be opened.
  EXPECT_EQ(channel.Count(), 2);
}

TEST_F(PlotChannelFiles, BufferOfTenWritesAtTenTwentyAndStop) {
  channel.SetLogFileName(Path("log.txt"));
  channel.SetLogBufferSize(10);
  channel.StartLogging(false);
  std::vector<int> linesAfter;
  for (int i = 1; i <= 25; ++i) {
    channel.AddXY(i, i * 0.5);
    // Samples just before and at each multiple of ten. At 9 points the file is still empty, at 10
    // it has 10 lines, and points 21 to 25 are still in the buffer after the last AddXY.
    if (i == 9 || i == 10 || i == 19 || i == 20 || i == 25) linesAfter.push_back(LineCount(Path("log.txt")));
  }
  EXPECT_EQ(linesAfter, (std::vector<int>{0, 10, 10, 20, 20}));
  channel.StopLogging();
  // Stopping writes the five points left in the buffer: 20 + 5 = 25.
  EXPECT_EQ(LineCount(Path("log.txt")), 25);
  // Sixteen bytes are 7 for the first line, 5 for the second and the first 4 of the third.
  EXPECT_EQ(ReadBytes(Path("log.txt")).substr(0, 16), "1\t0.5\r\n2\t1\r\n3\t1.");

  // Buffer size 0 writes every point at once; append keeps what is there.
  channel.SetLogBufferSize(0);
  channel.StartLogging(true);
  channel.AddXY(99, 1);
  // Counted while logging is still active, so the 26th line can't come from StopLogging.
  EXPECT_EQ(LineCount(Path("log.txt")), 26);
  channel.StopLogging();
}

TEST_F(PlotChannelFiles, LoggingStateErrorsAndAppendToMissingFile) {
  // Turns the outcome of a call into text, so a call that throws nothing shows up as "no error" in
  // the comparison. Exceptions of other types pass through and fail the test.
  const auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { channel.StartLogging(false); }), "Log File Name not Defined");
  // A name of blanks counts as no name.
  channel.SetLogFileName("   ");
  EXPECT_EQ(message([&] { channel.StartLogging(true); }), "Log File Name not Defined");
  EXPECT_EQ(message([&] { channel.StopLogging(); }), "Logging not Active");
  channel.SetLogFileName(Path("new.log"));
  channel.StartLogging(true);  // creates the missing file
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("new.log"))));
  EXPECT_EQ(message([&] { channel.StartLogging(false); }), "Logging Already Active");
  EXPECT_EQ(message([&] { channel.SetLogFileName("other.log"); }),
            "Log File Name can not be changed while logging is active.");
  channel.StopLogging();
  EXPECT_FALSE(channel.LoggingActive());
}

TEST_F(PlotChannelFiles, LoadDataClearClearAndDestroyWriteTheBufferFirst) {
  WriteBytes(Path("in.txt"), "7\t8\r\n");
  channel.SetLogFileName(Path("a.log"));
  // Larger than the number of points logged, so whatever reaches the file was written by the call
  // that ended the logging.
  channel.SetLogBufferSize(100);
  channel.StartLogging(false);
  channel.AddXY(1, 1);
  channel.AddXY(2, 2);
  channel.LoadData(Path("in.txt"), true);
  EXPECT_FALSE(channel.LoggingActive());
  // The loaded point 7:8 is not in the log; it holds just the two points added while logging was
  // active.
  EXPECT_EQ(ReadBytes(Path("a.log")), "1\t1\r\n2\t2\r\n");
  EXPECT_EQ(Points(channel), "7:8.000 ");

  // The name can be changed here because LoadData has ended the logging; while it is active this
  // call throws.
  channel.SetLogFileName(Path("b.log"));
  channel.StartLogging(false);
  channel.AddXY(3, 3);
  plot.ClearAllData();
  EXPECT_FALSE(channel.LoggingActive());
  EXPECT_EQ(ReadBytes(Path("b.log")), "3\t3\r\n");

  const int index = plot.AddChannel();
  plot.Channel(index)->SetLogFileName(Path("c.log"));
  plot.Channel(index)->SetLogBufferSize(100);
  plot.Channel(index)->StartLogging(false);
  plot.Channel(index)->AddXY(4, 4);
  // Destroys the channel, so the log is checked through its file alone.
  plot.DeleteChannel(index);
  EXPECT_EQ(ReadBytes(Path("c.log")), "4\t4\r\n");
}

}  // namespace
