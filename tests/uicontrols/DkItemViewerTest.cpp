// Item viewers: sizes in toolbar and menu style, and what they paint.
#include <gtest/gtest.h>

#include <QImage>

#include "Bitmap.h"
#include "Canvas.h"
#include "DkImageList.h"
#include "SystemSettings.h"
#include "UiTestEnvironment.h"
#include "ViewTestSupport.h"

using viewtest::StyledItem;
using viewtest::ViewFixture;

namespace {

// Runs CalcSize on a one-pixel bitmap, since the canvas is needed only for measuring text. The
// given measurer makes the results independent of installed fonts: the sums below count 6 pixels
// per character and 13 for the text height.
int CalcWidth(TDkItemViewer* v, const TTextMeasurer& m, int* height = nullptr) {
  TBitmap b(1, 1);
  b.Canvas().SetTextMeasurer(&m);
  int w = 0, h = 0;
  v->CalcSize(b.Canvas(), w, h);
  if (height) *height = h;
  return w;
}

// The 32 by 16 strip makes two 16 by 16 images. Fuchsia is the transparent colour, so the first is
// a blue square from 4 to 11 in both directions and the second is empty. The caller holds the list
// and has to keep it while items use it.
std::unique_ptr<TDkImageList> Images16() {
  auto list = std::make_unique<TDkImageList>();
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(qRgb(255, 0, 255));
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) strip.setPixel(x, y, qRgb(0, 0, 255));
  list->AddMasked(strip, clFuchsia);
  return list;
}

}  // namespace

TEST(DkItemViewerTest, MenuRowWithShortcutIs17HighAndItsWidthFollowsTheFormula) {
  ViewFixture f(false);
  // The flag chooses the look: false gives a menu, true a toolbar.
  StyledItem* open = f.Add("Open\tCtrl+O");
  TDkItemViewer* v = f.ViewerOf(open);
  EXPECT_EQ(v->GetCaptionText(), "Open");
  int h = 0;
  const int w = CalcWidth(v, f.measurer, &h);
  EXPECT_EQ(h, 17);
  // The terms add up to 111, with 4 * 6 for "Open" and 6 * 6 for "Ctrl+O". Without the shortcut,
  // 36 + 17 - 6 = 47 falls away and 64 remain.
  EXPECT_EQ(w, 17 + 6 + 4 * 6 + 6 * 6 + 17 - 6 + 17);
  // Without a shortcut the shortcut column goes.
  StyledItem* plain = f.Add("Open");
  EXPECT_EQ(CalcWidth(f.ViewerOf(plain), f.measurer), 17 + 6 + 4 * 6 + 17);
}

TEST(DkItemViewerTest, ToolbarSizesTable) {
  ViewFixture f(true);
  auto images = Images16();
  StyledItem* button = f.Add("Open");
  button->SetImages(images.get());
  button->SetImageIndex(0);
  int h = 0;
  EXPECT_EQ(CalcWidth(f.ViewerOf(button), f.measurer, &h), 23);  // caption not shown beside an image
  EXPECT_EQ(h, 22);

  StyledItem* above = f.Add("Open");
  above->SetImages(images.get());
  above->SetImageIndex(0);
  above->SetOptions(DkOption(dkoImageAboveCaption));
  // The caption sets the width here, as 24 is more than the 16 of the image. The height stacks
  // both: 6 + 13 + 16 = 35.
  EXPECT_EQ(CalcWidth(f.ViewerOf(above), f.measurer, &h), 6 + 24 + 6);
  EXPECT_EQ(h, 6 + 13 + 16);

  StyledItem* text = f.Add("Text");
  EXPECT_EQ(CalcWidth(f.ViewerOf(text), f.measurer, &h), 6 + 24 + 6);
  EXPECT_EQ(h, 19);

  StyledItem* dropdown = f.Add("Go");
  dropdown->AddStyle(dksSubmenu);
  dropdown->SetOptions(DkOption(dkoDropdownArrow));
  // "Go" is 12 wide, the padding adds 6 on each side and the plain arrow 8, which gives 32. The
  // split button below needs 11 for its arrow part and gives 35.
  EXPECT_EQ(CalcWidth(f.ViewerOf(dropdown), f.measurer), 6 + 12 + 6 + 8);
  StyledItem* split = f.Add("Go");
  split->AddStyle(dksSubmenu | dksSplit);
  EXPECT_EQ(CalcWidth(f.ViewerOf(split), f.measurer), 6 + 12 + 6 + 11);
  // Turning the view also turns viewers that exist already. The dropdown goes from 32 wide to 19
  // wide and 32 high.
  f.view->SetOrientation(dkvoVertical);
  EXPECT_EQ(CalcWidth(f.ViewerOf(dropdown), f.measurer, &h), 6 + 13) << "rotated: text height across";
  EXPECT_EQ(h, 6 + 12 + 6 + 8);
}

