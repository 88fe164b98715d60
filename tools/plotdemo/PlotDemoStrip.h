#pragma once
// plotdemo strip: paints a strip-chart plot in one of its channel's drawing styles into a PNG
// file.

// argv: plotdemo strip --style fast|fill|bars|digital|steps|candles|spline OUT.png. Returns
// the exit code.
int RunStripDemo(int argc, char** argv);
