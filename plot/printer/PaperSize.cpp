/*
 * Finds the size in inches of the paper a printer is set to. PrinterPaperSize asks the printer for
 * its paper code, PaperSize looks the code up in a constant table, and metric entries are
 * converted on the way out. Orientation is applied last, because the table knows nothing of the
 * printer's settings.
 */
#include "PaperSize.h"

#include <utility>

#include "Exceptions.h"

namespace {

struct Paper {
  int code;
  double width;
  double height;
  // Tells the unit of width and height: true for millimetres, false for inches.
  bool millimetres;
};

constexpr Paper kPapers[] = {
    {3, 11, 17, false},      {4, 17, 11, false},        {5, 8.5, 14, false},      {6, 5.5, 8.5, false},
    {7, 7.25, 10.5, false},  {8, 297, 420, true},       {9, 210, 297, true},      {10, 210, 297, true},
    {11, 148, 210, true},    {12, 250, 354, true},      {13, 182, 257, true},     {14, 8.5, 13, false},
    {15, 215, 275, true},    {16, 10, 14, false},       {17, 11, 17, false},      {18, 8.5, 11, false},
    {19, 3.875, 8.875, false}, {20, 4.125, 9.5, false}, {21, 4.5, 10.375, false}, {22, 4.75, 11, false},
    {23, 5, 11.5, false},    {24, 17, 22, false},       {25, 22, 34, false},      {26, 34, 44, false},
    {27, 110, 220, true},    {28, 162, 229, true},      {29, 324, 458, true},     {30, 229, 324, true},
    {31, 114, 162, true},    {32, 114, 229, true},      {33, 250, 353, true},     {34, 176, 250, true},
    {35, 176, 125, true},    {36, 110, 230, true},      {37, 3.875, 7.5, false},  {38, 3.625, 6.5, false},
    {39, 14.875, 11, false}, {40, 8.5, 12, false},      {41, 8.5, 13, false},     {42, 250, 353, true},
    {43, 100, 148, true},    {44, 9, 11, false},        {45, 10, 11, false},      {46, 15, 11, false},
    {47, 220, 220, true},    {50, 9.5, 12, false},      {51, 9.5, 15, false},     {52, 11.69, 18, false},
    {53, 9.27, 12.69, false}, {54, 8.5, 11, false},     {55, 210, 297, true},     {56, 9.5, 12, false},
    {57, 227, 356, true},    {58, 305, 487, true},      {59, 8.5, 12.69, false},  {60, 210, 330, true},
    {61, 148, 210, true},    {62, 182, 257, true},      {63, 322, 445, true},     {64, 174, 235, true},
    {65, 201, 276, true},    {66, 420, 594, true},      {67, 297, 420, true},     {68, 322, 445, true},
};

}  // namespace

double MillimetresToInches(double millimetres) {
  return millimetres / 10 / 2.54;
}

void PaperSize(int code, double& width, double& height) {
  // Letter is set before the search, so a code without an entry, such as 1 or 0, leaves with 8.5 x
  // 11.
  width = 8.5;
  height = 11;
  for (const Paper& p : kPapers) {
    if (p.code != code) continue;
    // Code 9 is stored as 210 x 297 mm and comes out as about 8.27 x 11.69 inches; inch entries
    // pass through unchanged.
    width = p.millimetres ? MillimetresToInches(p.width) : p.width;
    height = p.millimetres ? MillimetresToInches(p.height) : p.height;
    return;
  }
}

void PrinterPaperSize(TPrinterInformation& printer, double& width, double& height) {
  std::optional<int> code = printer.PaperCode();
  // An empty code means the printer gave no settings. Selecting it again may supply them, so the
  // code is asked for once more before giving up.
  if (!code) {
    printer.SelectCurrentPrinter();
    code = printer.PaperCode();
  }
  if (!code) throw Exception("Could not initialize printer DeviceMode Structure");
  PaperSize(*code, width, height);
  // Landscape exchanges the looked-up pair, so code 9 becomes about 11.69 x 8.27.
  if (printer.Landscape()) std::swap(width, height);
}
