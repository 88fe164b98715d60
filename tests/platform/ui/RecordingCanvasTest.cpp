// The recording canvas, the shared DrawText layout (fixed 8 x 16 metrics), colours and fonts.
#include <gtest/gtest.h>

#include "Color.h"
#include "Graphics.h"
#include "RecordingCanvas.h"

namespace {

TEST(RecordingCanvasTest, LogsPrimitivesWithTheirState) {
  TRecordingCanvas c;
  c.Pen.Color = clRed;
  // Moving only sets the pen position. It adds no log entry, but the next line starts from it.
  c.MoveTo(1, 2);
  c.LineTo(5, 2);
  c.Rectangle(0, 0, 10, 10);
  c.Polyline({{0, 0}, {3, 3}, {6, 0}});
  c.TextOut(4, 5, "Hi");
  EXPECT_EQ(c.Log(), (std::vector<std::string>{"Line(1,2,5,2)", "Rectangle(0,0,10,10)", "Polyline(0,0,3,3,6,0)",
                                               "TextOut(4,5,\"Hi\")"}));
  // Each call keeps the pen it was drawn with, so later changes to the canvas do not alter it.
  EXPECT_EQ(c.Calls()[0].Pen.Color, clRed);
  // Text moves the pen to its right end: two characters of 8 pixels take x from 4 to 20.
  EXPECT_EQ(c.PenPos, Point(4 + 16, 5));
}

TEST(RecordingCanvasTest, ClearBrushSkipsFillsAndMakesTextTransparent) {
  TRecordingCanvas c;
  c.Brush.Style = bsClear;
  // Nothing is recorded for this fill, so the text below is call 0.
  c.FillRect({0, 0, 5, 5});
  c.TextOut(0, 0, "a");
  ASSERT_EQ(c.Calls().size(), 1u);
  EXPECT_FALSE(c.Calls()[0].Opaque);
  c.Brush.Style = bsSolid;
  c.TextOut(0, 0, "a");
  EXPECT_TRUE(c.Calls()[1].Opaque);
}

struct DrawTextCase {
  const char* name;
  std::string text;
  TRect rect;
  unsigned flags;
  std::vector<std::string> expected;  // log without the clip calls
  // The returned height runs from the top of the rectangle to the bottom of the text, so it
  // includes the vertical offset: 12 + 16 = 28 when centred, 40 at the bottom.
  int height;
};

// Wrapping at 64 pixels leaves room for 8 characters: "one two" takes 7, and "three" goes to the
// next line. At 56 pixels there is room for 7, so an ellipsis leaves four letters and three dots.
class DrawTextLayout : public testing::TestWithParam<DrawTextCase> {};

TEST_P(DrawTextLayout, PlacesTheLines) {
  const DrawTextCase& k = GetParam();
  TRecordingCanvas c;
  // A clear brush drops fills, yet the underline of the Prefix case is still expected as a
  // FillRect, so it must not depend on the caller's brush.
  c.Brush.Style = bsClear;
  // A copy, because DrawText takes the rectangle by reference and may change it.
  TRect r = k.rect;
  EXPECT_EQ(c.DrawText(k.text, r, k.flags), k.height);
  std::vector<std::string> log;
  for (const std::string& s : c.Log())
    if (s.rfind("SetClip", 0) != 0 && s != "ResetClip()") log.push_back(s);
  EXPECT_EQ(log, k.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTextLayout,
    testing::Values(
        DrawTextCase{"Left", "abc", {10, 20, 110, 60}, DT_LEFT, {"TextOut(10,20,\"abc\")"}, 16},
        DrawTextCase{"Centre", "abc", {10, 20, 110, 60}, DT_CENTER, {"TextOut(48,20,\"abc\")"}, 16},
        DrawTextCase{"Right", "abc", {10, 20, 110, 60}, DT_RIGHT, {"TextOut(86,20,\"abc\")"}, 16},
        DrawTextCase{"VCentre", "abc", {0, 0, 100, 40}, DT_SINGLELINE | DT_VCENTER, {"TextOut(0,12,\"abc\")"}, 28},
        DrawTextCase{"Bottom", "abc", {0, 0, 100, 40}, DT_SINGLELINE | DT_BOTTOM, {"TextOut(0,24,\"abc\")"}, 40},
        DrawTextCase{"VCentreNeedsSingleLine", "abc", {0, 0, 100, 40}, DT_VCENTER, {"TextOut(0,0,\"abc\")"}, 16},
        DrawTextCase{"LineBreaks", "ab\r\ncd\ne", {0, 0, 100, 100}, 0,
                     {"TextOut(0,0,\"ab\")", "TextOut(0,16,\"cd\")", "TextOut(0,32,\"e\")"}, 48},
        DrawTextCase{"WordBreak", "one two three", {0, 0, 64, 100}, DT_WORDBREAK,
                     {"TextOut(0,0,\"one two\")", "TextOut(0,16,\"three\")"}, 32},
        DrawTextCase{"LongWordStaysWhole", "abcdefghijkl x", {0, 0, 40, 100}, DT_WORDBREAK,
                     {"TextOut(0,0,\"abcdefghijkl\")", "TextOut(0,16,\"x\")"}, 32},
        DrawTextCase{"EndEllipsis", "abcdefghij", {0, 0, 56, 20}, DT_END_ELLIPSIS, {"TextOut(0,0,\"abcd...\")"}, 16},
        DrawTextCase{"Prefix", "&Open && save", {0, 0, 200, 20}, 0,
                     {"TextOut(0,0,\"Open & save\")", "FillRect(0,14,8,15)"}, 16},
        DrawTextCase{"NoPrefix", "&Open", {0, 0, 200, 20}, DT_NOPREFIX, {"TextOut(0,0,\"&Open\")"}, 16}),
    [](const testing::TestParamInfo<DrawTextCase>& info) { return info.param.name; });

TEST(DrawTextTest, CalcRectMeasuresWithoutDrawing) {
  TRecordingCanvas c;
  // 64 pixels hold 8 characters, so the text wraps into lines of 56 and 40. The rectangle shrinks
  // to the wider one and grows to two lines: right 5 + 56, bottom 5 + 32.
  TRect r{5, 5, 69, 5};
  EXPECT_EQ(c.DrawText("one two three", r, DT_CALCRECT | DT_WORDBREAK), 32);
  EXPECT_EQ(r, Rect(5, 5, 5 + 56, 37));
  EXPECT_TRUE(c.Calls().empty());
}

TEST(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  TRecordingCanvas c;
  c.SetClipRect({0, 0, 50, 50});
  // The text is clipped to the overlap of this rectangle with the clip already set, hence right 50
  // instead of 100. The earlier clip is put back afterwards.
  TRect r{10, 10, 100, 30};
  c.DrawText("x", r, 0);
  EXPECT_EQ(c.Log(), (std::vector<std::string>{"SetClip(0,0,50,50)", "SetClip(10,10,50,30)", "TextOut(10,10,\"x\")",
                                               "SetClip(0,0,50,50)"}));
  c.Clear();
  c.DrawText("x", r, DT_NOCLIP);
  EXPECT_EQ(c.Log(), std::vector<std::string>{"TextOut(10,10,\"x\")"});
}

TEST(ColorTest, SystemColoursResolveThroughTheClassicTable) {
  // The high byte marks a system colour and the low byte is its index in the table. A high byte of
  // 0xFF must resolve to the same entry.
  EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0x8000000Fu);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(10, 36, 106));
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF00000Fu)), RGB(212, 208, 200));
  // Red is in the lowest byte and blue in the third, the reverse of the usual hexadecimal
  // notation.
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
  EXPECT_EQ(GetBValue(clNavy), 0x80);
}

TEST(FontTest, NamesMapToInstalledFontsAndSizeFollowsHeight) {
  EXPECT_EQ(MapFontName("Arial"), "Liberation Sans");
  EXPECT_EQ(MapFontName("times new roman"), "Liberation Serif");
  EXPECT_EQ(MapFontName("Courier New"), "Liberation Mono");
  EXPECT_EQ(MapFontName("MS Sans Serif"), "DejaVu Sans");
  EXPECT_EQ(MapFontName("DejaVu Serif"), "DejaVu Serif");
  TFont f;
  f.SetSize(10);
  // At 96 dots per inch, 10 points are 13.3 pixels, stored as a negative height. Going back, 13
  // pixels are 9.75 points, so the size has to be rounded, not cut, to give 10 again.
  EXPECT_EQ(f.Height(), -13);
  EXPECT_EQ(f.Size(), 10);
  f.SetHeight(-15);
  EXPECT_EQ(f.Size(), 11);
}

}  // namespace