TEST(DkItemViewerTest, SeparatorsAre2By9InMenusAnd6By6InToolbars) {
  ViewFixture menu(false);
  int h = 0;
  EXPECT_EQ(CalcWidth(menu.ViewerOf(menu.AddSeparator()), menu.measurer, &h), 2);
  EXPECT_EQ(h, 9);
  ViewFixture bar(true);
  EXPECT_EQ(CalcWidth(bar.ViewerOf(bar.AddSeparator()), bar.measurer, &h), 6);
  EXPECT_EQ(h, 6);
}

TEST(DkItemViewerTest, ShownRulesAndImageListUpTheChain) {
  ViewFixture f(true);
  auto images = Images16();
  StyledItem* item = f.Add("Save");
  TDkItemViewer* v = f.ViewerOf(item);
  EXPECT_FALSE(v->ImageShown());
  EXPECT_TRUE(v->CaptionShown());
  item->SetImageIndex(0);
  // The image index alone decides this. There is no image list yet, as the ImageList check further
  // down shows.
  EXPECT_TRUE(v->ImageShown());
  EXPECT_FALSE(v->CaptionShown());
  item->SetDisplayMode(dkdmImageAndText);
  EXPECT_TRUE(v->CaptionShown());
  item->SetDisplayMode(dkdmTextOnlyInMenus);
  EXPECT_TRUE(v->ImageShown()) << "toolbar style shows the image";
  EXPECT_EQ(v->ImageList(), nullptr);
  // The item has no list of its own, so the search goes up to its parent and takes the submenu
  // images found there.
  f.root->SetSubMenuImages(images.get());
  EXPECT_EQ(v->ImageList(), images.get());
  EXPECT_FALSE(v->IsRotated());
  f.view->SetOrientation(dkvoVertical);
  EXPECT_TRUE(v->IsRotated());
  // The list is declared after the fixture and so dies first; the root lets go of it before that.
  f.root->SetSubMenuImages(nullptr);

  ViewFixture menu(false);
  StyledItem* row = menu.Add("Save");
  row->SetImageIndex(0);
  row->SetDisplayMode(dkdmTextOnlyInMenus);
  EXPECT_FALSE(menu.ViewerOf(row)->ImageShown());
}

