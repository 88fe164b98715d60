/*
 * Checks that a plot survives being saved and loaded again. The same demo plot is built in code on
 * each run: with --save it is written to files, with --load it is the reference for a second plot
 * filled from them. Both plots are turned into lists of text lines, properties and optionally
 * points, and compared line by line. The exit code is 0 for success or equality, 1 for differences
 * or errors and 2 for bad arguments.
 */
#include "PlotDemoConfig.h"

#include <QApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "Bitmap.h"
#include "Exceptions.h"
#include "PlotComponent.h"
#include "PropertyText.h"
#include "StringList.h"

namespace {

const char* const kConfigUsage =
    "usage: plotdemo config --save|--load FILE.cfg [--data FILE.txt] [--png OUT.png]\n"
    "  --save writes the configuration of a demo plot (three channels, two Y axes, a limit) and,\n"
    "  with --data, its points; --load builds a new plot from the files and compares it with the\n"
    "  demo plot, object by object and point by point (exit code 1 when they differ); --png\n"
    "  paints the plot saved or loaded\n";

// Saving and loading runs must build the same plot, since the loading run compares the files with
// what this function makes now. After a change here, older files will show up as different.
void BuildDemo(TxXYPlot& plot) {
  plot.SetBounds(0, 0, 700, 420);
  plot.SetTitleText("Configuration round trip");
  // A new plot already has channel 0, so two more give the indexes 0 to 2 used below.
  plot.AddChannel();
  plot.AddChannel();
  plot.YAxis(plot.AddYAxis())->SetName("Second axis");
  const char* titles[] = {"Sine", "Cosine", "Ramp"};
  const TColor colors[] = {clRed, clLime, clAqua};
  for (int c = 0; c < 3; ++c) {
    plot.Channel(c)->SetTitleText(titles[c]);
    plot.Channel(c)->SetColor(colors[c]);
  }
  // The channel finds its axis by name, so this text must equal the one given to the second Y axis
  // above.
  plot.Channel(2)->SetYAxisName("Second axis");
  plot.Channel(1)->SetTraceLineWidth(3);
  plot.Limit(plot.AddLimit())->SetLine1Position(0.25);
  for (int i = 0; i <= 50; ++i) {
    plot.Channel(0)->AddXY(i * 0.2, std::sin(i * 0.2));
    plot.Channel(1)->AddXY(i * 0.2, std::cos(i * 0.2));
    // Every fifth step gives this channel 11 points against 51 for the others, so the channels
    // differ in length. Its last value, 50 * 0.1 = 5, is the top of the second axis.
    if (i % 5 == 0) plot.Channel(2)->AddXY(i * 0.2, i * 0.1);
  }
  // Must follow the loop that adds the points. Point 10 lies at x = 2, and it makes the round trip
  // cover a null value as well.
  plot.Channel(0)->SetNull(10, true);
  plot.XAxis(0)->SetMin(0);
  plot.XAxis(0)->SetSpan(10);
  plot.YAxis(0)->SetMin(-1.5);
  plot.YAxis(0)->SetSpan(3);
  plot.YAxis(1)->SetMin(0);
  plot.YAxis(1)->SetSpan(5);
}

// Flattens the plot's objects into one list of property lines. The section name carries the kind
// and index, so a reported difference tells which object it belongs to.
std::vector<std::string> Described(const TxPlotComponent& plot) {
  std::vector<std::string> out;
  TStringList lines;
  const auto add = [&](const std::string& section, const TPersistent& object) {
    // The line buffer is shared by all the calls and has to be emptied, or earlier objects would
    // be repeated in the result.
    lines.Clear();
    WriteProperties(object, section, lines);
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
  };
  for (int i = 0; i < plot.ChannelCount(); ++i) add("Channel" + std::to_string(i), *plot.Channel(i));
  for (int i = 0; i < plot.XAxisCount(); ++i) add("XAxis" + std::to_string(i), *plot.XAxis(i));
  for (int i = 0; i < plot.YAxisCount(); ++i) add("YAxis" + std::to_string(i), *plot.YAxis(i));
  for (int i = 0; i < plot.LegendCount(); ++i) add("Legend" + std::to_string(i), *plot.Legend(i));
  for (int i = 0; i < plot.LabelCount(); ++i) add("Label" + std::to_string(i), *plot.Label(i));
  for (int i = 0; i < plot.DataViewCount(); ++i) add("DataView" + std::to_string(i), *plot.DataView(i));
  for (int i = 0; i < plot.DataCursorCount(); ++i) add("DataCursor" + std::to_string(i), *plot.DataCursor(i));
  for (int i = 0; i < plot.LimitCount(); ++i) add("Limit" + std::to_string(i), *plot.Limit(i));
  return out;
}

// Compares by position and treats the shorter list as padded with "(none)": lists of 3 and 5 lines
// that agree in the first 3 give 2. One extra line in the middle shifts the rest, so the count can
// be far larger than the number of real changes.
int Differences(const std::vector<std::string>& a, const std::vector<std::string>& b, const char* what) {
  int count = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string left = i < a.size() ? a[i] : "(none)", right = i < b.size() ? b[i] : "(none)";
    if (left == right) continue;
    // Just the first ten are printed, but the counting goes on.
    if (++count <= 10) std::cout << what << " differs: " << left << "  <>  " << right << "\n";
  }
  return count;
}

