// Docks and dockable windows on widgets: placement by CurrentDock, DockRow and DockPos, moves
// that keep the widget, the frame, the close box, bound lines and the dock's errors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "DkFloatingWindowParent.h"
#include "DkToolWindow.h"
#include "DockTestSupport.h"
#include "Exceptions.h"
#include "QtGraphics.h"
#include "UiTestEnvironment.h"

namespace {

// A form with a tab sheet holding four docks.
struct DockForm {
  DockForm() {
    form = std::make_unique<TForm>();
    form->resize(600, 400);
    tabs = new QTabWidget(form.get());
    tabs->setGeometry(0, 0, 600, 400);
    sheet = new QWidget;
    tabs->addTab(sheet, "Sheet");
    top = new TDkDock(form.get(), sheet);
    bottom = new TDkDock(form.get(), sheet);
    bottom->SetPosition(dpBottom);
    left = new TDkDock(form.get(), sheet);
    left->SetPosition(dpLeft);
    right = new TDkDock(form.get(), sheet);
    right->SetPosition(dpRight);
    form->show();
  }
  TTestDockableWindow* Window(const std::string& name) {
    auto* w = new TTestDockableWindow(form.get());
    w->SetName(name);
    return w;
  }
  std::unique_ptr<TForm> form;
  QTabWidget* tabs = nullptr;
  QWidget* sheet = nullptr;
  TDkDock *top = nullptr, *bottom = nullptr, *left = nullptr, *right = nullptr;
};

QRect Geometry(const QWidget* w) { return w->geometry(); }

void DockMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(DkDock, EmptyDocksAndTheirThickness) {
  DockForm f;
  EXPECT_EQ(f.top->height(), 0);
  EXPECT_EQ(f.left->width(), 0);
  f.top->SetFixAlign(true);
  EXPECT_EQ(f.top->height(), 1);
  f.top->SetFixAlign(false);
  f.bottom->SetDesigning(true);
  f.bottom->LayoutDockRows();
  EXPECT_EQ(f.bottom->height(), 9);
  // The docks take their edges of the sheet.
  EXPECT_EQ(f.bottom->geometry().bottom(), f.sheet->height() - 1);
  EXPECT_EQ(f.left->x(), 0);
  EXPECT_EQ(f.right->geometry().right(), f.sheet->width() - 1);
  // A hidden dock gives its edge to the others.
  TTestDockableWindow* w = f.Window("W");
  w->SetCurrentDock(f.top);
  EXPECT_EQ(f.left->y(), 24);
  f.top->hide();
  EXPECT_EQ(f.left->y(), 0);
  f.top->show();
  EXPECT_EQ(f.left->y(), 24);
}

TEST(DkDock, CurrentDockRowAndPosGiveTheGeometry) {
  DockForm f;
  TTestDockableWindow* a = f.Window("A");
  TTestDockableWindow* b = f.Window("B");
  a->SetCurrentDock(f.top);
  b->SetCurrentDock(f.top);
  // Content 60 x 20, frame 2 on every side and a 6-pixel handle.
  EXPECT_EQ(Geometry(a), QRect(0, 0, 70, 24));
  EXPECT_EQ(Geometry(b), QRect(70, 0, 70, 24));
  EXPECT_EQ(f.top->height(), 24);
  EXPECT_EQ(f.left->y(), 24);  // the side docks start below the top one

  b->SetDockRow(1);
  EXPECT_EQ(Geometry(b), QRect(0, 24, 70, 24));
  EXPECT_EQ(f.top->height(), 48);
  b->SetDockPos(100);
  EXPECT_EQ(Geometry(b), QRect(100, 24, 70, 24));

  a->SetCurrentDock(f.left);
  EXPECT_EQ(a->parentWidget(), f.left->Client());
  EXPECT_EQ(Geometry(a), QRect(0, 0, 64, 30));  // the handle runs along the vertical dock
  EXPECT_EQ(f.left->width(), 64);
  // Row 0 of the top dock is gone: B moves up.
  EXPECT_EQ(Geometry(b), QRect(100, 0, 70, 24));
  EXPECT_EQ(b->LaidOutRow(), 0);
  EXPECT_EQ(f.top->height(), 24);
  EXPECT_EQ(b->DockRow(), 1);  // requested values stay until frozen
  f.top->FreezePositions();
  EXPECT_EQ(b->DockRow(), 0);
  EXPECT_EQ(b->DockPos(), 100);
  EXPECT_EQ(f.top->OthersRowSize(0, b), 0);
  EXPECT_EQ(f.left->OthersRowSize(0, nullptr), 60);  // A's measured thickness across the left dock
}

TEST(DkDock, MovesKeepTheWidgetItsChildrenAndVisibility) {
  DockForm f;
  TTestDockableWindow* w = f.Window("Tools");
  w->SetParent(f.form.get());
  auto* label = new QLabel("content", w->Client());
  std::vector<std::string> events;
  w->OnDockChanging = [&](TDkCustomDockableWindow*, bool floating, TDkDock* to) {
    events.push_back(std::string("changing ") + (floating ? "float" : to ? "dock" : "none"));
  };
  w->OnDockChangingHidden = [&](TDkCustomDockableWindow* s, bool, TDkDock*) {
    events.push_back("hidden " + std::to_string(static_cast<TTestDockableWindow*>(s)->HiddenCount()));
  };
  w->OnRecreating = [&](TDkCustomDockableWindow*) { events.push_back("recreating"); };
  w->OnRecreated = [&](TDkCustomDockableWindow*) { events.push_back("recreated"); };
  w->OnDockChanged = [&](TDkCustomDockableWindow*) { events.push_back("changed"); };
  std::vector<std::string> inserts;
  f.top->OnInsertRemoveBar = [&](TDkDock*, bool inserting, TDkCustomDockableWindow*) {
    inserts.push_back(inserting ? "top+" : "top-");
  };

  int visibleChanges = 0;
  w->OnVisibleChanged = [&](TDkCustomDockableWindow*) { ++visibleChanges; };
  w->SetCurrentDock(f.top);
  EXPECT_EQ(events, (std::vector<std::string>{"changing dock", "recreating", "hidden 1", "recreated", "changed"}));
  w->SetCurrentDock(f.right);
  EXPECT_EQ(label->parentWidget(), w->Client());
  EXPECT_FALSE(w->isHidden());
  EXPECT_EQ(w->parentWidget(), f.right->Client());
  EXPECT_EQ(w->HiddenCount(), 0);
  EXPECT_EQ(inserts, (std::vector<std::string>{"top+", "top-"}));
  EXPECT_EQ(visibleChanges, 0);
  // The top dock remembers it as its last dock's window no more: the last dock is now right.
  EXPECT_EQ(w->LastDock(), f.right);
  EXPECT_TRUE(f.top->DockedWindows().empty());
  EXPECT_EQ(f.top->height(), 0);

  // None makes it a plain child of its form.
  w->SetCurrentDock(nullptr);
  EXPECT_EQ(w->parentWidget(), f.form.get());
  EXPECT_FALSE(w->Docked());
  EXPECT_EQ(w->ClientRectInWindow(), (TRect{0, 0, 60, 20}));
  // ... and still belongs to the right dock as its last dock.
  ASSERT_EQ(f.right->DockedWindows().size(), 1u);
  EXPECT_TRUE(f.right->VisibleWindows().empty());
}

TEST(DkDock, CurrentDockWhileLoadingDoesNothing) {
  DockForm f;
  TTestDockableWindow* w = f.Window("W");
  w->SetParent(f.form.get());
  w->BeginLoading();
  w->SetCurrentDock(f.top);
  EXPECT_EQ(w->parentWidget(), f.form.get());
  w->EndLoading();
  EXPECT_EQ(w->CurrentDock(), nullptr);
}

TEST(DkDock, HidingAndShowingADockedWindow) {
  DockForm f;
  TTestDockableWindow* a = f.Window("A");
  TTestDockableWindow* b = f.Window("B");
  a->SetCurrentDock(f.top);
  b->SetCurrentDock(f.top);
  b->SetDockRow(1);
  a->hide();
  EXPECT_EQ(f.top->VisibleWindows().size(), 1u);
  EXPECT_EQ(b->LaidOutRow(), 1);  // a hidden window keeps its row
  EXPECT_EQ(Geometry(b), QRect(0, 0, 70, 24));
  EXPECT_EQ(f.top->height(), 24);
  a->show();
  EXPECT_EQ(Geometry(b), QRect(0, 24, 70, 24));
}

TEST(DkDock, PositionCannotChangeWithControlsAndDocksStayOutOfWindows) {
  DockForm f;
  TTestDockableWindow* w = f.Window("W");
  w->SetCurrentDock(f.top);
  try {
    f.top->SetPosition(dpLeft);
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot change Position of a TDkDock if it already contains controls");
  }
  EXPECT_EQ(f.top->Position(), dpTop);
  EXPECT_EQ(Geometry(w), QRect(0, 0, 70, 24));

  TDkDock* inner = nullptr;
  try {
    inner = new TDkDock(f.form.get());
    inner->SetDockParent(w);
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "A TDkDock control cannot be placed inside a tool window or another TDkDock");
  }
  EXPECT_EQ(inner->parentWidget(), nullptr);
  EXPECT_THROW(inner->SetDockParent(f.left), EInvalidOperation);
}

