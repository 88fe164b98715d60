// Paper sizes by code and the current printer's paper through a fake printer.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPrinter>

#include "Exceptions.h"
#include "PaperSize.h"
#include "UiTestEnvironment.h"

namespace {

// Checks how a paper code becomes a width and height in inches, and how a printer's code and
// orientation lead to the size of its page. A fake printer plays back scripted codes and counts
// how often it is selected again. The last test puts the Qt adapter in its place, on a printer set
// to PDF output.
TEST(PlotPaper, SizesByCode) {
  struct Case {
    int code;
    double width, height;
  };
  for (const Case& k : {
           Case{9, 8.27, 11.69},   // A4
           Case{1, 8.5, 11},       // Letter, not in the table
           Case{5, 8.5, 14},       // Legal
           Case{8, 11.69, 16.54},  // A3
           Case{35, 6.93, 4.92},   // 176 x 125 mm
           Case{39, 14.875, 11},
           Case{48, 8.5, 11},
           Case{68, 12.68, 17.52},
           Case{69, 8.5, 11},
           Case{-3, 8.5, 11},
       }) {
    double w = 0, h = 0;
    PaperSize(k.code, w, h);
    // The tolerance admits the two-decimal sizes of the table: 210 / 25.4 is 8.2677, listed as
    // 8.27.
    EXPECT_NEAR(w, k.width, 0.005) << k.code;
    EXPECT_NEAR(h, k.height, 0.005) << k.code;
  }
  double w = 0, h = 0;
  PaperSize(9, w, h);
  // A stored, rounded 8.27 would pass the loop above but fail this exact comparison.
  EXPECT_DOUBLE_EQ(w, 210 / 25.4);
  EXPECT_DOUBLE_EQ(MillimetresToInches(25.4), 1.0);
}

class FakePrinter : public TPrinterInformation {
public:
  std::vector<std::optional<int>> codes;  // answers of PaperCode, in turn
  bool landscape = false;
  int selections = 0;
  // Each call uses up one answer; once the list is empty the fake reports no paper code.
  std::optional<int> PaperCode() override {
    std::optional<int> c = codes.empty() ? std::nullopt : codes.front();
    if (!codes.empty()) codes.erase(codes.begin());
    return c;
  }
  void SelectCurrentPrinter() override { ++selections; }
  bool Landscape() override { return landscape; }
};

TEST(PlotPaper, PrinterPaperSizeExchangesForLandscape) {
  FakePrinter p;
  p.codes = {9};
  double w = 0, h = 0;
  PrinterPaperSize(p, w, h);
  EXPECT_NEAR(w, 8.27, 0.005);
  EXPECT_NEAR(h, 11.69, 0.005);
  EXPECT_EQ(p.selections, 0);
  // The previous call consumed the only answer, so the list is filled again.
  p.codes = {9};
  p.landscape = true;
  PrinterPaperSize(p, w, h);
  EXPECT_NEAR(w, 11.69, 0.005);
  EXPECT_NEAR(h, 8.27, 0.005);
}

TEST(PlotPaper, PrinterWithoutSettingsIsSelectedAgainOnceThenRaises) {
  FakePrinter p;
  // The first query finds nothing, the printer is selected again, and the second query gives code
  // 5, which is 14 inches high.
  p.codes = {std::nullopt, 5};
  double w = 0, h = 0;
  PrinterPaperSize(p, w, h);
  EXPECT_EQ(p.selections, 1);
  EXPECT_EQ(h, 14);

  FakePrinter none;
  try {
    PrinterPaperSize(none, w, h);
    // FAIL records the failure and returns without throwing Exception, so the handler below cannot
    // hide it.
    FAIL() << "nothing raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Could not initialize printer DeviceMode Structure");
  }
  EXPECT_EQ(none.selections, 1);
}

}  // namespace

namespace {

TEST(PlotPaper, QtPrinterGivesItsPaperAndOrientation) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  TQtPrinterInformation info(&printer);
  EXPECT_EQ(info.PaperCode(), 9);
  double w = 0, h = 0;
  PrinterPaperSize(info, w, h);
  EXPECT_NEAR(w, 11.69, 0.005);
  EXPECT_NEAR(h, 8.27, 0.005);
  printer.setPageSize(QPageSize(QPageSize::Legal));
  printer.setPageOrientation(QPageLayout::Portrait);
  // The adapter was built before these changes, so it has to pick up the printer's current
  // settings.
  PrinterPaperSize(info, w, h);
  EXPECT_EQ(w, 8.5);
  EXPECT_EQ(h, 14);
}

}  // namespace
