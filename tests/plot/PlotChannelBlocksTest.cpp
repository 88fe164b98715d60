// Blocks of points added to several channels at once hold what AddXY point by point gives them:
// the same points, running values and axis ranges, whichever path the block takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Clock.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"

namespace plotblocktest {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// AddXYBlocks walks an array of these as plain doubles with a stride of 3, so a field added here
// needs the stride in Add changed with it.
struct XYY {
  double x, y1, y2;
};

// A plot with two channels on one X axis, channel 0 on Y axis 0 and channel 1 on Y axis 1.
struct TwoTracePlot {
  TxXYPlot plot;
  TRecordingCanvas canvas;

  explicit TwoTracePlot(const std::function<void(TwoTracePlot&)>& setUp) {
    plot.YAxis(plot.AddYAxis())->SetName("Y2");
    plot.Channel(plot.AddChannel())->SetYAxisName("Y2");
    plot.XAxis(0)->SetRect(TRect{40, 200, 440, 240});
    plot.XAxis(0)->CalcGeometry(canvas);
    for (int i = 0; i < 2; ++i) {
      plot.YAxis(i)->SetRect(TRect{0, 0, 40, 200});
      plot.YAxis(i)->CalcGeometry(canvas);
    }
    // The set-up runs before the handler below is installed, so events holds only what the added
    // points cause, not changes made by a case's own settings. The handler captures this, so the
    // object must stay where it was built.
    if (setUp) setUp(*this);
    // An axis' change tells of the points added up to the value that moved it.
    plot.OnXAxisMinSpanChange = [this](int, double, double, double min, double span) {
      // Both counts are recorded with the new range. A block that stored its points first and
      // moved the axis afterwards could end on the same range, but its counts here would differ
      // from those of adding point by point.
      events += "X " + std::to_string(min) + " " + std::to_string(span) + " at " + std::to_string(C(0).Count()) +
                "," + std::to_string(C(1).Count()) + "; ";
    };
  }
  std::string events;
  TxXYPlotChannel& C(int i) { return *plot.Channel(i); }

  // The points added inside a block of tracking on every axis, with room made for them
  // beforehand where the channels grow, as the live graph adds them.
  void Add(const std::vector<XYY>& points, bool inBlocks, bool trackingBlock, bool room = true) {
    // Only a growing list gets room; a channel with a ring size keeps its fixed store. With room
    // false the block meets whatever capacity the set-up left, which can send it down another
    // path.
    for (int i = 0; i < 2 && room; ++i)
      if (C(i).RingBufferSize() == 0) C(i).SetCapacity(C(i).Count() + static_cast<int>(points.size()));
    if (trackingBlock) ForEachAxis([](TxPlotAxis& a) { a.BeginBlockTracking(); });
    if (inBlocks) {
      // An empty block still names where its values would be.
      static const XYY none{};
      // Calling front() on an empty vector is undefined, so an empty block takes its addresses
      // from a static point instead.
      const XYY& at = points.empty() ? none : points.front();
      const TxXYPlotChannel::TxValueBlock blocks[] = {{&C(0), &at.x, &at.y1}, {&C(1), &at.x, &at.y2}};
      // The stride counts doubles, not bytes: y1 of point i is at &at.y1 + 3 * i. Both channels
      // read the same x values.
      TxXYPlotChannel::AddXYBlocks(blocks, points.size(), 3);
    } else {
      // This is the reference order: each point goes to channel 0 and then to channel 1 before the
      // next point. It matters when both channels move one axis, since the range then depends on
      // the order in which values arrive.
      for (const XYY& p : points) {
        C(0).AddXY(p.x, p.y1);
        C(1).AddXY(p.x, p.y2);
      }
    }
    // Tracking blocks are closed before Add returns, so State reads the axes after any work left
    // for the end of the block.
    if (trackingBlock) ForEachAxis([](TxPlotAxis& a) { a.EndBlockTracking(); });
  }
  void ForEachAxis(const std::function<void(TxPlotAxis&)>& f) {
    f(*plot.XAxis(0));
    f(*plot.YAxis(0));
    f(*plot.YAxis(1));
  }

