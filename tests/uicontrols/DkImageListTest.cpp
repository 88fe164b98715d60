// Image lists with checked, disabled and hot companions, built from a strip, streamed.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "Bitmap.h"
#include "Canvas.h"
#include "DkImageList.h"
#include "Exceptions.h"
#include "Reader.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

// Four 16 x 16 cells on magenta with an 8 x 8 square at (4, 4) in red, green, blue, black.
QImage Strip() {
  // The format has no alpha channel, so any transparency found later must come from the mask
  // colour.
  QImage strip(64, 16, QImage::Format_RGB32);
  strip.fill(qRgb(255, 0, 255));
  const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)};
  // Square i covers x from 16 * i + 4 to 16 * i + 11. Pixel (5, 5) of a cell is thus always inside
  // the square and (0, 0) always background.
  for (int i = 0; i < 4; ++i)
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) strip.setPixel(16 * i + x, y, colours[i]);
  return strip;
}

std::unique_ptr<TBitmap> StripBitmap() {
  auto b = std::make_unique<TBitmap>();
  b->SetImage(Strip());
  return b;
}

}  // namespace

TEST(DkImageListTest, StateChoiceTable) {
  TDkImageList main, checked, disabled, hot;
  main.SetCheckedImages(&checked);
  main.SetDisabledImages(&disabled);
  main.SetHotImages(&hot);
  // The rows fix the precedence: disabled beats checked, checked beats selected, and the list
  // itself is used when none applies. With a disabled companion drawEnabled stays true, as those
  // images need no greying.
  struct Case {
    bool enabled, selected, checkedState;
    const TCustomImageList* list;
    bool drawEnabled;
  } cases[] = {
      {true, false, false, &main, true},      {false, false, false, &disabled, true},
      {false, true, true, &disabled, true},   {true, false, true, &checked, true},
      {true, true, true, &checked, true},     {true, true, false, &hot, true},
  };
  for (const Case& c : cases) {
    // Starts with the opposite of the expected value, so the check fails if StateList does not
    // write it. The plain list below does the same with true.
    bool drawEnabled = false;
    const TCustomImageList& list = main.StateList(c.enabled, c.selected, c.checkedState, drawEnabled);
    EXPECT_EQ(&list, c.list) << c.enabled << c.selected << c.checkedState;
    EXPECT_EQ(drawEnabled, c.drawEnabled);
  }
  // Without companions a disabled item draws greyed from the list itself.
  TDkImageList plain;
  bool drawEnabled = true;
  // Selected and checked are set too, but without companions neither leads away from the list.
  EXPECT_EQ(&plain.StateList(false, true, true, drawEnabled), &plain);
  EXPECT_FALSE(drawEnabled);
}

TEST(DkImageListTest, ListLinkedToItselfCountsAsNoneAndChangesCascade) {
  TDkImageList list;
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  list.SetCheckedImages(&list);
  EXPECT_EQ(list.CheckedImages(), nullptr);
  EXPECT_EQ(changes, 0);

  TDkImageList hot;
  list.SetHotImages(&hot);
  EXPECT_EQ(changes, 1);
  list.SetHotImages(&hot);  // the same list: nothing
  EXPECT_EQ(changes, 1);
  hot.AddMasked(Strip(), clFuchsia);  // a change of the companion is a change of the list
  // At least one more notification is required; how many the companion sends for one added strip
  // is left open.
  EXPECT_GE(changes, 2);
}

TEST(DkImageListTest, DestroyingTheHotListLeavesNoneAndChanges) {
  TDkImageList list;
  list.AddMasked(Strip(), clFuchsia);
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  {
    TDkImageList hot;
    list.SetHotImages(&hot);
    // Linking counted as a change already, so the counter restarts and the 1 below belongs to the
    // destruction of hot alone.
    changes = 0;
  }
  EXPECT_EQ(list.HotImages(), nullptr);
  EXPECT_EQ(changes, 1);
  bool drawEnabled = false;
  // A selected item would have used the hot list; with that gone the choice falls back to the list
  // itself, not to a dangling pointer.
  EXPECT_EQ(&list.StateList(true, true, false, drawEnabled), &list);
}

