/*
 * Prints the ticks that a plot's X axis generates for a given range, pixel length and label
 * format, without showing a window. The options are read and checked first, then set on the axis
 * of a real plot, which generates its ticks against a recording canvas. The axis is then read back
 * for the printout. Bad arguments give exit code 2, an exception from the tick generation gives 1.
 */
#include "PlotDemoAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>

#include <QApplication>

#include "Exceptions.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"

namespace {

// The whole text must be a finite number: "12px" fails because parsing stops at the p, an empty
// text because nothing is consumed, and "inf" by the last test. value is written even on failure.
bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(value);
}

// Returns the exit code so that a caller can report and leave in one statement.
int Usage(const std::string& problem) {
  std::cerr << "plotdemo axis: " << problem << "\n"
            << "usage: plotdemo axis [--min M] [--span S] [--len PX] [--format STYLE]\n"
               "  STYLE: value, exponent, prefix, datetime, price32nds, thousands\n";
  return 2;
}

}  // namespace

int RunAxisDemo(int argc, char** argv) {
  static const std::map<std::string, TxPlotTextFormat> kStyles = {
      {"value", xptfValue},           {"exponent", xptfExponent},     {"prefix", xptfPrefix},
      {"datetime", xptfDateTime},     {"price32nds", xptfPrice32nds}, {"thousands", xptfThousands}};
  double min = 0, span = 100, length = 400;
  std::string styleName = "value";
  // Options come in pairs from argv[2] on; a repeated option overrides the earlier one.
  for (int i = 2; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage("missing value after " + option);
    const char* value = argv[i + 1];
    if (option == "--format") {
      styleName = value;
      if (!kStyles.count(styleName)) return Usage("unknown format \"" + styleName + "\"");
      continue;
    }
    double number = 0;
    if (option != "--min" && option != "--span" && option != "--len") return Usage("unknown option " + option);
    if (!ParseNumber(value, number)) return Usage(option + " needs a number, not \"" + value + "\"");
    if (option == "--min") min = number;
    if (option == "--span") span = number;
    if (option == "--len") length = number;
  }
  if (span <= 0) return Usage("--span must be above 0");
  // Comparing with the truncated value rejects 400.5, so the cast to int for the axis rectangle
  // below is exact.
  if (length < 1 || length > 30000 || length != std::trunc(length))
    return Usage("--len must be a whole number of pixels from 1 to 30000");

  // The X axis of a plot, so the ticks come from the axis' own settings as in a painted plot.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt is shown the program name alone and so doesn't interpret the demo's options. QApplication
  // keeps a reference to this variable, which must live as long as app.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  TxXYPlot plot;
  TxPlotXAxis& axis = *plot.XAxis(0);
  axis.SetMin(min);
  axis.SetSpan(span);
  // at() finds the name: it is either the default or was checked in the option loop.
  axis.SetLabelsFormatStyle(kStyles.at(styleName));
  axis.SetRect({0, 0, static_cast<int>(length), 20});
  // The recording canvas measures every character 8 x 16 pixels.
  TRecordingCanvas canvas;
  try {
    axis.GenerateAxisTicks(canvas);
  } catch (const Exception& e) {
    std::cerr << "plotdemo axis: " << e.Message() << "\n";
    return 1;
  }
  std::cout << "horizontal axis, min " << axis.Min() << ", span " << axis.Span() << ", " << length
            << " pixels, format " << styleName << " (characters 8 x 16 pixels)\n"
            << "major increment " << axis.MajorIncrement() << ", minor increment " << axis.MinorIncrement()
            << (axis.MonthSteps() ? " (months)" : axis.YearSteps() ? " (years)" : "") << "\n";
  for (const TxPlotTickObject& tick : axis.Ticks()) {
    // setw applies to the pixel alone, while the precision stays set. Fifteen digits hide rounding
    // noise: 0.30000000000000004 prints as 0.3.
    std::cout << (tick.Kind == xptkMajor ? "major " : "minor ") << std::setw(6) << tick.Pixel << "  "
              << std::setprecision(15) << tick.Value;
    if (tick.Kind == xptkMajor) std::cout << "  \"" << tick.Text << "\"";
    std::cout << "\n";
  }
  return 0;
}