TEST(DkDock, FrameWithoutHandleAndBoundLines) {
  DockForm f;
  TTestDockableWindow* w = f.Window("W");
  w->SetDragHandleStyle(dhNone);
  w->SetCurrentDock(f.top);
  EXPECT_EQ(w->ClientRectInWindow(), (TRect{2, 2, 62, 22}));
  EXPECT_EQ(w->Client()->geometry(), QRect(2, 2, 60, 20));

  f.top->SetBoundLines(blTop | blBottom);
  EXPECT_EQ(f.top->height(), 26);
  EXPECT_EQ(f.top->Client()->geometry(), QRect(0, 1, f.top->width(), 24));
  const QImage image = f.top->grab().toImage();
  EXPECT_EQ(image.pixelColor(100, 0), ToQColor(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(image.pixelColor(100, 25), ToQColor(ColorToRGB(clBtnHighlight)));

  // Empty at run time: no thickness, nothing drawn.
  w->SetCurrentDock(nullptr);
  EXPECT_EQ(f.top->height(), 0);
  EXPECT_FALSE(f.top->HasVisibleWindows());
}

TEST(DkDock, CloseBoxClosesOnlyWhenReleasedInside) {
  DockForm f;
  TTestDockableWindow* w = f.Window("W");
  w->SetCloseButtonWhenDocked(true);
  w->SetCurrentDock(f.top);
  const QPoint inside(6, 6);
  EXPECT_EQ(w->HitTest({6, 6}), kDkHitCloseBox);
  EXPECT_EQ(w->HitTest({6, 20}), kDkHitHandle);
  int queries = 0, closes = 0;
  bool allow = false;
  w->OnCloseQuery = [&](TDkCustomDockableWindow*, bool& canClose) {
    ++queries;
    canClose = allow;
  };
  w->OnClose = [&](TDkCustomDockableWindow*) { ++closes; };

  DockMouse(w, QEvent::MouseButtonPress, inside);
  EXPECT_TRUE(w->CloseBoxPressed());
  DockMouse(w, QEvent::MouseMove, QPoint(40, 12));
  EXPECT_FALSE(w->CloseBoxPressed());
  DockMouse(w, QEvent::MouseButtonRelease, QPoint(40, 12));
  EXPECT_EQ(queries, 0);
  EXPECT_FALSE(w->isHidden());

  DockMouse(w, QEvent::MouseButtonPress, inside);
  DockMouse(w, QEvent::MouseButtonRelease, inside);
  EXPECT_EQ(queries, 1);  // vetoed
  EXPECT_FALSE(w->isHidden());
  EXPECT_EQ(closes, 0);

  allow = true;
  DockMouse(w, QEvent::MouseButtonPress, inside);
  DockMouse(w, QEvent::MouseButtonRelease, inside);
  EXPECT_EQ(queries, 2);
  EXPECT_TRUE(w->isHidden());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(f.top->height(), 0);
}

TEST(DkDock, HandleCursorDoubleClickAndDrag) {
  DockForm f;
  TTestDockableWindow* w = f.Window("W");
  w->SetCurrentDock(f.top);
  DockMouse(w, QEvent::MouseMove, QPoint(4, 10), Qt::NoButton);
  EXPECT_EQ(w->cursor().shape(), Qt::SizeAllCursor);
  DockMouse(w, QEvent::MouseMove, QPoint(30, 10), Qt::NoButton);
  EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);

  std::vector<TPoint> drags;
  w->OnStartDrag = [&](TDkCustomDockableWindow*, TPoint p) { drags.push_back(p); };
  DockMouse(w, QEvent::MouseButtonPress, QPoint(4, 10));
  DockMouse(w, QEvent::MouseButtonRelease, QPoint(4, 10));
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0], (TPoint{-4, 8}));  // client coordinates

  // A double click on the handle floats the window; another docks it back to its last dock.
  DockMouse(w, QEvent::MouseButtonDblClick, QPoint(4, 10));
  EXPECT_TRUE(w->Floating());
  ASSERT_NE(w->FloatParent(), nullptr);
  EXPECT_EQ(w->parentWidget(), w->FloatParent()->Client());
  EXPECT_EQ(TDkCustomDockableWindow::FloatingWindows(), std::vector<TDkCustomDockableWindow*>{w});
  EXPECT_EQ(f.top->DockedWindows().size(), 1u);  // still its last dock
  EXPECT_EQ(f.top->height(), 0);
  w->DoubleClickDock();
  EXPECT_EQ(w->CurrentDock(), f.top);
  EXPECT_TRUE(TDkCustomDockableWindow::FloatingWindows().empty());
  EXPECT_EQ(f.top->height(), 24);

  // A window without a form cannot float.
  TTestDockableWindow lonely;
  lonely.SetName("Lonely");
  try {
    lonely.MakeFloating(true);
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'Lonely' has no parent window");
  }
}

