#include "PlotDemoAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>

#include "Exceptions.h"
#include "PlotAxisTicks.h"
#include "RecordingCanvas.h"

namespace {

bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(value);
}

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
  if (length < 1 || length > 30000 || length != std::trunc(length))
    return Usage("--len must be a whole number of pixels from 1 to 30000");

  TxPlotAxisScale scale;
  scale.SetMin(min);
  scale.SetSpan(span);
  scale.SetScaleExtent({0, 0, static_cast<int>(length), 20}, true);
  TxAxisTickSettings settings;
  TxAxisTextFormat format;
  format.LabelsFormatStyle = kStyles.at(styleName);
  TxAxisTicks ticks;
  TxPlotAxisTicker ticker(scale, settings, format, ticks);
  // The recording canvas measures every character 8 x 16 pixels.
  TRecordingCanvas canvas;
  try {
    ticker.GenerateAxisTicks(CanvasTextMeasure(canvas));
  } catch (const Exception& e) {
    std::cerr << "plotdemo axis: " << e.Message() << "\n";
    return 1;
  }
  std::cout << "horizontal axis, min " << scale.Min() << ", span " << scale.Span() << ", " << length
            << " pixels, format " << styleName << " (characters 8 x 16 pixels)\n"
            << "major increment " << ticks.MajorIncrement << ", minor increment " << ticks.MinorIncrement
            << (ticks.MonthSteps ? " (months)" : ticks.YearSteps ? " (years)" : "") << "\n";
  for (const TxPlotTickObject& tick : ticks.Ticks) {
    std::cout << (tick.Kind == xptkMajor ? "major " : "minor ") << std::setw(6) << tick.Pixel << "  "
              << std::setprecision(15) << tick.Value;
    if (tick.Kind == xptkMajor) std::cout << "  \"" << tick.Text << "\"";
    std::cout << "\n";
  }
  return 0;
}
