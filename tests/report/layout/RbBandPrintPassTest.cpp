// The passes of a band's controls: a memo of many lines continues on the next column and page,
// finished controls do not print again, and a control that cannot place a single line on a
// fresh page is printed clipped instead of opening pages without end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/RbBandPrintPass.h"

namespace {

class Host : public TRbFlowHost {
public:
  TRbFlowBand* FindBand(TRbFlowBandKind) override { return nullptr; }
  void SetConstant(const char*, int) override {}
};

// Lines of a fixed height, placed while the room left takes them.
class FakeMemo : public TRbPassControl {
public:
  FakeMemo(TRbPageFlow& flow, std::string name, int lines, int lineHeight)
      : flow_(flow), name_(std::move(name)), lines_(lines), lineHeight_(lineHeight) {}
  void PrintAt(int, int y) override {
    int placed = 0;
    while (next_ < lines_ && flow_.SpaceLeft() - placed * lineHeight_ >= lineHeight_) {
      ++next_;
      ++placed;
    }
    trace.push_back(name_ + " p" + std::to_string(flow_.PageNo) + "c" + std::to_string(flow_.ColumnNo) +
                    " y" + std::to_string(y) + " lines " + std::to_string(placed));
  }
  bool PrintComplete() const override { return next_ >= lines_; }
  long Progress() const override { return next_; }
  void PrintClipped(int, int) override {
    ++next_;
    trace.push_back(name_ + " clipped");
    if (next_ < lines_) next_ = lines_;
  }
  std::vector<std::string> trace;

private:
  TRbPageFlow& flow_;
  std::string name_;
  int lines_, next_ = 0, lineHeight_;
};

TEST(BandPrintPass, ContinuesUnfinishedControlsOnly) {
  Host host;
  TRbPageFlow flow(host, TRbFlowPage{1000, 2100, 100, 100, 100, 100, 100, 2});
  flow.AdvanceColumn();  // page 1, column 1
  FakeMemo memo(flow, "memo", 20, 100);  // 8 lines fit a column
  FakeMemo label(flow, "label", 1, 100);
  TRbBandExpansion band;
  int passes = 0;
  RbPrintBandPasses(flow, {&memo, &label}, band, [&] { ++passes; });
  EXPECT_EQ(memo.trace, (std::vector<std::string>{"memo p1c1 y100 lines 8", "memo p1c2 y100 lines 8",
                                                  "memo p2c1 y100 lines 4"}));
  EXPECT_EQ(label.trace, (std::vector<std::string>{"label p1c1 y100 lines 1"}));
  EXPECT_EQ(passes, 3);
  EXPECT_TRUE(memo.PrintComplete());
}

TEST(BandPrintPass, LineTallerThanThePageIsClippedNotEndless) {
  Host host;
  TRbPageFlow flow(host, TRbFlowPage{1000, 2100, 100, 100, 100, 100, 0, 1});
  flow.AdvanceColumn();
  flow.PenY = 500;
  FakeMemo huge(flow, "huge", 2, 900);  // one line is taller than the printable 800
  TRbBandExpansion band;
  RbPrintBandPasses(flow, {&huge}, band, nullptr);
  EXPECT_EQ(huge.trace, (std::vector<std::string>{"huge p1c1 y500 lines 0", "huge p2c1 y100 lines 0",
                                                  "huge clipped"}));
  EXPECT_EQ(flow.PageNo, 2);
  EXPECT_TRUE(huge.PrintComplete());
}

}  // namespace
