#pragma once
// The handlers behind the result graphs of the Analysis page, without a window: the flow
// function graph (cbx_Zuri_YChange, the last step of the flow function analysis) with its
// standard flow index lines (ckbx_StandIndClick) and ClearLociChannels, the wall friction
// angle graph (cbx_WallFrictChange), and the mass/core flow layout of the hopper design pages
// (rbtn_ZuriClick). Values are drawn in display units.
#include <array>
#include <string>
#include <vector>

#include "AnalysisPlot.h"
#include "CurveHelpers.h"
#include "DisplayUnits.h"
#include "WallFriction.h"
#include "ZuriFunction.h"

// Channels of the flow function graph besides the lines 0..6.
inline constexpr int kChannelZuriPoints = 7;
inline constexpr int kChannelZuriLine = 8;
inline constexpr int kChannelTimeZuriPoints = 9;
inline constexpr int kChannelTimeZuriLine = 10;

// The texts of the graph choices.
inline constexpr const char* kZuriChoiceTexts[2] = {"Unconfined Failure Strength", "Potential Arching Diameter"};
inline constexpr const char* kWallFrictChoiceTexts[2] = {"Normal Stress", "Sarnix Depth"};

// Clears channels 0..6 (flow factor, pass/fail and standard flow index lines).
void ClearLociChannels(AnalysisPlot& plot);

// ckbx_StandInd1/2: the standard flow index lines (channels 3..6) are shown, and listed in
// the legend, exactly when the box is ticked and the graph shows the unconfined failure
// strength (choice 0).
void ShowStandardIndexLines(AnalysisPlot& plot, bool ticked, int zuriChoice);

struct FlowFunctionGraphOptions {
  int Choice = 0;                    // cbx_Zuri_Y: 0 unconfined failure strength, 1 arching diameter
  int TestType = 0;                  // of the data set; 1 adds the time flow function
  bool BetweenPoints = false;        // BetweenPointsFlags[1]: points joined, no fitted line
  bool StandardIndexTicked = false;  // ckbx_StandInd1
};

// cbx_Zuri_YChange on ZuriCurve_Plot from the loci rows (base units, LocusNo order): label
// and Y title, points on 7 (and 9), fitted lines on 8 (and 10), the standard lines, channels
// 0..6 cleared, then with choice 0 the flow function lines drawn again.
void DrawFlowFunctionGraph(AnalysisPlot& plot, const std::vector<LocusCurveRow>& rows,
                           const FlowFunctionGraphOptions& options, const DisplayUnits& units,
                           const std::array<StraightLine, 7>& lines);

// cbx_WallFrictChange on FrictAngle_Plot: every "Wall Angles" row (the maximum wall locus
// included) on channel LocusNo - 1 over its normal stress (choice 0) or material depth (1),
// with the titles of the choice ("Friction Angle Graph", or "Gravity Chute Function Graph"
// over depth).
void DrawWallAngleGraph(AnalysisPlot& plot, int choice, const std::vector<WallAngleRow>& rows,
                        const DisplayUnits& units);

// rbtn_ZuriClick: what the hopper design pages show for mass flow (rbtn_Mass) or core flow.
struct HopperFlowLayout {
  bool MassGraphTab = false, MassResultsTab = false, CoreGraphTab = false, CoreResultsTab = false;
  bool ArchingColumns = false;  // "Critical Arching Stress", arching angle and density
  bool RatholeColumns = false;  // "Critical Rat-hole Stress", rathole angle and density
  bool WallFileBox = false;     // ckbx_HopFile
  int ActivePage = 0;
};
// hg1, hr1, hd1: the Graph, Results and Data boxes of the hopper design display row.
HopperFlowLayout HopperFlowLayoutFor(bool massFlow, int activePage, bool hg1Checked, bool hg1Enabled,
                                     bool hr1Checked, bool hd1Checked);
