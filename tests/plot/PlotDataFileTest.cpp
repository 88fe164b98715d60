// The plot's data file in both formats and its log: exact bytes, what the loader finds by
// itself (format, separator, layout, decimal mark), bad files that add nothing, and the
// logging states.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Clock.h"
#include "Exceptions.h"
#include "PlotChannelCustom.h"
#include "PlotComponent.h"
#include "UiTestEnvironment.h"

namespace {

// Drives saving, loading and logging through real files in a temporary directory and compares the
// results as strings. Files are compared as raw bytes, while loaded channels are turned into short
// texts, so one comparison covers X, Y, state and count. Expected failures are caught and compared
// by message. The logging tests depend on call order: file name, start, points, stop.
std::string DataFileReadBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode keeps CR, LF and zero bytes as given, and truncation lets the cases of a loop reuse
// one file name.
void DataFileWriteBytes(const std::string& fileName, const std::string& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Each point gives one entry with a trailing space, as in "1:2.5 2:null 3:empty ", so a channel
// without points gives an empty string. The state is tested first because a Null or Empty point
// has no Y to show.
std::string DataFilePoints(const TxPlotChannelCustom& c) {
  std::ostringstream s;
  for (int i = 0; i < c.Count(); ++i) {
    s << c.XValue(i) << ":";
    if (c.IsNull(i))
      s << "null";
    else if (c.IsEmpty(i))
      s << "empty";
    else
      s << c.YValue(i);
    s << " ";
  }
  return s.str();
}

// Only Exception is caught; another type escapes and fails the test. A call that throws nothing
// yields "no error", which matches none of the expected messages.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}

class PlotDataFile : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  QTemporaryDir dir;
  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

  // Channel A with 3 points (one Null, one Empty), channel B with 1.
  static void Fill(TxXYPlot& plot) {
    plot.AddChannel();
    plot.Channel(0)->SetTitleText("A");
    plot.Channel(1)->SetTitleText("B");
    plot.Channel(0)->AddXY(1, 2.5);
    plot.Channel(0)->AddPoint(true, false, 2, 0);
    plot.Channel(0)->AddPoint(false, true, 3, 0);
    plot.Channel(1)->AddXY(10, -4);
  }
};

TEST_F(PlotDataFile, TextPairsLayoutAndRoundTrip) {
  TxXYPlot plot;
  Fill(plot);
  int saved = 0;
  plot.OnAfterSaveData = [&](TxPlotComponent*) { ++saved; };
  plot.SaveDataToFile(Path("pairs.txt"));
  EXPECT_EQ(saved, 1);
  // B has one point to A's three, so its cells stay blank in the last two rows.
  EXPECT_EQ(DataFileReadBytes(Path("pairs.txt")),
            "A(X)\tA(Y)\tB(X)\tB(Y)\r\n"
            "1\t2.5\t10\t-4\r\n"
            "2\tNull\t\t\r\n"
            "3\tEmpty\t\t\r\n");

  TxXYPlot back;
  back.AddChannel();
  back.LoadDataFromFile(Path("pairs.txt"));
  EXPECT_EQ(DataFilePoints(*back.Channel(0)), "1:2.5 2:null 3:empty ");
  EXPECT_EQ(DataFilePoints(*back.Channel(1)), "10:-4 ");
  EXPECT_EQ(back.DataFileName(), Path("pairs.txt"));
}

TEST_F(PlotDataFile, LoaderFindsSeparatorLayoutAndDecimalMark) {
  // The separator decides what a comma means: 1,5 is 1.5 in a tab-separated row but two fields in
  // a comma-separated one. A blank Y under a shared X adds no point, so A gets none at X 1. The
  // explicit length 23 keeps the zero byte and the row 5, 6 behind it in the string; that row must
  // not load.
  struct Case {
    const char* what;
    std::string file;
    std::string a, b;
  } cases[] = {
      {"comma separator", "A(X),A(Y),B(X),B(Y)\r\n1,2,3,4\r\n", "1:2 ", "3:4 "},
      {"tab with comma decimals", "A(X)\tA(Y)\r\n1,5\t-2,25\n", "1.5:-2.25 ", ""},
      {"shared X layout", "(x)\tA(Y)\tB(Y)\r\n0,5\t1\tnull\r\n1\t\t7\r\n", "0.5:1 ", "0.5:null 1:7 "},
      {"lone CR line ends and a zero byte", std::string("A(X)\tA(Y)\r1\t2\r3\t4\r\0005\t6\r", 23), "1:2 3:4 ", ""},
      {"more file channels than plot channels", "x\ty\tx\ty\tx\ty\r\n1\t1\t2\t2\t3\t3\r\n", "1:1 ", "2:2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFileWriteBytes(Path("in.txt"), c.file);
    TxXYPlot plot;
    plot.AddChannel();
    plot.LoadDataFromFile(Path("in.txt"));
    EXPECT_EQ(DataFilePoints(*plot.Channel(0)), c.a);
    EXPECT_EQ(DataFilePoints(*plot.Channel(1)), c.b);
  }
}

TEST_F(PlotDataFile, CompactIntervalBytes) {
  TxXYPlot plot;
  for (int i = 0; i < 5; ++i) plot.Channel(0)->AddXY(i * 0.5, i + 1);
  plot.SetDataFileFormat(1);
  plot.SaveDataToFile(Path("c.dat"));
  const std::string bytes = DataFileReadBytes(Path("c.dat"));
  // Copies the float's bytes as they lie in memory, so the expected file has the host's byte
  // order.
  const auto single = [](float f) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &f, 4);
    return s;
  };
  ASSERT_EQ(bytes.size(), 53u);
  EXPECT_EQ(bytes, "Compact Interval\r\n1\r\n" + single(0) + single(1) + single(0.5f) + single(2) + single(3) +
                       single(4) + single(5) + single(2.0E38f));

