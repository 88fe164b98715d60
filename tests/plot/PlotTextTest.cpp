// Flagged, embossed and rotated text and the text-block measures, on the recording canvas
// (8 x 16 pixels a character).
#include <gtest/gtest.h>

#include "PlotColors.h"
#include "PlotText.h"
#include "RecordingCanvas.h"

namespace {

// Each row pairs a flag set with the exact option word expected, so a stray extra bit fails as
// surely as a missing one. The prefix flag works in reverse: DT_NOPREFIX is present unless
// xtfPrefix is given, which is why even flags of 0 yield a non-zero result.
TEST(PlotText, FlagsMapToDrawTextOptions) {
  struct Case {
    std::uint16_t flags;
    unsigned options;
  };
  for (const Case& k : {
           Case{0, DT_NOPREFIX},
           Case{xtfPrefix, 0},
           Case{xtfCenter | xtfVCenter | xtfSingleLine, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX},
           Case{xtfRight | xtfBottom | xtfNoClip | xtfCalcRect, DT_RIGHT | DT_BOTTOM | DT_NOCLIP | DT_CALCRECT | DT_NOPREFIX},
           Case{xtfWordBreak | xtfExpandTabs | xtfPrefix, DT_WORDBREAK | DT_EXPANDTABS},
           Case{xtfEndEllipsis | xtfPathEllipsis | xtfWordEllipsis | xtfModifyString | xtfPrefix,
                DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS | DT_MODIFYSTRING},
       })
    EXPECT_EQ(DrawTextOptions(k.flags), k.options) << std::hex << k.flags;
}

TEST(PlotText, DisabledTextIsEmbossedUnlessOnBlack) {
  TRecordingCanvas c;
  c.Font.Color = clNavy;
  const TRect r{10, 10, 110, 30};
  // On black, disabled text is drawn once in the font's own colour. The result is the text height,
  // one 16-pixel line, and it stays the same when the text is embossed.
  EXPECT_EQ(DrawFlaggedText(c, "Axis", r, xtfLeft | xtfTop, false, clBlack), 16);
  ASSERT_EQ(c.CallsNamed("TextOut").size(), 1u);
  EXPECT_EQ(c.CallsNamed("TextOut")[0].Font.Color, clNavy);

  c.Clear();
  EXPECT_EQ(DrawFlaggedText(c, "Axis", r, xtfLeft | xtfTop, false, clWhite), 16);
  const auto texts = c.CallsNamed("TextOut");
  ASSERT_EQ(texts.size(), 2u);
  // The copy shifted one pixel right and down must come first, because the second copy at the true
  // origin paints over it and leaves only an edge showing.
  EXPECT_EQ(texts[0].ToString(), "TextOut(11,11,\"Axis\")");
  EXPECT_EQ(texts[0].Font.Color, ShiftColor(clBtnFace, 64, true));
  EXPECT_EQ(texts[1].ToString(), "TextOut(10,10,\"Axis\")");
  EXPECT_EQ(texts[1].Font.Color, ShiftColor(clBtnFace, 32, false));
  EXPECT_EQ(c.Font.Color, clNavy);  // restored

  c.Clear();  // enabled text and measuring are never embossed
  DrawFlaggedText(c, "Axis", r, 0, true, clWhite);
  DrawFlaggedText(c, "Axis", r, xtfCalcRect, false, clWhite);
  // The single call comes from the enabled text; with xtfCalcRect nothing is drawn at all.
  EXPECT_EQ(c.CallsNamed("TextOut").size(), 1u);
}

TEST(PlotText, AmpersandsArePlainUnlessPrefixIsAsked) {
  TRecordingCanvas c;
  const TRect r{0, 0, 100, 16};
  DrawFlaggedText(c, "R&D", r, xtfNoClip, true, clWhite);
  DrawFlaggedText(c, "R&D", r, xtfNoClip | xtfPrefix, true, clWhite);
  const auto texts = c.CallsNamed("TextOut");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, "R&D");
  // With xtfPrefix the ampersand is taken as a mnemonic mark and dropped from the drawn text.
  EXPECT_EQ(texts[1].Text, "RD");
}