TEST(DkImageListTest, StripGivesFourImagesWithMagentaTransparent) {
  TDkImageList list;
  // The bitmap is a temporary that is gone after this statement. The list can still rebuild from
  // it when the mask colour changes, so it has to hold the strip itself.
  list.SetImagesBitmap(*StripBitmap());
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0);
  EXPECT_EQ(list.Image(2).pixel(5, 5), qRgb(0, 0, 255));
  // Another mask colour rebuilds: magenta is then opaque.
  list.SetImagesBitmapMaskColor(clBlack);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Image(0).pixel(0, 0), qRgb(255, 0, 255));
  // Image 3 holds the black square, which is now what the mask colour cuts out.
  EXPECT_EQ(qAlpha(list.Image(3).pixel(5, 5)), 0);
  // An empty strip leaves the images as they are.
  list.SetImagesBitmap(TBitmap());
  EXPECT_EQ(list.Count(), 4);
}

TEST(DkImageListTest, DrawStateDrawsDisabledListInFullColour) {
  TDkImageList list, disabled;
  list.SetImagesBitmap(*StripBitmap());
  // The same strip as in the main list, so only the greying can make the two drawings differ.
  disabled.AddMasked(Strip(), clFuchsia);
  list.SetDisabledImages(&disabled);
  TBitmap target(16, 16);
  list.DrawState(target.Canvas(), 0, 0, 0, false, false, true);
  // The top byte is alpha, which is not under test, so only the colour bits are compared.
  EXPECT_EQ(target.Image().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);  // red, not greyed
  list.SetDisabledImages(nullptr);
  list.DrawState(target.Canvas(), 0, 0, 0, false, false, true);
  EXPECT_EQ(target.Image().pixel(5, 5) & 0xFFFFFF, GreyedColor(qRgb(255, 0, 0)) & 0xFFFFFF);
}

namespace {

// The class must be registered so that the reader can create the lists from the stream. The caller
// owns the returned root, and the lists found in it live only as long as that root.
std::unique_ptr<TComponent> RoundTrip(TComponent& form) {
  RegisterClass(TDkImageList::StaticClassInfo());
  TMemoryStream s;
  TWriter writer(s);
  writer.WriteRootComponent(form);
  // Writing leaves the position at the end, so reading has to start over from 0.
  s.SetPosition(0);
  auto back = std::make_unique<TComponent>();
  TReader reader(s);
  reader.ReadRootComponent(*back);
  return back;
}

}  // namespace

TEST(DkImageListTest, StreamRoundTripsWithAndWithoutStripGiveTheSameImages) {
  for (bool withStrip : {false, true}) {
    TComponent form;
    auto* list = new TDkImageList(&form);
    list->SetName("button_imglist");
    auto* checked = new TDkImageList(&form);
    checked->SetName("checked_imglist");
    if (withStrip)
      list->SetImagesBitmap(*StripBitmap());
    else
      list->AddMasked(Strip(), clFuchsia);
    list->SetCheckedImages(checked);
    auto back = RoundTrip(form);
    auto* copy = dynamic_cast<TDkImageList*>(back->FindComponent("button_imglist"));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Count(), 4) << withStrip;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->Image(i), list->Image(i)) << withStrip << i;
    // The strip bitmap comes back only if the list was built from one; a list filled with
    // AddMasked streams its images without it.
    EXPECT_EQ(copy->ImagesBitmap().Empty(), !withStrip);
    // The link must lead to the copy inside the new root, not to the list it was written from.
    EXPECT_EQ(copy->CheckedImages(), back->FindComponent("checked_imglist"));
  }
}

TEST(DkImageListTest, ACorruptStripInAStreamIsRefused) {
  RegisterClass(TDkImageList::StaticClassInfo());
  TComponent form;
  auto* list = new TDkImageList(&form);
  list->SetName("button_imglist");
  list->SetImagesBitmap(*StripBitmap());
  TMemoryStream s;
  TWriter writer(s);
  writer.WriteRootComponent(form);
  std::string bytes = s.Bytes();
  const std::size_t png = bytes.find("\x89PNG");
  ASSERT_NE(png, std::string::npos);
  // A PNG starts with an 8-byte signature, then the length and the type of the first chunk at 4
  // bytes each, so the width starts at 8 + 4 + 4 = 16. Overwritten with 0x55 it reads as
  // 1431655765 pixels. The loop runs on over the checksum of the header, which ends at 33.
  for (std::size_t i = png + 16; i < png + 40 && i < bytes.size(); ++i) bytes[i] = '\x55';  // the header's sizes
  TMemoryStream bad;
  bad.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  bad.SetPosition(0);
  TComponent back;
  TReader reader(bad);
  EXPECT_THROW(reader.ReadRootComponent(back), EReadError);
  EXPECT_EQ(back.FindComponent("button_imglist"), nullptr) << "a failed read frees what it made";
}