  // Everything the points leave behind, as text (a NaN written as nan, so that two agree).
  std::string State() {
    std::string s;
    const auto n = [&s](double v) {
      char buffer[40];
      // Seventeen significant digits tell any two different doubles apart, so equal text means
      // equal values rather than merely close ones. The longest such number takes 24 characters,
      // which fits the buffer with the space and the terminator.
      std::snprintf(buffer, sizeof buffer, "%.17g ", v);
      s += buffer;
    };
    for (int c = 0; c < 2; ++c) {
      TxXYPlotChannel& ch = C(c);
      s += "channel " + std::to_string(c) + ": ";
      for (int i = 0; i < ch.Count(); ++i) {
        n(ch.XValue(i));
        n(ch.YValue(i));
        s += ch.IsNull(i) ? "N" : "";
        s += ch.IsEmpty(i) ? "E" : "";
        s += ch.PointMarkerVisible(i) ? "M " : "";
      }
      s += "| running " + std::to_string(ch.RunningCount()) + " ";
      for (double v : {ch.RunningXMin(), ch.RunningXMax(), ch.RunningXMean(), ch.RunningYMin(), ch.RunningYMax(),
                       ch.RunningYMean()})
        n(v);
    }
    ForEachAxis([&](TxPlotAxis& a) {
      s += "| axis ";
      n(a.Min());
      n(a.Span());
      s += a.TrackingStarted() ? "started " : "";
    });
    return s + "| events " + events;
  }
};

std::vector<XYY> Rising(int n) {
  std::vector<XYY> points;
  // X climbs steadily while the Y values are sawtooths: y1 goes from 4000 up to 4144 and falls
  // back after 97 points, y2 goes from 120 down to 107 and jumps back after 53. Short runs
  // therefore see Y move one way only.
  for (int i = 0; i < n; ++i) points.push_back({0.02 * i + 3, 4000.0 + i % 97 * 1.5, 120.0 - i % 53 * 0.25});
  return points;
}

std::vector<XYY> Wandering(int n) {
  // X swings between 10 and 90, so points come back over ground already covered and new extremes
  // turn up at both ends. The Y values also cross zero, which gives the log axis case values it
  // cannot show.
  std::vector<XYY> points;
  for (int i = 0; i < n; ++i)
    points.push_back({50 + 40 * std::sin(i * 0.37), 500 * std::cos(i * 0.11), -20 + 300 * std::sin(i * 0.05)});
  return points;
}

// The defaults are the usual way of adding: inside a block of tracking, with room made beforehand.
// Cases that differ name the flags after their points, and a null setUp leaves the plot as
// constructed.
struct BlockCase {
  const char* name;
  std::function<void(TwoTracePlot&)> setUp;
  std::vector<XYY> points;
  bool trackingBlock = true;
  bool room = true;
};

TEST(PlotChannelBlocks, ABlockHoldsWhatAddingItsPointsOneByOneGives) {
  std::vector<XYY> withGaps = Rising(40);
  // A bad Y spoils the point for one channel only, while the infinite x of point 7 reaches both,
  // because they share the x values.
  withGaps[3].y1 = kNaN;
  withGaps[7].x = kInf;
  withGaps[8].y2 = -kInf;
  withGaps[0].y2 = kNaN;  // the first value of a channel not a number: the next one starts its tracking
  const auto style = [](TxPlotTrackingStyle s) {
    // The style is captured by value because the returned function runs later, when the plots are
    // built and the parameter is long gone.
    return [s](TwoTracePlot& p) { p.ForEachAxis([s](TxPlotAxis& a) { a.SetTrackingStyle(s); }); };
  };
  const std::vector<BlockCase> cases = {
      {"rising values, every axis scaled to them", nullptr, Rising(500)},
      {"wandering values", nullptr, Wandering(300)},
      {"values that are not numbers kept but not tracked", nullptr, withGaps},
      {"scrolling", style(xptsScrollSmooth), Wandering(200)},
      {"scrolling a page", style(xptsScrollPage), Rising(300)},
      {"two channels scrolling one Y axis",
       [](TwoTracePlot& p) {
         p.ForEachAxis([](TxPlotAxis& a) { a.SetTrackingStyle(xptsScrollSmooth); });
         // Both channels now push the same axis. Smooth scrolling depends on the order of values,
         // so handling one channel's whole block before the other's would give a different range.
         p.C(1).SetYAxisName(p.plot.YAxis(0)->Name());
       },
       Wandering(200)},
      {"scaled at the top only", style(xptsScaleMax), Wandering(100)},
      {"expanding", style(xptsExpandMinMax), Wandering(100)},
      {"fitted to the channels' extents, point by point", style(xptsExpandCollapse), Wandering(100)},
      {"fitted fast", style(xptsExpandCollapseFast), Rising(100)},
      {"margins and a minimum span",
       [](TwoTracePlot& p) {
         p.ForEachAxis([](TxPlotAxis& a) {
           a.SetTrackingMinMargin(5);
           a.SetTrackingMaxMargin(10);
           a.SetTrackingSpanMinimum(50);
         });
       },
       Wandering(150)},
      {"aligned to the major increments",
       [](TwoTracePlot& p) { p.ForEachAxis([](TxPlotAxis& a) { a.SetTrackingIncrementStyle(xptisMajor); }); },
       Rising(80)},
      {"a log Y axis", [](TwoTracePlot& p) { p.plot.YAxis(0)->SetScaleType(TxPlotScaleType::xpstLog10); },
       Wandering(120)},
      {"an axis not tracking",
       [](TwoTracePlot& p) { p.plot.YAxis(1)->SetTrackingEnabled(false); }, Wandering(100)},
      {"a channel not tracking its X axis", [](TwoTracePlot& p) { p.C(1).SetXAxisTrackingEnabled(false); },
       Wandering(100)},
      {"a channel whose Y axis is not found", [](TwoTracePlot& p) { p.C(0).SetYAxisName("nowhere"); },
       Wandering(60)},
      {"markers widening the tracked values", [](TwoTracePlot& p) { p.C(1).SetMarkersVisible(true); },
       Wandering(60)},
      {"markers on a channel that tracks nothing",
       [](TwoTracePlot& p) {
         p.C(0).SetMarkersVisible(true);
         p.C(0).SetXAxisTrackingEnabled(false);
         p.C(0).SetYAxisTrackingEnabled(false);
       },
       Rising(60)},
      {"a ring", [](TwoTracePlot& p) { p.C(0).SetRingBufferSize(50); }, Rising(120)},
      {"no room made beforehand", nullptr, Wandering(100), true, false},
      {"room made beforehand for part of the block only", [](TwoTracePlot& p) { p.C(1).SetCapacity(70); },
       Wandering(100), true, false},
      {"points already there",
       [](TwoTracePlot& p) {
         // The block then starts on channels that are not empty: channel 0 holds a valid point and
         // channel 1 a null one, so the running values and the tracking continue from there
         // instead of starting afresh.
         p.C(0).AddXY(-5, 7);
         p.C(1).AddPoint(true, false, 2, 3);
       },
       Rising(50)},
      {"outside a block of tracking", nullptr, Wandering(100), false},
      {"an empty block", nullptr, {}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock is declared before the plots so that it outlives them; locals are destroyed in
    // reverse order.
    VirtualClock clock;
    ScopedDefaultClock useClock{clock};
    TwoTracePlot one(c.setUp), block(c.setUp);
    const std::string before = block.State();
    one.Add(c.points, false, c.trackingBlock, c.room);
    block.Add(c.points, true, c.trackingBlock, c.room);
    EXPECT_EQ(block.State(), one.State());
    if (c.points.empty()) {
      // Comparing the two plots is not enough here, since both could have changed alike. An empty
      // block must leave the plot exactly as it was, with no tracking started and no event.
      EXPECT_EQ(block.State(), before);
    }
  }
}

// A plot that logs its points is told of each one: a block logs each point as AddXY does.
TEST(PlotChannelBlocks, ALoggingChannelLogsEveryPointOfABlock) {
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TwoTracePlot one(nullptr), block(nullptr);
  const std::string dir = testing::TempDir();
  // Both channels log at the same time, so each needs a file of its own.
  one.C(0).SetLogFileName(dir + "block-one.txt");
  block.C(0).SetLogFileName(dir + "block-block.txt");
  one.C(0).StartLogging(false);
  block.C(0).StartLogging(false);
  const std::vector<XYY> points = Rising(30);
  one.Add(points, false, true);
  block.Add(points, true, true);
  one.C(0).StopLogging();
  block.C(0).StopLogging();
  EXPECT_EQ(block.State(), one.State());
  const auto read = [](const std::string& name) {
    std::string text;
    // Binary mode compares the bytes as written, line ends included. A file that cannot be opened
    // reads as empty text.
    if (FILE* f = std::fopen(name.c_str(), "rb")) {
      char buffer[4096];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
      std::fclose(f);
    }
    return text;
  };
  const std::string logged = read(dir + "block-one.txt");
  // Without this check two missing or empty logs would compare equal and the test would pass with
  // nothing logged.
  EXPECT_FALSE(logged.empty());
  EXPECT_EQ(read(dir + "block-block.txt"), logged);
}

// Each channel tells the plot of a block's points once, however many it holds, on either path.
TEST(PlotChannelBlocks, EachChannelTellsOfABlockOnce) {
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "stored a block at a time" : "point by point");
    TwoTracePlot p(nullptr);
    const std::vector<XYY> points = Rising(200);
    // Room for exactly the 200 points is made here, before the counting handlers are attached, and
    // Add is told to make none. In the second round the channels are therefore left without room,
    // which takes the other path.
    for (int c = 0; c < 2 && room; ++c) p.C(c).SetCapacity(200);
    int told = 0;
    for (int c = 0; c < 2; ++c)
      p.C(c).OnChange = [&told, previous = p.C(c).OnChange](TPersistent* sender) {
        ++told;
        // The handler being replaced is still called, so whoever listened to the channel before
        // goes on hearing of its changes.
        if (previous) previous(sender);
      };
    p.Add(points, true, true, false);
    EXPECT_EQ(p.C(0).Count(), 200);
    EXPECT_EQ(p.C(1).Count(), 200);
    // Two channels, one call each; telling of each point would give 400.
    EXPECT_EQ(told, 2);
    told = 0;
    p.Add({}, true, true, false);
    EXPECT_EQ(told, 0);
  }
}

}  // namespace plotblocktest
