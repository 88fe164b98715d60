// Items watching their image lists: size changes resize, other changes repaint, a freed list
// is dropped.
#include <gtest/gtest.h>

#include "DkItems.h"
#include "ImageList.h"
#include "ItemTestSupport.h"

using itemtest::Recorder;

namespace {

// The recorder outlives the root, which tells it of its children going.
struct Tree {
  Tree() {
    item.SetName("item");
    root.Add(&item);
    recorder.Watch(root);
  }
  ~Tree() {
    root.UnregisterNotification(recorder.proc);
    root.Remove(&item);
  }
  Recorder recorder;
  TDkRootItem root;
  TDkItem item;
};

}  // namespace

TEST(ItemImages, SettingAListResizesOnlyForAnotherImageSize) {
  TCustomImageList small16, other16, large24;
  large24.SetSize(24, 24);
  Tree t;
  t.item.SetImages(&small16);  // none before: resize
  EXPECT_EQ(t.recorder.Take(), (std::vector<std::string>{"InvalidateAndResize item"}));
  t.item.SetImages(&other16);  // same size: repaint only
  EXPECT_EQ(t.recorder.Take(), (std::vector<std::string>{"Invalidate item"}));
  t.item.SetImages(&large24);
  EXPECT_EQ(t.recorder.Take(), (std::vector<std::string>{"InvalidateAndResize item"}));
  t.item.SetImages(&large24);
  EXPECT_TRUE(t.recorder.Take().empty());
  t.item.SetImages(nullptr);
  EXPECT_EQ(t.recorder.Take(), (std::vector<std::string>{"InvalidateAndResize item"}));
}

TEST(ItemImages, ChangesOfTheWatchedListReachTheItem) {
  TCustomImageList list;
  Tree t;
  t.item.SetImages(&list);
  t.recorder.Take();
  QImage strip(32, 16, QImage::Format_ARGB32);
  strip.fill(Qt::red);
  list.Add(strip);  // same size: repaint
  EXPECT_EQ(t.recorder.Take(), (std::vector<std::string>{"Invalidate item"}));
  list.SetSize(20, 20);  // the size changed since the last notice: resize
  EXPECT_EQ(t.recorder.Take(), (std::vector<std::string>{"InvalidateAndResize item"}));
  // an old list no longer reaches the item
  TCustomImageList other;
  t.item.SetImages(&other);
  t.recorder.Take();
  list.SetSize(30, 30);
  EXPECT_TRUE(t.recorder.Take().empty());
}

TEST(ItemImages, SubmenuImagesAndFreedLists) {
  Tree t;
  Recorder own;
  own.Watch(t.item);
  auto* list = new TCustomImageList;
  t.item.SetImages(list);
  t.item.SetSubMenuImages(list);  // one list in both roles
  EXPECT_EQ(own.Take(), (std::vector<std::string>{"SubMenuImagesChanged"}));
  list->SetSize(8, 8);
  EXPECT_EQ(own.Take(), (std::vector<std::string>{"SubMenuImagesChanged"}));
  t.item.SetImages(nullptr);  // still watched as submenu images
  list->SetSize(9, 9);
  EXPECT_EQ(own.Take(), (std::vector<std::string>{"SubMenuImagesChanged"}));
  t.item.SetImages(list);
  delete list;
  EXPECT_EQ(t.item.Images(), nullptr);
  EXPECT_EQ(t.item.SubMenuImages(), nullptr);
  t.item.UnregisterNotification(own.proc);
}
