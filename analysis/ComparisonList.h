#pragma once
// The Comparison page's list and graph without a window: ticking a slot's row shows or hides
// its curves (lvw_plotlistChange), the "Clear" button empties a slot and recomputes the
// group maximum stress (clearcomp_bitemClick), and the comparison flow function graph is
// drawn from the slots' loci (cbx_CZuri_YChange, run by the flow function step of a slot).
#include <array>
#include <string>
#include <vector>

#include "AnalysisPlot.h"
#include "AnalysisView.h"
#include "Comparison.h"
#include "ComparisonStore.h"
#include "DisplayUnits.h"
#include "ZuriFunction.h"

// Channels of slot s (1..8) on the comparison flow function graph.
inline int ComparisonZuriPointsChannel(int slot) { return 2 * slot + 5; }
inline int ComparisonZuriLineChannel(int slot) { return 2 * slot + 6; }

// Channels 0..6 of the comparison flow function graph from the comparison page's inputs
// (index 1; the intercepts converted to the display unit of entry 6).
std::array<StraightLine, 7> ComparisonZuriLines(const DisplayUnits& units);

// cbx_CZuri_YChange: label and Y title of the choice, for every filled slot of test type 0
// or 1 its loci (SigmaC / SigmaCT, or the arching dimension) on 2s+5 and their fitted line on
// 2s+6 (shown when fitted lines are chosen and the slot is ticked; a slot the options mark as
// not stored has neither), the standard index lines
// (ckbx_StandInd2), channels 0..6 cleared, with choice 0 drawn again.
void DrawComparisonZuriGraph(ComparisonStore& store, AnalysisPlot& plot, const ComparisonGraphOptions& options,
                             const DisplayUnits& units);

// lvw_plotlistChange for the row of `slot`: `ticked` is its check box, `dataSetFound` whether
// the row names a stored data set. Returns the state the check box must take (false for a
// row without a data set). When the visibility changes, the slot's channels are shown or
// hidden (2s+5, the line 2s+6 with fitted lines; s-1 of the friction and density graphs),
// the plots scaled and the flow function lines drawn again.
bool ComparisonSlotTicked(const ComparisonPlots& plots, const std::array<bool, 8>& shown, int slot, bool ticked,
                          bool dataSetFound);

// clearcomp_bitemClick: empties the slot (rows, slot arrays) and recomputes GroupMaxStress;
// a slot without density steps is named in a warning through the view.
void ClearComparisonSlotClick(ComparisonStore& store, int slot, AnalysisView& view);