TEST(DkDock, DesignTimeMovePicksRowAndPositionFromTheCentre) {
  DockForm f;
  TTestDockableWindow* a = f.Window("A");
  TTestDockableWindow* b = f.Window("B");
  a->SetCurrentDock(f.top);
  b->SetCurrentDock(f.top);
  b->SetDockRow(1);
  f.form->SetDesigning(true);
  // B's centre dropped into row 0 at x 150.
  b->SetWindowBounds(150, 0, b->width(), b->height());
  EXPECT_EQ(b->DockRow(), 0);
  EXPECT_EQ(b->DockPos(), 150);
  EXPECT_EQ(Geometry(b), QRect(150, 0, 70, 24));
  // While designed MakeFloating puts the window on its form.
  b->MakeFloating(true);
  EXPECT_EQ(b->parentWidget(), f.form.get());
  EXPECT_FALSE(b->Floating());
}

TEST(DkDock, FormClosesWithWindowsDockedAndFloating) {
  auto* f = new DockForm;
  TTestDockableWindow* a = f->Window("A");
  TTestDockableWindow* b = f->Window("B");
  TTestDockableWindow* c = f->Window("C");
  a->SetCurrentDock(f->top);
  b->SetCurrentDock(f->left);
  c->SetCurrentDock(f->left);
  c->MakeFloating(true);
  f->form->close();
  delete f;
  EXPECT_TRUE(TDkCustomDockableWindow::FloatingWindows().empty());

  // A dock freed on its own takes its windows with it.
  DockForm g;
  TTestDockableWindow* d = g.Window("D");
  d->SetCurrentDock(g.right);
  delete g.right;
  EXPECT_EQ(g.form->FindComponent("D"), nullptr);
}

