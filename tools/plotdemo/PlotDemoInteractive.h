#pragma once
// plotdemo interactive: a plot window to try by hand (needs a display). Its axes track a
// running signal; dragging or wheeling in the data view scrolls or zooms them (Ctrl zooms or
// scrolls instead), "Z" switches the zoom box on and off, "R" resumes tracking, a red limit
// line can be dragged, and "L" toggles the LED beside the plot.
int RunInteractiveDemo(int argc, char** argv);