TEST(PlotText, RotatedTextStartsSoItsCellIsCentred) {
  // "Title": 40 x 16 around the centre (60, 40) of the rectangle.
  const TRect r{20, 20, 100, 60};
  struct Case {
    TxRotationAngle rotation;
    int orientation;
    TPoint start;
    TRect textRect;
  };
  // TextOut anchors at the text's own top-left corner, which turns with it. At 90 degrees the cell
  // is 16 wide and 40 high, 52..68 by 20..60, and the text runs upwards from its lower left corner
  // (52, 60). Orientation is in tenths of a degree.
  for (const Case& k : {
           Case{ira090, 900, {52, 60}, {52, 20, 68, 60}},
           Case{ira180, 1800, {80, 48}, {40, 32, 80, 48}},
           Case{ira270, 2700, {68, 20}, {52, 20, 68, 60}},
       }) {
    TRecordingCanvas c;
    TRect used;
    DrawRotatedText(c, "Title", r, k.rotation, xahCenter, true, clWhite, used);
    const auto texts = c.CallsNamed("TextOut");
    ASSERT_EQ(texts.size(), 1u) << k.orientation;
    EXPECT_EQ(texts[0].Args, (std::vector<int>{k.start.X, k.start.Y})) << k.orientation;
    EXPECT_EQ(texts[0].Font.Orientation, k.orientation);
    EXPECT_EQ(used, k.textRect) << k.orientation;
    EXPECT_EQ(c.Font.Orientation, 0);  // the turned font is deselected
  }
}

TEST(PlotText, LevelTextIsAlignedAndVerticallyCentred) {
  const TRect r{20, 20, 100, 60};
  struct Case {
    TxAlignmentHorizontal alignment;
    int x;
  };
  // The 40-pixel text in 20..100 starts at 20, at 60 - 20 = 40, or at 100 - 40 = 60; vertically it
  // starts at 40 - 8 = 32. The reported rectangle is the centred cell for all three alignments.
  for (const Case& k : {Case{xahLeft, 20}, Case{xahCenter, 40}, Case{xahRight, 60}}) {
    TRecordingCanvas c;
    TRect used;
    DrawRotatedText(c, "Title", r, ira000, k.alignment, true, clWhite, used);
    ASSERT_EQ(c.CallsNamed("TextOut").size(), 1u);
    EXPECT_EQ(c.CallsNamed("TextOut")[0].Args, (std::vector<int>{k.x, 32}));
    EXPECT_EQ(used, Rect(40, 32, 80, 48));
  }
  // A carriage return keeps the lines apart.
  TRecordingCanvas c;
  TRect used;
  DrawRotatedText(c, "a\r\nb", r, ira000, xahLeft, true, clWhite, used);
  EXPECT_EQ(c.CallsNamed("TextOut").size(), 2u);
}

TEST(PlotText, NextLineSplitsAtEachLineBreakKind) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A break ends a line rather than starting another, so a trailing one adds no empty line, while
  // "\n" alone is one empty line and an empty text has none.
  for (const Case& k : std::vector<Case>{
           {"", {}},
           {"one", {"one"}},
           {"a\r\nb", {"a", "b"}},
           {"a\n\nb", {"a", "", "b"}},
           {"a\rb\n", {"a", "b"}},
           {"\n", {""}},
       }) {
    std::vector<std::string> lines;
    // Both positions start at 0 and carry the scan from one call to the next.
    std::size_t start = 0, cursor = 0;
    std::string line = "x";
    while (NextLine(k.text, start, cursor, line)) lines.push_back(line);
    // The initial "x" shows that the failing call clears the line, even when it is the first call.
    EXPECT_EQ(line, "");
    EXPECT_EQ(lines, k.lines) << k.text;
  }
}

TEST(PlotText, TextBlockMeasures) {
  TRecordingCanvas c;
  EXPECT_EQ(MaxLineWidth(c, ""), 0);
  // The widest line counts, "cdef" at 4 * 8 = 32 pixels; the three lines below make 3 * 16 = 48.
  EXPECT_EQ(MaxLineWidth(c, "ab\r\ncdef\nx"), 32);
  EXPECT_EQ(TextBlockHeight(c, "ab\r\ncdef\nx"), 48);
  EXPECT_EQ(TextBlockHeight(c, "one line"), 16);
  // Seven characters take 56 pixels, but all eleven need 88, so "ccc" wraps to a second line.
  EXPECT_EQ(WrappedTextHeight(c, "aaa bbb ccc", 60), 32);  // "aaa bbb" fits 60 pixels
  EXPECT_EQ(WrappedTextHeight(c, "aaa bbb ccc", 200), 16);
  EXPECT_TRUE(c.Calls().empty());  // measuring draws nothing
  // No cut at 255 characters.
  const std::string longText(600, 'w');
  EXPECT_EQ(MaxLineWidth(c, longText), 4800);
}

}  // namespace