TEST(DkDock, LayoutLocksDeferTheLayoutToTheLastUnlock) {
  DockForm f;
  TTestDockableWindow* a = f.Window("A");
  a->SetCurrentDock(f.top);
  f.top->LockLayout();
  f.top->LockLayout();
  a->SetDockPos(50);
  EXPECT_TRUE(f.top->LayoutPending());
  EXPECT_EQ(a->x(), 0);
  f.top->UnlockLayout();
  EXPECT_EQ(a->x(), 0);
  f.top->UnlockLayout();
  EXPECT_FALSE(f.top->LayoutPending());
  EXPECT_EQ(a->x(), 50);
  // Loading only marks it too.
  f.top->BeginLoading();
  a->SetDockPos(80);
  EXPECT_TRUE(f.top->LayoutPending());
  f.top->EndLoading();
  EXPECT_EQ(a->x(), 80);
}

TEST(DkDock, DesignedDockShowsADottedOutline) {
  DockForm f;
  f.top->SetDesigning(true);
  f.top->LayoutDockRows();
  ASSERT_EQ(f.top->height(), 9);
  const QImage image = f.top->grab().toImage();
  const QColor shadow = ToQColor(ColorToRGB(clBtnShadow));
  const QColor face = ToQColor(ColorToRGB(clBtnFace));
  int dots = 0, gaps = 0;
  for (int x = 0; x < 40; ++x) {
    const QColor c = image.pixelColor(x, 0);
    dots += c == shadow;
    gaps += c == face;
  }
  EXPECT_GT(dots, 5);
  EXPECT_GT(gaps, 5);
  EXPECT_EQ(image.pixelColor(20, 4), face);
}