TEST(DkItemViewerTest, OnSelectHearsEnteringAndLeaving) {
  ViewFixture f(true);
  StyledItem* a = f.Add("A");
  StyledItem* b = f.Add("B");
  std::vector<std::string> log;
  auto record = [&](TDkCustomItem* sender, TDkItemViewer*, bool selecting) {
    log.push_back(sender->Caption() + (selecting ? "+" : "-"));
  };
  a->OnSelect = record;
  b->OnSelect = record;
  // Each change of selection tells the old item before the new one: A+ here, then A- and B+, and
  // B- when the selection is cleared.
  f.view->Select(f.ViewerOf(a));
  f.view->Select(f.ViewerOf(b));
  f.view->Select(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-", "B+", "B-"}));
}

namespace {

// Paints the view into a white image the size of the view.
QImage PaintView(ViewFixture& f) {
  // Positions must be settled before the size is read, because the bitmap is created from it. The
  // viewers' Bounds that tests read after painting come from the same layout.
  f.view->ValidatePositions();
  const TSize size = f.view->Size();
  TBitmap b(size.cx, size.cy);
  b.Canvas().SetTextMeasurer(&f.measurer);
  // The ground is the button face colour, so the pixel checks can treat any other colour as
  // something drawn.
  b.Canvas().Brush.Color = clBtnFace;
  b.Canvas().FillRect(Rect(0, 0, size.cx, size.cy));
  f.view->DrawSubitems(b.Canvas());
  return b.Image().convertToFormat(QImage::Format_RGB32);
}

// System colours are resolved to real values first. The channels are taken out one by one because
// TColor keeps red in the lowest byte and QRgb keeps blue there.
QRgb Rgb(TColor c) {
  const TColor v = ColorToRGB(c);
  return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

}  // namespace

TEST(DkItemViewerTest, DisabledCaptionIsDrawnTwiceHighlightBelowRightThenShadow) {
  ViewFixture enabled(true), disabled(true);
  enabled.Add("HIM");
  disabled.Add("HIM")->SetEnabled(false);
  const QImage ref = PaintView(enabled);
  const QImage img = PaintView(disabled);
  ASSERT_EQ(ref.size(), img.size());
  const QRgb face = Rgb(clBtnFace);
  int glyphPixels = 0;
  for (int y = 0; y < ref.height(); ++y)
    for (int x = 0; x < ref.width(); ++x) {
      // The enabled drawing serves as the map of the glyphs. Ink at (10,5) must be shadow at
      // (10,5) in the disabled drawing and highlight at (11,6), unless (11,6) is ink too: the
      // shadow is drawn second and covers the highlight.
      const bool ink = ref.pixel(x, y) != face;
      const bool inkAboveLeft = x > 0 && y > 0 && ref.pixel(x - 1, y - 1) != face;
      if (ink) {
        ++glyphPixels;
        EXPECT_EQ(img.pixel(x, y), Rgb(clBtnShadow)) << x << "," << y;
      } else if (inkAboveLeft) {
        EXPECT_EQ(img.pixel(x, y), Rgb(clBtnHighlight)) << x << "," << y;
      } else {
        EXPECT_EQ(img.pixel(x, y), face) << x << "," << y;
      }
    }
  // Without any glyph pixels the loop would compare plain ground with plain ground and pass.
  EXPECT_GT(glyphPixels, 10);
}

TEST(DkItemViewerTest, CheckedButtonIsDitheredInsideASunkenEdge) {
  ViewFixture f(true);
  StyledItem* item = f.Add("Bold");
  item->SetChecked(true);
  const QImage img = PaintView(f);
  const TRect b = f.ViewerOf(item)->Bounds;
  // Sunken outer edge: shadow at the top-left, highlight at the bottom-right.
  EXPECT_EQ(img.pixel(b.Left, b.Top), Rgb(clBtnShadow));
  // Right and Bottom lie one past the last pixel, hence the - 1.
  EXPECT_EQ(img.pixel(b.Right - 1, b.Bottom - 1), Rgb(clBtnHighlight));
  // The dither: neighbours differ, diagonal neighbours match (away from the caption).
  const int x = b.Left + 2, y = b.Top + 2;
  // Three comparisons are enough for a checkerboard: right and below differ, diagonal is equal.
  // The loop after them pins down the two colours.
  EXPECT_NE(img.pixel(x, y), img.pixel(x + 1, y));
  EXPECT_NE(img.pixel(x, y), img.pixel(x, y + 1));
  EXPECT_EQ(img.pixel(x, y), img.pixel(x + 1, y + 1));
  for (QRgb c : {img.pixel(x, y), img.pixel(x + 1, y)})
    EXPECT_TRUE(c == Rgb(clBtnFace) || c == Rgb(clBtnHighlight));

  // Selected and not checked: a raised inner edge, the colours the other way round.
  ViewFixture g(true);
  StyledItem* hot = g.Add("Bold");
  g.view->ValidatePositions();
  g.view->Select(g.ViewerOf(hot));
  const QImage raised = PaintView(g);
  const TRect r = g.ViewerOf(hot)->Bounds;
  EXPECT_EQ(raised.pixel(r.Left, r.Top), Rgb(clBtnHighlight));
  EXPECT_EQ(raised.pixel(r.Right - 1, r.Bottom - 1), Rgb(clBtnShadow));
  // The same spot as in the dither check, now plain: being selected changes the edge and leaves
  // the ground alone.
  EXPECT_EQ(raised.pixel(r.Left + 2, r.Top + 2), Rgb(clBtnFace));
}

TEST(DkItemViewerTest, DropdownArrowTriangleIsCentredInItsBand) {
  ViewFixture f(true);
  StyledItem* item = f.Add("Go");
  item->AddStyle(dksSubmenu);
  item->SetOptions(DkOption(dkoDropdownArrow));
  const QImage img = PaintView(f);
  const TRect b = f.ViewerOf(item)->Bounds;
  const int cx = b.Right - 7;  // centre of (Right - 11, Right - 3)
  const int cy = (b.Top + b.Bottom) / 2;
  const QRgb ink = Rgb(clBtnText);
  // The arrow covers two rows. The upper one, at cy - 1, reaches at least one and at most two
  // pixels to either side of the centre; the lower one, at cy, has the tip. Two rows above and
  // below the centre must be free.
  EXPECT_EQ(img.pixel(cx, cy), ink);
  EXPECT_EQ(img.pixel(cx, cy - 1), ink);
  EXPECT_EQ(img.pixel(cx - 1, cy - 1), img.pixel(cx + 1, cy - 1));
  EXPECT_EQ(img.pixel(cx - 1, cy - 1), ink);
  EXPECT_NE(img.pixel(cx - 3, cy - 1), ink);
  EXPECT_NE(img.pixel(cx + 3, cy - 1), ink);
  EXPECT_NE(img.pixel(cx, cy + 2), ink);
  EXPECT_NE(img.pixel(cx, cy - 2), ink);
}

TEST(DkItemViewerTest, MenuRowCheckMarkAndSubmenuArrow) {
  ViewFixture f(false);
  StyledItem* item = f.Add("Grid");
  item->SetChecked(true);
  StyledItem* sub = f.Add("More");
  sub->AddStyle(dksSubmenu);
  const QImage img = PaintView(f);
  const TRect b = f.ViewerOf(item)->Bounds;
  // The check column (row height wide) is sunken and holds the mark in button-text colour.
  EXPECT_EQ(img.pixel(b.Left, b.Top), Rgb(clBtnShadow));
  // Counts inside the column without its edge. For a row 17 high, x and y each run over offsets 1
  // to 15, so the sunken frame is never counted as part of the mark.
  int inked = 0;
  for (int y = b.Top + 1; y < b.Bottom - 1; ++y)
    for (int x = b.Left + 1; x < b.Left + b.Height() - 1; ++x) inked += img.pixel(x, y) == Rgb(clBtnText);
  EXPECT_GE(inked, 7);
  // The submenu arrow at the right edge in the menu text colour.
  const TRect s = f.ViewerOf(sub)->Bounds;
  // The arrow sits in a square of this size at the right edge, centred in height. If it were 13 in
  // a row 17 high, ax would be Right - 9 and ay Top + 8. In that middle row the arrow is four
  // pixels long, from ax to ax + 3.
  const int check = GetSystemMetrics(SM_CXMENUCHECK);
  const int ax = s.Right - check + (check - 4) / 2;
  const int ay = s.Top + (s.Height() - check) / 2 + check / 2;
  EXPECT_EQ(img.pixel(ax, ay), Rgb(clMenuText));
  EXPECT_EQ(img.pixel(ax + 3, ay), Rgb(clMenuText));
  EXPECT_NE(img.pixel(ax + 4, ay), Rgb(clMenuText));
}
