// The installed fonts' measure of a text: what the measurer keeps from one call to the next is
// what Qt measures for that font and text, however the calls interleave.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <string>
#include <vector>

#include "QtGraphics.h"
#include "TextMeasurer.h"
#include "UiTestEnvironment.h"

namespace {

TFont MakeFont(const std::string& name, int height, TFontStyles style, int pixelsPerInch) {
  TFont f;
  f.Name = name;
  f.SetHeight(height);
  f.Style = style;
  f.PixelsPerInch = pixelsPerInch;
  return f;
}

// Every font differs from the others in one thing that changes the measure: its name, height,
// style, its own resolution, or the resolution it is measured at.
TEST(TextMeasurer, EachFontAndTextMeasuresAsQtMeasuresItEveryTime) {
  struct Case {
    TFont font;
    int pixelsPerInch;
  };
  const std::vector<Case> cases = {
      {MakeFont("Arial", -11, 0, 96), 96},
      {MakeFont("Arial", -11, fsBold, 96), 96},
      {MakeFont("Arial", -11, fsItalic | fsUnderline, 96), 96},
      {MakeFont("Arial", -20, 0, 96), 96},
      {MakeFont("Arial", -11, 0, 96), 600},
      {MakeFont("Arial", -11, 0, 72), 96},
      {MakeFont("Times New Roman", -11, 0, 96), 96},
      {MakeFont("Courier New", 14, 0, 96), 96},
  };
  const std::vector<std::string> texts = {"", "0", "100.0", "Torsional Load [N]", "Wg", "µ° σ1 Łódź 中文",
                                          std::string(300, 'm')};
  std::vector<TQtTextMeasurer> measurers;
  for (const Case& c : cases) measurers.emplace_back(c.pixelsPerInch);
  for (int round = 0; round < 2; ++round)
    for (const std::string& text : texts)
      for (std::size_t k = 0; k < cases.size(); ++k) {
        const QFontMetrics fm(ToQFont(cases[k].font, cases[k].pixelsPerInch));
        const TSize measured = measurers[k].TextExtent(cases[k].font, text);
        EXPECT_EQ(measured.cx, fm.horizontalAdvance(QString::fromStdString(text))) << k << " '" << text << "'";
        EXPECT_EQ(measured.cy, fm.height()) << k << " '" << text << "'";
      }
  // The cases differ from one another where a measure can tell them apart.
  const std::string sample = "Torsional Load [N]";
  const int plain = measurers[0].TextWidth(cases[0].font, sample);
  EXPECT_NE(measurers[1].TextWidth(cases[1].font, sample), plain);
  EXPECT_NE(measurers[3].TextWidth(cases[3].font, sample), plain);
  EXPECT_NE(measurers[4].TextWidth(cases[4].font, sample), plain);
  EXPECT_NE(measurers[6].TextWidth(cases[6].font, sample), plain);
}

}  // namespace