// The 15 significant digits a data file keeps.
std::string Digits15(double value) {
  // Large enough for the longest result: sign, 15 digits, point and an exponent such as e-308 take
  // 22 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// One line per point, led by its channel number. The null test comes before the empty test, and
// neither case prints a Y value: the nulled demo point reads "0: 2 Null".
std::vector<std::string> PointTexts(const TxPlotComponent& plot) {
  std::vector<std::string> out;
  for (int c = 0; c < plot.ChannelCount(); ++c)
    for (int i = 0; i < plot.Channel(c)->Count(); ++i)
      out.push_back(std::to_string(c) + ": " + Digits15(plot.Channel(c)->XValue(i)) + " " +
                    (plot.Channel(c)->IsNull(i)    ? std::string("Null")
                     : plot.Channel(c)->IsEmpty(i) ? std::string("Empty")
                                                   : Digits15(plot.Channel(c)->YValue(i))));
  return out;
}

}  // namespace

int RunConfigDemo(int argc, char** argv) {
  std::string mode, cfg, data, png;
  // Reads complete pairs. A last option without a value is left over here and caught below by the
  // odd argc.
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--save" || option == "--load") {
      mode = option;
      cfg = argv[i + 1];
    } else if (option == "--data") {
      data = argv[i + 1];
    } else if (option == "--png") {
      png = argv[i + 1];
    } else {
      std::cerr << kConfigUsage;
      return 2;
    }
  }
  if (mode.empty() || argc % 2 != 0) {
    std::cerr << kConfigUsage;
    return 2;
  }
  QApplication app(argc, argv);
  try {
    TxXYPlot demo;
    BuildDemo(demo);
    TxXYPlot loaded;
    // The same size as the demo plot, so pictures of the two can be compared.
    loaded.SetBounds(0, 0, 700, 420);
    TxXYPlot& shown = mode == "--save" ? demo : loaded;
    if (mode == "--save") {
      demo.SavePlotConfig(cfg);
      if (!data.empty()) demo.SaveDataToFile(data);
      std::cout << "saved " << cfg << (data.empty() ? "" : " and " + data) << "\n";
    } else {
      loaded.LoadPlotConfig(cfg);
      if (!data.empty()) loaded.LoadDataFromFile(data);
    }
    // Painted before the comparison, so a loaded plot that differs still leaves its picture.
    if (!png.empty() && !shown.PaintToBitmap()->Image().save(QString::fromLocal8Bit(png.c_str()), "PNG")) {
      std::cerr << "Cannot write " << png << "\n";
      return 1;
    }
    if (mode == "--save") return 0;
    int differences = Differences(Described(demo), Described(loaded), "property");
    // Points are compared when a data file was given; otherwise the loaded plot was never asked to
    // read any.
    if (!data.empty()) differences += Differences(PointTexts(demo), PointTexts(loaded), "point");
    std::cout << (differences == 0 ? "same objects, properties" : "DIFFERENT objects or properties")
              << (data.empty() ? "" : " and points") << " as the demo plot\n";
    return differences == 0 ? 0 : 1;
  } catch (const Exception& e) {
    std::cerr << e.Message() << "\n";
    return 1;
  }
}
