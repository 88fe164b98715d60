// plotdemo axis: the ticks and texts of an axis printed as text; bad arguments refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs the program through a pipe and searches what it printed for fixed lines, so column spacing
// counts as much as the numbers. RunPlotDemo merges stderr into the captured text, which is how
// usage messages reach the checks.
struct Output {
  int status;
  std::string text;
};

Output RunPlotDemo(const std::string& arguments) {
  Output out{-1, ""};
  FILE* pipe = popen((std::string(PLOTDEMO) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out.text += buffer;
  // pclose gives the raw wait status, so exit code 2 arrives as 2 << 8, or 512.
  out.status = pclose(pipe);
  return out;
}

TEST(PlotDemoAxis, PrintsTheTicksOfAnAxis) {
  const Output out = RunPlotDemo("axis --min 0 --span 100 --len 400 --format prefix");
  ASSERT_EQ(out.status, 0) << out.text;
  EXPECT_NE(out.text.find("major increment 20, minor increment 10"), std::string::npos) << out.text;
  // Position is value / span * length: 20 / 100 * 400 = 80, and the minor tick at 90 lands on 360.
  EXPECT_NE(out.text.find("major     80  20  \"20.0\""), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("minor    360  90"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("major    400  100  \"100\""), std::string::npos) << out.text;
}

TEST(PlotDemoAxis, BadArgumentsExitWithTwo) {
  for (const char* arguments : {"axis --span x", "axis --format bold", "axis --len 0", "axis --span -1",
                                "axis --min", "axis --width 3"}) {
    SCOPED_TRACE(arguments);
    const Output out = RunPlotDemo(arguments);
    EXPECT_EQ(out.status, 2 << 8);
    EXPECT_NE(out.text.find("usage: plotdemo axis"), std::string::npos) << out.text;
  }
}

}  // namespace
