// The program's log on the real main window: it keeps its last lines, and whatever it drops it
// keeps the session's first lines (the shared folder, the program and its version) and each
// connection's calibration block, and says where lines were dropped.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "InstrumentLink.h"
#include "InstrumentSide.h"
#include "SimulatedInstrumentWindowFixture.h"
#include "run/LogCap.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"
#include "window/MainFormLifecycle.h"

using namespace apptest;

namespace {

class ProgramLogCapTest : public SimulatedInstrumentWindowFixture {
protected:
  QPlainTextEdit& Memo() const { return *form->Widgets().As<QPlainTextEdit>("DebugMemo"); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (QTextBlock b = Memo().document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
    return lines;
  }
  static long Count(const std::vector<std::string>& lines, const std::string& start) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }
};

TEST_F(ProgramLogCapTest, TheSessionsHeaderAndEachCalibrationBlockOutlast6000Lines) {
  const std::vector<std::string> start = Lines();
  const auto title = std::find(start.begin(), start.end(), kProgramTitle);
  ASSERT_NE(title, start.end()) << testing::PrintToString(start);
  ASSERT_EQ(Count(start, "Shared Path: "), 1) << testing::PrintToString(start);
  ASSERT_EQ(Count(start, "S/N = "), 1) << testing::PrintToString(start);
  // The session's header, then the connection's calibration block.
  ASSERT_EQ(start.size(), static_cast<std::size_t>(title - start.begin()) + 4) << testing::PrintToString(start);

  for (int i = 1; i <= 3000; ++i) Memo().appendPlainText(QString("line %1").arg(i));
  // A second connection between, its calibration block in the middle of what is dropped.
  InstrumentLink& link = form->Instrument()->Link();
  link.DisconnectInstrument();
  link.ConnectPort(1);
  bus.Advance(2000, [&] { return link.Connected(); });
  ASSERT_TRUE(link.Connected());
  for (int i = 3001; i <= 6000; ++i) Memo().appendPlainText(QString("line %1").arg(i));

  const std::vector<std::string> lines = Lines();
  EXPECT_LE(lines.size(), static_cast<std::size_t>(kProgramLogLines));
  ASSERT_GE(lines.size(), start.size());
  // The first lines (the header, then the first connection's calibration block) are all there.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(start.size())), start);
  for (const char* calibration : {"S/N = ", "FWVer = ", "Received ScratchPad: "})
    EXPECT_EQ(Count(lines, calibration), 2) << calibration;
  EXPECT_EQ(lines.back(), "line 6000");
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "line 1"), lines.end());

  // Right after the header and the first calibration block a line says how many lines were
  // dropped there; every line written and gone is said dropped.
  const std::size_t first = start.size();
  ASSERT_GT(lines.size(), first);
  const std::regex droppedLine(R"(\[(\d+) lines? (?:was|were) dropped here: the log keeps its last 5000 lines, the )"
                               R"(session's first lines and each calibration block\])");
  std::smatch m;
  EXPECT_TRUE(std::regex_match(lines[first], m, droppedLine))
      << testing::PrintToString(std::vector<std::string>(lines.begin(), lines.begin() + 40));
  long dropped = 0, said = 0, written = 0;
  for (const std::string& line : lines) {
    if (std::regex_match(line, m, droppedLine)) {
      dropped += std::stol(m[1]);
      ++said;
    }
    written += line.rfind("line ", 0) == 0;
  }
  EXPECT_GE(said, 1);
  EXPECT_GE(dropped, 6000 - written);
}

}  // namespace
