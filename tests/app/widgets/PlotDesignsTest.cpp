#include <gtest/gtest.h>

#include <vector>

#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "widgets/PlotDesigns.h"

namespace {

std::vector<bool> Traces(const TxXYPlot& plot) {
  std::vector<bool> traces;
  for (int c = 0; c < plot.ChannelCount(); ++c) traces.push_back(plot.Channel(c)->TraceVisible());
  return traces;
}

// The kept answer is the design's for every plot, whatever a designed plot's lines do later
// (the default plot files are written from it at every start).
TEST(PlotDesigns, TheDesignedTracesAreThoseOfANewDesignedPlotWhateverItsLinesDoLater) {
  for (const PlotDesign& design : PlotDesigns()) {
    SCOPED_TRACE(design.Name);
    TxXYPlot plot;
    DesignPlot(plot, design);
    const std::vector<bool> designed = Traces(plot);
    EXPECT_EQ(DesignedTraces(design), designed);
    for (int c = 0; c < plot.ChannelCount(); ++c) plot.Channel(c)->SetTraceVisible(!designed[static_cast<std::size_t>(c)]);
    TxXYPlot again;
    DesignPlot(again, design);
    EXPECT_EQ(Traces(again), designed);
    EXPECT_EQ(DesignedTraces(design), designed);
  }
}

}  // namespace