namespace {
// A window that keeps its client width through the position-data hooks.
struct PositionWindow : TTestDockableWindow {
  using TTestDockableWindow::TTestDockableWindow;
  void SavePositionData(const TDkPositionAccessor& a) override {
    a.Access(Name(), "ClientWidth", Content.X, a.UserData);
  }
  void LoadPositionData(const TDkPositionAccessor& a) override {
    Content.X = a.Access(Name(), "ClientWidth", Content.X, a.UserData);
  }
};
}  // namespace

TEST(DkDock, PositionDataGoesThroughTheAccessor) {
  std::map<std::string, int> store;
  TDkPositionAccessor writer{[](const std::string& window, const std::string& value, int v, void* data) {
                               (*static_cast<std::map<std::string, int>*>(data))[window + "." + value] = v;
                               return v;
                             },
                             &store};
  TDkPositionAccessor reader{[](const std::string& window, const std::string& value, int v, void* data) {
                               auto& map = *static_cast<std::map<std::string, int>*>(data);
                               auto it = map.find(window + "." + value);
                               return it == map.end() ? v : it->second;
                             },
                             &store};
  PositionWindow w;
  w.SetName("Panel");
  w.Content.X = 123;
  w.SavePositionData(writer);
  EXPECT_EQ(store["Panel.ClientWidth"], 123);
  PositionWindow other;
  other.SetName("Panel");
  other.LoadPositionData(reader);
  EXPECT_EQ(other.Content.X, 123);
  PositionWindow unknown;
  unknown.SetName("Unknown");
  unknown.LoadPositionData(reader);
  EXPECT_EQ(unknown.Content.X, 60);  // the default stays
}

namespace {
struct ShrinkingWindow : TTestDockableWindow {
  using TTestDockableWindow::TTestDockableWindow;
  std::vector<int> limits;
  TDkShrinkMode ShrinkBehaviour() override { return dksmChevron; }
  void ShrinkLimit(int& minLength) override { minLength = 40; }
  void ArrangeForOrientation(bool canMove, TBarOrientation o, bool floating, TDkDock* dock, TPoint& size) override {
    if (!canMove) limits.push_back(SizeLimit());
    TTestDockableWindow::ArrangeForOrientation(canMove, o, floating, dock, size);
  }
};
}  // namespace

