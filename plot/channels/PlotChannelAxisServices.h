#pragma once
// What a channel and the legend ask of an axis: one tracking step for a new value, the value
// as a data cursor's or the legend's text, and the width those texts are given. Kept in one
// place so that the channel code does not depend on how the axis object arranges them.
#include <string>

#include "Graphics.h"

class TCanvas;
class TxPlotAxis;

// The axis' tracking step for a channel's new value (nothing while its tracking is off).
void TrackAxis(TxPlotAxis& axis, double value);
// The value in the axis' cursor (legend) format.
std::string AxisCursorText(TxPlotAxis& axis, double value);
std::string AxisLegendText(TxPlotAxis& axis, double value);
// Width of "0" in `font` times the axis' legend (cursor) minimum length.
int AxisLegendValueWidth(TxPlotAxis& axis, TCanvas& canvas, const TFont& font);
int AxisCursorValueWidth(TxPlotAxis& axis, TCanvas& canvas, const TFont& font);
