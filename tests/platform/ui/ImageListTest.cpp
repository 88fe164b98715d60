// Image lists: cutting a masked strip, enabled and greyed drawing, change links, streams.
#include <gtest/gtest.h>

#include <QImage>

#include "Bitmap.h"
#include "Canvas.h"
#include "Exceptions.h"
#include "ImageList.h"
#include "Reader.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

// A 64 x 16 strip of four 16 x 16 cells on magenta, each with an 8 x 8 square at (4, 4)
// in red, green, blue and black, and a white pixel at (15, 15).
QImage Strip() {
  QImage strip(64, 16, QImage::Format_RGB32);
  strip.fill(qRgb(255, 0, 255));
  const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) strip.setPixel(16 * i + x, y, colours[i]);
    strip.setPixel(16 * i + 15, 15, qRgb(255, 255, 255));
  }
  return strip;
}

}  // namespace

TEST(ImageListTest, MagentaMaskedStripGivesFourImages) {
  TCustomImageList list;
  EXPECT_EQ(list.AddMasked(Strip(), clFuchsia), 0);
  ASSERT_EQ(list.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const QImage& image = list.Image(i);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(3, 8)), 0);
    EXPECT_EQ(image.pixel(15, 15), qRgba(255, 255, 255, 255));
  }
  EXPECT_EQ(list.Image(0).pixel(4, 4), qRgba(255, 0, 0, 255));
  EXPECT_EQ(list.Image(3).pixel(11, 11), qRgba(0, 0, 0, 255));
  EXPECT_EQ(list.AddMasked(Strip().copy(0, 0, 40, 16), clFuchsia), 4);  // two whole cells
  EXPECT_EQ(list.Count(), 6);
  EXPECT_THROW(list.Image(6), EListError);
  EXPECT_THROW(list.Add(QImage(15, 16, QImage::Format_RGB32)), EInvalidOperation);
  EXPECT_THROW(list.Add(QImage(16, 15, QImage::Format_RGB32)), EInvalidOperation);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ImageListTest, EnabledAndGreyedDrawing) {
  TCustomImageList list;
  list.AddMasked(Strip(), clFuchsia);
  TBitmap bmp(40, 20);
  TCanvas& c = bmp.Canvas();
  c.Brush.Color = clSilver;
  c.FillRect({0, 0, 40, 20});
  list.Draw(c, 2, 2, 0, true);    // red, enabled
  list.Draw(c, 20, 2, 3, false);  // black, greyed
  list.Draw(c, 20, 2, 9, true);   // out of range: nothing

  struct Probe {
    int x, y;
    TColor expected;
  } probes[] = {
      {2, 2, clSilver},                  // transparent corner keeps the background
      {6, 6, clRed},                     // the square's first pixel
      {13, 13, clRed},                   // its last
      {14, 14, clSilver},                // just beside it
      {17, 17, clWhite},                 // the white pixel
      {24, 6, RGB(128, 128, 128)},       // black greyed: 128 + 0 / 2
      {31, 13, RGB(128, 128, 128)},
      {35, 17, clWhite},                 // white stays white
      {22, 4, clSilver},
  };
  for (const Probe& p : probes) EXPECT_EQ(c.Pixels(p.x, p.y), p.expected) << p.x << "," << p.y;

  EXPECT_EQ(GreyedColor(qRgb(255, 0, 0)), qRgb(166, 166, 166));  // (77 * 255) >> 8 = 76
  EXPECT_EQ(GreyedColor(qRgb(0, 255, 0)), qRgb(202, 202, 202));  // (150 * 255) >> 8 = 149
  EXPECT_EQ(GreyedColor(qRgb(0, 0, 255)), qRgb(142, 142, 142));  // (29 * 255) >> 8 = 28
  list.Draw(c, 2, 2, 0, false);
  EXPECT_EQ(c.Pixels(6, 6), RGB(166, 166, 166));
}

TEST(ImageListTest, ChangeLinksAreToldAndDetach) {
  int told = 0;
  auto* link = new TChangeLink;
  link->OnChange = [&] { ++told; };
  {
    TCustomImageList list;
    list.RegisterChanges(link);
    EXPECT_EQ(link->Sender(), &list);
    list.AddMasked(Strip(), clFuchsia);
    list.Clear();
    list.SetWidth(24);
    list.SetWidth(24);  // unchanged: not told
    EXPECT_EQ(told, 3);
    EXPECT_THROW(list.SetHeight(0), EInvalidOperation);

    TChangeLink other;
    list.RegisterChanges(&other);
  }  // the list goes first: the link forgets it
  EXPECT_EQ(link->Sender(), nullptr);
  delete link;

  TCustomImageList list;
  {
    TChangeLink shortLived;
    list.RegisterChanges(&shortLived);
  }  // the link goes first: it unregisters
  list.AddMasked(Strip(), clFuchsia);
}

TEST(ImageListTest, SurvivesAStreamRoundTrip) {
  RegisterClass(TCustomImageList::StaticClassInfo());
  TComponent form;
  auto* list = new TCustomImageList(&form);
  list->SetName("button_imglist");
  list->SetSize(8, 16);
  list->AddMasked(Strip(), clFuchsia);  // eight 8-pixel images
  TMemoryStream s;
  TWriter writer(s);
  writer.WriteRootComponent(form);

  s.SetPosition(0);
  TComponent back;
  TReader reader(s);
  reader.ReadRootComponent(back);
  auto* copy = dynamic_cast<TCustomImageList*>(back.FindComponent("button_imglist"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Width(), 8);
  EXPECT_EQ(copy->Height(), 16);
  ASSERT_EQ(copy->Count(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(copy->Image(i), list->Image(i)) << i;
}

TEST(ImageListTest, BadImageDataLeavesTheListAsItWas) {
  TCustomImageList list;
  list.AddMasked(Strip(), clFuchsia);
  TMemoryStream good;
  list.WriteData(good);
  const std::string bytes = good.Bytes();

  auto variant = [&](std::size_t at, char value, std::size_t keep) {
    std::string b = bytes.substr(0, keep);
    if (at < b.size()) b[at] = value;
    return b;
  };
  const std::string cases[] = {
      variant(0, 'X', bytes.size()),       // signature
      variant(4, 2, bytes.size()),         // version
      variant(5, 0, bytes.size()),         // width 0 (16 -> 0)
      variant(11, 1, bytes.size()),        // height beyond 4096
      variant(13, 5, bytes.size()),        // five images announced, four present
      variant(99, 0, bytes.size() - 1),    // truncated
      variant(99, 0, 10),                  // header cut
  };
  for (const std::string& b : cases) {
    TMemoryStream s;
    s.WriteBuffer(b.data(), static_cast<std::int64_t>(b.size()));
    s.SetPosition(0);
    EXPECT_THROW(list.ReadData(s), EReadError);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Width(), 16);
  }
}