TEST(DkDock, OneRowDockShrinksTheLastWindowAndRearrangesIt) {
  DockForm f;
  const int available = f.top->width();
  f.top->SetLimitToOneRow(true);
  std::vector<ShrinkingWindow*> windows;
  for (int i = 0; i < 3; ++i) {
    auto* w = new ShrinkingWindow(f.form.get());
    w->SetName("S" + std::to_string(i));
    w->Content = {available / 2 - 10, 20};
    w->SetDockPos(i * (available / 2));
    w->SetDockRow(i);  // one row all the same
    w->SetCurrentDock(f.top);
    windows.push_back(w);
  }
  EXPECT_EQ(f.top->height(), 24);
  for (ShrinkingWindow* w : windows) EXPECT_EQ(w->LaidOutRow(), 0);
  ShrinkingWindow* last = windows[2];
  EXPECT_EQ(last->geometry().right(), available - 1);
  EXPECT_EQ(last->width(), 40);  // down to its minimum
  EXPECT_EQ(last->SizeLimit(), 40);
  ASSERT_FALSE(last->limits.empty());
  EXPECT_EQ(last->limits.back(), 40);  // re-measured for its new length
  EXPECT_GT(last->Arranged, 0);
}

// Tool windows side by side in a left dock whose rows together come to more than the sheet,
// after the user widened one and as the sheet gets narrower and wider again: the rows end at
// the sheet's edge, the thickest giving way first and none thinner than its window's minimum;
// the windows keep the size the user gave them and take it back when there is room.
TEST(DkDock, RowsThickerThanTheSheetAreMadeThinnerToEndAtItsEdge) {
  DockForm f;
  auto* wide = new TDkToolWindow(f.form.get());
  wide->SetName("Wide");
  wide->SetDockRow(0);
  wide->SetCurrentDock(f.left);
  wide->SetClientAreaSize(200, 150);
  wide->MinClientWidth = 100;
  auto* next = new TDkToolWindow(f.form.get());
  next->SetName("Next");
  next->SetDockRow(1);
  next->SetCurrentDock(f.left);
  next->SetClientAreaSize(250, 150);
  QApplication::processEvents();
  const int frame = wide->width() - wide->ClientAreaWidth();
  ASSERT_EQ(next->x(), wide->width());
  ASSERT_LE(next->geometry().right(), f.sheet->width() - 1);

  const auto rightEdgeOnSheet = [&](const QWidget* w) { return w->mapTo(f.sheet, QPoint(w->width() - 1, 0)).x(); };
  wide->SetClientAreaSize(450, 150);  // as a resize by the user leaves it
  QApplication::processEvents();
  EXPECT_EQ(rightEdgeOnSheet(next), f.sheet->width() - 1) << "the last window runs past the sheet";
  EXPECT_EQ(next->width(), 250 + frame);  // the thinner row keeps its thickness
  EXPECT_EQ(wide->ContentWidth(), 450);   // what the user gave it is remembered
  // A new height given at the width it was left keeps its own width.
  wide->SetClientAreaSize(wide->ClientAreaWidth(), 160);
  EXPECT_EQ(wide->ContentWidth(), 450);
  EXPECT_EQ(wide->ClientAreaHeight(), 160);

  struct Case {
    int sheetWidth;
    int wideWidth, nextWidth;  // client widths as laid out
  } cases[] = {
      {700, 700 - 2 * frame - 250, 250},  // the thickest gives way first
      {500, 250 - frame, 250 - frame},    // then both alike
      {200, 100, 200 - 2 * frame - 100},  // none thinner than its minimum
      {1000, 450, 250},                   // room again: the sizes the user gave
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheetWidth);
    f.tabs->resize(f.tabs->width() + c.sheetWidth - f.sheet->width(), f.tabs->height());
    QApplication::processEvents();
    ASSERT_EQ(f.sheet->width(), c.sheetWidth);
    EXPECT_EQ(wide->width(), c.wideWidth + frame);
    EXPECT_EQ(next->width(), c.nextWidth + frame);
    EXPECT_LE(rightEdgeOnSheet(next), f.sheet->width() - 1);
    EXPECT_EQ(f.left->width(), wide->width() + next->width());
  }
  EXPECT_EQ(wide->ContentWidth(), 450);
  EXPECT_EQ(next->ContentWidth(), 250);
}
