#include "PlotComponent.h"

// The plot's layout pass. Until the layout manager is wired in, every object keeps the
// rectangle it was given.
void TxPlotComponent::LayoutObjects(TCanvas& canvas) { (void)canvas; }
