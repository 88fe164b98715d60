/*
 * Turns a line-based text description into settings on a plot and paints that plot into a PNG of a
 * requested size. RunRenderDemo reads the arguments, takes the design from a file or from the
 * built-in text, sets the plot's bounds and passes the text to ApplyPlotDesign before exporting.
 * Both designs run through the same parser. Bad colours and unknown settings surface as exceptions
 * carrying the line number, which RunRenderDemo prints with the design file's name in front.
 */
#include "PlotDemoRender.h"

#include <QApplication>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Exceptions.h"
#include "PlotComponent.h"

const char* const kDefaultPlotDesign =
    "title Untitled\n"
    "xaxis X-Axis\n"
    "yaxis Y-Axis\n"
    "dataview 008080\n";

namespace {

const char* const kUsage =
    "usage: plotdemo render --size WxH [--design FILE] OUT.png\n"
    "  paints a new XY plot of W x H pixels built from the design FILE (default: a title,\n"
    "  one X and one Y axis with titles and a teal data view) into OUT.png. A design holds\n"
    "  one setting per line; blank lines and lines starting with # are skipped:\n"
    "    title TEXT            caption of the title (label 0)\n"
    "    label TEXT            one more label\n"
    "    xaxis TITLE           the first gives X axis 0 its title, each further one adds an X axis\n"
    "    yaxis TITLE           the same for the Y axes\n"
    "    background RRGGBB     the plot's background colour\n"
    "    dataview RRGGBB|none  fill of data view 0 (none: transparent)\n";

// Converts RRGGBB to TColor, whose lowest byte is red: "FF8000" gives r = 255, g = 128, b = 0 and
// thus 0x0080FF. The line number serves only the error text.
TColor ParseColor(const std::string& text, int line) {
  bool hex = text.size() == 6;
  // Checks each character itself, because strtol would also take a sign, leading blanks or a 0x
  // prefix: "0x12AB" has six characters but fails on the x. An empty text already fails on its
  // length.
  for (char c : text) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
  if (!hex) throw Exception("line " + std::to_string(line) + ": colour \"" + text + "\" is not RRGGBB");
  const long value = std::strtol(text.c_str(), nullptr, 16);
  const int r = static_cast<int>((value >> 16) & 0xFF), g = static_cast<int>((value >> 8) & 0xFF),
            b = static_cast<int>(value & 0xFF);
  return r | (g << 8) | (b << 16);
}

// Leaves width and height untouched when it returns false.
bool ParseSize(const char* text, int& width, int& height) {
  char* end = nullptr;
  const long w = std::strtol(text, &end, 10);
  // For "700x420" the first number stops at the x and the second starts behind it. "700x" fails
  // because no digits follow, "700x420px" because text is left over. The limits are tested on the
  // long values, before they are narrowed to int.
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  const long h = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0' || w < 1 || h < 1 || w > 10000 || h > 10000) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

// Settings take effect line by line, so a later line overrides an earlier one, and when a line
// raises an exception the lines before it have already changed the plot.
void ApplyPlotDesign(TxPlotComponent& plot, const std::string& text) {
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  int xAxes = 0, yAxes = 0;
  while (std::getline(lines, raw)) {
    ++number;
    // Design files are read in binary mode, so a CRLF line still carries its carriage return here.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    const std::size_t space = raw.find_first_of(" \t", start);
    // The key ends at the first blank or tab; the value starts at the next other character and
    // runs to the line's end, inner and trailing blanks included. "title  Flow Test" gives "title"
    // and "Flow Test"; a key alone gives an empty value.
    const std::string key = raw.substr(start, space == std::string::npos ? std::string::npos : space - start);
    std::string value;
    if (space != std::string::npos) {
      const std::size_t from = raw.find_first_not_of(" \t", space);
      if (from != std::string::npos) value = raw.substr(from);
    }
    if (key == "title") {
      plot.SetTitleText(value);
    } else if (key == "label") {
      plot.Label(plot.AddLabel())->SetCaption(value);
    } else if (key == "xaxis") {
      // Uses up the axes the plot already has before adding any. On a plot with one X axis the
      // first line takes index 0 and the second adds an axis, whose index AddXAxis returns.
      const int index = xAxes < plot.XAxisCount() ? xAxes : plot.AddXAxis();
      ++xAxes;
      plot.XAxis(index)->SetTitle(value);
      // An empty title hides the title instead of showing a blank one.
      plot.XAxis(index)->SetTitleShow(!value.empty());
    } else if (key == "yaxis") {
      const int index = yAxes < plot.YAxisCount() ? yAxes : plot.AddYAxis();
      ++yAxes;
      plot.YAxis(index)->SetTitle(value);
      plot.YAxis(index)->SetTitleShow(!value.empty());
    } else if (key == "background") {
      plot.SetBackGroundColor(ParseColor(value, number));
    } else if (key == "dataview") {
      if (value == "none") {
        plot.DataView(0)->SetBackgroundTransparent(true);
      } else {
        plot.DataView(0)->SetBackgroundColor(ParseColor(value, number));
        // A colour also turns transparency off, so it undoes an earlier "dataview none".
        plot.DataView(0)->SetBackgroundTransparent(false);
      }
    } else {
      throw Exception("line " + std::to_string(number) + ": unknown setting \"" + key + "\"");
    }
  }
}

int RunRenderDemo(int argc, char** argv) {
  int width = 0, height = 0;
  std::string designFile, out;
  bool sized = false;
  for (int i = 2; i < argc; ++i) {
    // An option that is the last argument has no value, fails the i + 1 test and ends in the usage
    // text, as does a second output name.
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      sized = ParseSize(argv[++i], width, height);
      if (!sized) {
        std::cerr << "plotdemo render: size \"" << argv[i] << "\" is not WxH (1 to 10000 each)\n";
        return 2;
      }
    } else if (std::strcmp(argv[i], "--design") == 0 && i + 1 < argc) {
      designFile = argv[++i];
    } else if (argv[i][0] != '-' && out.empty()) {
      out = argv[i];
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // The size has no default, so leaving out --size is an error just like leaving out the output
  // name.
  if (!sized || out.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  std::string design = kDefaultPlotDesign;
  if (!designFile.empty()) {
    std::ifstream file(designFile, std::ios::binary);
    if (!file) {
      std::cerr << "plotdemo render: cannot read " << designFile << "\n";
      return 1;
    }
    std::ostringstream text;
    text << file.rdbuf();
    design = text.str();
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  try {
    TxXYPlot plot;
    plot.SetBounds(0, 0, width, height);
    ApplyPlotDesign(plot, design);
    plot.ExportPNG(out, 9);
  } catch (const Exception& e) {
    std::cerr << "plotdemo render: " << (designFile.empty() ? "" : designFile + ": ") << e.Message() << "\n";
    return 1;
  }
  std::cout << out << "\n";
  return 0;
}
