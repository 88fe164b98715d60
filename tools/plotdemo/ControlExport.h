#pragma once
// `plotdemo control --export DIR`: the demo control through each of its exports.
#include <string>

// Writes DIR/control.bmp, control.emf, control.jpg (quality 100, progressive) and control.png
// (level 9) of a 480 x 320 demo control with a raised border; returns the files written.
std::string ExportDemoControl(const std::string& dir);
