/*
 * Provides the shared printer and the helpers that work on any print device: choosing a printer by
 * name, merging settings and passing on notices. Selection goes through the device's own list and
 * index, so it holds for every implementation.
 */
#include "PrintDevice.h"

#include <algorithm>
#include <cctype>

#include "SystemPrintDevice.h"

namespace {
std::string TrimBlanks(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // For "  PDF " the first kept index is 2 and the last 4, so 4 - 2 + 1 = 3 characters remain.
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal would otherwise read past the end of a shorter
  // b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// A function-local static is built on first use, so a sink can be set even during static
// initialisation.
std::function<void(const std::string&)>& NoticeSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

TPrintDevice* ProcessPrinter() {
  // Made once and never freed: it lives as long as the process, and its printer must not be
  // torn down after the application object at exit.
  static TPrintDevice* const device = new TSystemPrintDevice();
  return device;
}

void SetPrintNoticeSink(std::function<void(const std::string&)> sink) { NoticeSink() = std::move(sink); }

void PrintNotice(const std::string& line) {
  if (NoticeSink()) NoticeSink()(line);
}

bool SelectPrinterByName(TPrintDevice& device, const std::string& name) {
  const std::string wanted = TrimBlanks(name);
  if (wanted.empty()) return false;
  const std::vector<std::string> printers = device.Printers();
  for (std::size_t i = 0; i < printers.size(); ++i) {
    // The first match in list order wins when names differ only in letter case.
    if (!SameName(printers[i], wanted)) continue;
    // Selecting starts a printer from its defaults: the one in use keeps its settings.
    if (static_cast<int>(i) != device.PrinterIndex()) device.SetPrinterIndex(static_cast<int>(i));
    return true;
  }
  return false;
}

// The mask of `into` is left as it was; only values are copied. With from.Fields = 0x3,
// orientation (0x1) and paper size (0x2) are taken over and the rest stays.
void MergeDeviceMode(TPrintDeviceMode& into, const TPrintDeviceMode& from) {
  const std::uint32_t f = from.Fields;
  if (f & DM_ORIENTATION) into.Orientation = from.Orientation;
  if (f & DM_PAPERSIZE) into.PaperSize = from.PaperSize;
  if (f & DM_PAPERLENGTH) into.PaperLength = from.PaperLength;
  if (f & DM_PAPERWIDTH) into.PaperWidth = from.PaperWidth;
  if (f & DM_COPIES) into.Copies = from.Copies;
  if (f & DM_DEFAULTSOURCE) into.DefaultSource = from.DefaultSource;
  if (f & DM_PRINTQUALITY) into.PrintQuality = from.PrintQuality;
  if (f & DM_COLOR) into.Color = from.Color;
  if (f & DM_DUPLEX) into.Duplex = from.Duplex;
  if (f & DM_COLLATE) into.Collate = from.Collate;
}