  TxXYPlot back;
  back.AddChannel();
  back.LoadDataFromFile(Path("c.dat"));
  EXPECT_EQ(back.Channel(0)->Count(), 5);
  EXPECT_EQ(DataFilePoints(*back.Channel(0)).substr(0, 12), "0:1 0.5:2 0:");
  EXPECT_EQ(back.Channel(1)->Count(), 0);

  // Two channels of unequal length: the missing point is the placeholder, and a plot with one
  // channel drops the second channel's values.
  TxXYPlot two;
  Fill(two);
  two.SetDataFileFormat(1);
  two.SaveDataToFile(Path("two.dat"));
  TxXYPlot one;
  one.LoadDataFromFile(Path("two.dat"));
  EXPECT_EQ(one.Channel(0)->Count(), 3);
}

TEST_F(PlotDataFile, BadFilesAddNothing) {
  const std::string header = "Compact Interval\r\n";
  std::string oneValue(4, '\0');
  struct Case {
    const char* what;
    std::string file;
    std::string message;
  } cases[] = {
      {"zero channels", header + "0\r\n" + oneValue, "Error Loading Data - Invalid Data"},
      {"negative channels", header + "-2\r\n", "Error Loading Data - Invalid Data"},
      {"cut single", header + "1\r\n" + oneValue + "ab", "Error Loading Data - Invalid Data"},
      {"bad field in the middle", "A(X)\tA(Y)\r\n1\t2\r\n2\tabc\r\n3\t4\r\n", "Error Loading Data - Line 3: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFileWriteBytes(Path("bad"), c.file);
    TxXYPlot plot;
    plot.Channel(0)->AddXY(7, 7);
    bool loaded = false;
    plot.OnAfterLoadData = [&](TxPlotComponent*) { loaded = true; };
    EXPECT_EQ(Message([&] { plot.LoadDataFromFile(Path("bad")); }).substr(0, c.message.size()), c.message);
    EXPECT_EQ(DataFilePoints(*plot.Channel(0)), "7:7 ");
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(plot.Updating());
  }
}

TEST_F(PlotDataFile, LogHeaderRowsAndBuffer) {
  TxXYPlot plot;
  plot.AddChannel();
  plot.Channel(0)->SetTitleText("A");
  plot.Channel(1)->SetTitleText("B");
  plot.SetLogFileName(Path("plot.log"));
  plot.LogBufferSize = 2;
  plot.StartLogging(false);
  EXPECT_EQ(DataFileReadBytes(Path("plot.log")), "(X)\tA(Y)\tB(Y)\r\n");
  plot.Channel(0)->AddXY(1, 10);
  plot.Channel(0)->AddXY(2, 20);
  plot.Channel(1)->AddPoint(true, false, 1, 0);
  EXPECT_EQ(plot.LogBufferedCount(), 1);  // a row counts once every channel has it
  plot.Channel(1)->AddXY(2, 0.5);
  // The second complete row reaches LogBufferSize, so both rows are in the file before logging
  // stops.
  EXPECT_EQ(DataFileReadBytes(Path("plot.log")), "(X)\tA(Y)\tB(Y)\r\n1\t10\tNull\r\n2\t20\t0.5\r\n");
  plot.Channel(0)->AddXY(3, 30);
  plot.Channel(1)->AddXY(3, 31);
  plot.StopLogging();
  // 36 skips the header (15 bytes) and the first two rows (11 + 10). The third row alone does not
  // fill the buffer, so StopLogging has to write it.
  EXPECT_EQ(DataFileReadBytes(Path("plot.log")).substr(36), "3\t30\t31\r\n");

  // Append keeps the file and starts a missing one.
  plot.SetLogFileName(Path("new.log"));
  plot.StartLogging(true);
  // Appending writes no header, unlike StartLogging(false), which writes it at once.
  EXPECT_EQ(DataFileReadBytes(Path("new.log")), "");
  plot.StopLogging();
}

TEST_F(PlotDataFile, LoggingStates) {
  TxXYPlot plot;
  EXPECT_EQ(Message([&] { plot.StartLogging(false); }), "Log File Name not Defined");
  EXPECT_EQ(Message([&] { plot.StopLogging(); }), "Logging not Active");
  plot.SetLogFileName(Path("s.log"));
  plot.StartLogging(false);
  EXPECT_EQ(Message([&] { plot.StartLogging(false); }), "Logging Already Active");
  // Even setting the format the plot already has is refused.
  EXPECT_EQ(Message([&] { plot.SetDataFileFormat(plot.DataFileFormat()); }),
            "Data File Format can not be changed while logging active");
  plot.Channel(0)->AddXY(1, 1);
  plot.LogBufferSize = 100;
  plot.Channel(0)->AddXY(2, 2);
  // Clearing everything ends logging, and the buffered rows still reach the file.
  plot.ClearAllData();
  EXPECT_FALSE(plot.LoggingActive());
  EXPECT_EQ(plot.Channel(0)->Count(), 0);
  EXPECT_EQ(DataFileReadBytes(Path("s.log")), "(X)\tChannel 1(Y)\r\n1\t1\r\n2\t2\r\n");

  // A channel cleared on its own while the plot logs: its lost rows are not written.
  plot.StartLogging(false);
  // Two rows stay below the buffer size of 100, so they are still unwritten when Clear removes
  // their points, and StopLogging must cope with that.
  plot.Channel(0)->AddXY(5, 5);
  plot.Channel(0)->AddXY(6, 6);
  plot.Channel(0)->Clear();
  EXPECT_NO_THROW(plot.StopLogging());
  EXPECT_EQ(DataFileReadBytes(Path("s.log")), "(X)\tChannel 1(Y)\r\n");
  EXPECT_FALSE(plot.LoggingActive());
}

}  // namespace
