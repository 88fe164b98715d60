#pragma once
// plotdemo render: paints a plot built from a small design description into a PNG file.
#include <string>

class TxPlotComponent;

// Applies a design description to a plot (see the usage text of RunRenderDemo); raises
// Exception "line N: ..." for a line it cannot take.
void ApplyPlotDesign(TxPlotComponent& plot, const std::string& text);

// The design used without --design: a title, one X and one Y axis with titles, a filled
// data view.
extern const char* const kDefaultPlotDesign;

// argv: plotdemo render --size WxH [--design FILE] OUT.png. Returns the exit code.
int RunRenderDemo(int argc, char** argv);
