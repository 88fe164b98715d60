// A popup window around a menu view: its size follows the view plus the frame, it paints the
// frame and the items inside it, and it ignores close requests.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QImage>
#include <QToolTip>

#include "DkAnimation.h"
#include "DkAnimationSteps.h"
#include "DkItemViewer.h"
#include "DkItems.h"
#include "DkPopupPlacement.h"
#include "DkPopupWindow.h"
#include "SystemSettings.h"
#include "TextMeasurer.h"
#include "UiTestEnvironment.h"

namespace {

// Builds real popup windows over a small item tree and checks their size, painting, animation,
// hints and reaction to close requests. PopupFixture lays its items out with a fixed text
// measurer, so sizes do not depend on installed fonts. The animation tests switch the shared
// system settings through AnimationOn, which puts them back at the end. The last test opens a
// popup from a toolbar view instead, through an item that names that view as its source.
QRgb WindowRgb(TColor c) {
  const TColor v = ColorToRGB(c);
  return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

struct PopupFixture {
  PopupFixture() {
    for (const char* caption : {"&Open", "&Save", "E&xit"}) {
      auto* item = new TDkItem(&root);
      item->SetCaption(caption);
      root.Add(item);
    }
    // The view exists once the window is built, so the measurer is installed afterwards and the
    // layout is then brought up to date, before a test reads any size.
    window = std::make_unique<TDkPopupWindow>(nullptr, &root, false);
    window->View()->SetTextMeasurer(&measurer);
    window->View()->ValidatePositions();
  }
  // The window goes first, while the root item and the measurer that its view uses are still
  // alive.
  ~PopupFixture() { window.reset(); }
  TFixedTextMeasurer measurer{6, 13, 10};
  TDkRootItem root;
  std::unique_ptr<TDkPopupWindow> window;
};

}  // namespace

TEST(DkPopupWindowTest, SizeIsTheViewPlusTheFrame) {
  PopupFixture f;
  const TSize view = f.window->View()->Size();
  ASSERT_GT(view.cx, 0);
  // The 6 is the three-pixel frame counted on both sides.
  EXPECT_EQ(f.window->width(), view.cx + 6);
  EXPECT_EQ(f.window->height(), view.cy + 6);
  EXPECT_EQ(f.window->Client()->geometry(), QRect(3, 3, view.cx, view.cy));
  EXPECT_TRUE(f.window->windowFlags() & Qt::Tool);
  EXPECT_TRUE(f.window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(f.window->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST(DkPopupWindowTest, PaintsTheFrameAroundTheItems) {
  PopupFixture f;
  const QImage img = f.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  EXPECT_EQ(img.pixel(0, h / 2), WindowRgb(cl3DLight));
  EXPECT_EQ(img.pixel(w - 1, h / 2), WindowRgb(cl3DDkShadow));
  EXPECT_EQ(img.pixel(2, h / 2), WindowRgb(clBtnFace));
  // Inside the frame: the menu background with the captions' ink somewhere on it.
  int ink = 0;
  for (int y = 3; y < h - 3; ++y)
    for (int x = 3; x < w - 3; ++x)
      if (img.pixel(x, y) == WindowRgb(clMenuText)) ++ink;
  EXPECT_GT(ink, 20);
  // Saves an enlarged copy for viewing when the environment variable is set; the result of the
  // test does not depend on it.
  if (const char* dir = std::getenv("SARNIX_RENDER_DIR")) img.scaled(w * 3, h * 3).save(QString(dir) + "/popup.png");
}

TEST(DkPopupWindowTest, CloseRequestsAreIgnored) {
  PopupFixture f;
  f.window->show();
  // QWidget::close() returns false when the close event is ignored. hide() still works and is how
  // the tests take the window down.
  EXPECT_FALSE(f.window->close());
  EXPECT_TRUE(f.window->isVisible());
  f.window->hide();
}

namespace {

// The desktop's menu animation switched on for one test.
struct AnimationOn {
  explicit AnimationOn(bool fade) {
    SystemSettings().MenuAnimation = true;
    SystemSettings().MenuFade = fade;
  }
  ~AnimationOn() {
    // A running animation is ended first, before the hook and the settings it was started under
    // are reset.
    TDkAnimation::End();
    TDkAnimation::SetThreadStartHook({});
    ResetSystemSettings();
  }
};

}  // namespace

TEST(DkPopupWindowTest, SlidingPopupShowsItsSnapshotUntilASecondPopupCompletesIt) {
  // Declared before the fixtures and so destroyed after them: both windows are gone when the
  // settings are reset.
  AnimationOn on(false);
  PopupFixture first;
  first.window->SetAnimationDirections(kDkAnimDownward);
  first.window->ShowPopup();
  EXPECT_TRUE(first.window->isVisible());
  EXPECT_TRUE(first.window->Animating());
  EXPECT_FALSE(first.window->Client()->isVisible()) << "only the snapshot shows";
  EXPECT_FALSE(first.window->mask().isEmpty()) << "nothing of it shown yet";
  // In Qt an empty mask means no mask, which would show the whole window. Showing nothing
  // therefore takes a non-empty region that lies outside the window.
  EXPECT_FALSE(first.window->mask().intersects(first.window->rect()));

  // Half way the lower half of the menu has slid in from the top.
  first.window->AnimationStep(128);
  const int w = first.window->width(), h = first.window->height();
  // The offset is negative while the menu slides down. With h = 60 and an offset of -30, for
  // example, rows 0..29 would be visible and the snapshot's last row, 59, would appear at y = 29.
  const TPoint offset = SlideOffset({w, h}, 128, kDkAnimDownward);
  ASSERT_LT(offset.Y, 0);
  EXPECT_EQ(first.window->mask().boundingRect(), QRect(0, 0, w, offset.Y + h));
  const QImage half = first.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (const char* dir = std::getenv("SARNIX_RENDER_DIR")) half.scaled(w * 3, h * 3).save(QString(dir) + "/slide.png");
  EXPECT_EQ(half.pixel(w / 2, offset.Y + h - 1), WindowRgb(cl3DDkShadow)) << "the frame's bottom line, moved up";
  EXPECT_EQ(half.pixel(w / 2, offset.Y + h - 2), WindowRgb(clBtnShadow));

  PopupFixture second;
  second.window->SetAnimationDirections(kDkAnimRightward);
  // Starting a second animation finishes the first: its mask is removed and its real client
  // replaces the snapshot.
  second.window->ShowPopup();
  EXPECT_FALSE(first.window->Animating()) << "the first completes at once";
  EXPECT_TRUE(first.window->Client()->isVisible());
  EXPECT_TRUE(first.window->mask().isEmpty());
  EXPECT_TRUE(second.window->Animating());
  second.window->hide();  // hiding ends it as well
  EXPECT_FALSE(second.window->Animating());
  first.window->hide();
}

TEST(DkPopupWindowTest, PopupShowsAtOnceWithoutAnimationOrWhenTheWorkerCannotStart) {
  {
    // This block comes before AnimationOn is created, so it runs with the settings as they stand
    // by default.
    PopupFixture f;  // menu animation off
    f.window->SetAnimationDirections(kDkAnimDownward);
    f.window->ShowPopup();
    EXPECT_FALSE(f.window->Animating());
    EXPECT_TRUE(f.window->Client()->isVisible());
    f.window->hide();
  }
  AnimationOn on(true);
  // The hook reports that the worker could not start. ShowPopup must then leave the window
  // complete, and since fading was chosen, the opacity is checked too.
  TDkAnimation::SetThreadStartHook([] { return false; });
  PopupFixture f;
  f.window->ShowPopup();
  EXPECT_TRUE(f.window->isVisible());
  EXPECT_FALSE(f.window->Animating());
  EXPECT_TRUE(f.window->Client()->isVisible());
  EXPECT_DOUBLE_EQ(f.window->windowOpacity(), 1.0);
  f.window->hide();
}

TEST(DkPopupWindowTest, HintIsTheSelectedItemsHint) {
  PopupFixture f;
  // The part before the bar is the text expected in the tool tip.
  f.root.ItemAt(1)->SetHint("Save|Saves the sample");
  f.window->show();
  TDkPopupView* view = f.window->View();
  QWidget* client = f.window->Client();
  QHelpEvent none(QEvent::ToolTip, QPoint(5, 5), client->mapToGlobal(QPoint(5, 5)));
  // sendEvent delivers the event before it returns, so the tool tip can be checked on the next
  // line.
  QCoreApplication::sendEvent(client, &none);
  EXPECT_FALSE(QToolTip::isVisible()) << "nothing selected: no hint";
  view->Select(view->Viewer(1));
  const TRect& b = view->Viewer(1)->Bounds;
  QHelpEvent help(QEvent::ToolTip, QPoint(b.Left + 2, b.Top + 2), client->mapToGlobal(QPoint(b.Left + 2, b.Top + 2)));
  QCoreApplication::sendEvent(client, &help);
  EXPECT_EQ(QToolTip::text().toStdString(), "Save");
  // The tool tip is shared by the whole application, so it is hidden to keep it out of later
  // tests.
  QToolTip::hideText();
  f.window->hide();
}

TEST(DkPopupWindowTest, ChevronPopupShowsTheToolbarsItemsAsAToolbarBelowTheChevron) {
  // A chevron stands for the toolbar's items that do not fit: its popup shows the toolbar's
  // item tree through the toolbar's view.
  struct Chevron : TDkItem {
    // The item keeps a plain pointer to the view, so the view has to outlive it; here bar is
    // declared before chevron.
    explicit Chevron(TDkView* source) : source_(source) {}
    TDkView* ChevronSourceView() const override { return source_; }
    TDkView* source_;
  };
  TFixedTextMeasurer measurer{6, 13, 10};
  TDkRootItem root;
  for (const char* caption : {"Zoom", "Pan"}) {
    auto* item = new TDkItem(&root);
    item->SetCaption(caption);
    root.Add(item);
  }
  TDkViewWindow barWindow;
  TDkView bar(nullptr, nullptr, &root, &barWindow, true, false, false);
  bar.SetTextMeasurer(&measurer);
  barWindow.SetView(&bar);
  barWindow.move(200, 100);
  barWindow.FitToView();
  barWindow.show();
  Chevron chevron(&bar);
  TDkItemViewer* opener = bar.Viewer(1);
  // The bar's last item plays the part of the chevron on screen, so the popup is placed against
  // its bounds.
  TDkPopupWindow* popup = chevron.CreatePopupWindow(&bar, opener, false, false, false, {0, 0}, dkpaLeft);
  ASSERT_EQ(bar.OpenWindow(), popup);
  TDkPopupView* view = popup->View();
  // The popup lists the toolbar's own root, not children of the chevron, which has none.
  EXPECT_EQ(view->ParentItem(), &root);
  EXPECT_EQ(view->ChevronSourceView, &bar);
  EXPECT_TRUE(view->IsToolbar());
  EXPECT_EQ(view->WindowColor(), clBtnFace);
  EXPECT_EQ(view->MaxHeight, 0);
  EXPECT_GT(view->WrapOffset, 0);
  // Bounds are in the bar's coordinates while the popup's x() and y() are on the screen, so the
  // corner is converted first.
  const QPoint itemBottomRight = barWindow.mapToGlobal(QPoint(opener->Bounds.Right, opener->Bounds.Bottom));
  EXPECT_EQ(popup->x(), itemBottomRight.x() - popup->width()) << "right-aligned with the chevron";
  EXPECT_EQ(popup->y(), itemBottomRight.y()) << "below it";
  // The popup is closed through the bar, which then no longer reports an open window.
  bar.CloseChildPopup();
  EXPECT_EQ(bar.OpenWindow(), nullptr);
  // barWindow was declared before bar and outlives it, so the view is detached to keep the window
  // from pointing at a destroyed object.
  barWindow.SetView(nullptr);
}
