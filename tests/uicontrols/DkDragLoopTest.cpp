// The drag and resize loops driven by scripted mouse and keyboard input (offscreen), the
// floating parent's frame and how floating windows follow their owner form and the
// application's activation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ApplicationState.h"
#include "DkDragLoop.h"
#include "DkFloatingWindowParent.h"
#include "DkToolWindow.h"
#include "DockTestSupport.h"
#include "Monitors.h"
#include "QtGraphics.h"
#include "Screen.h"
#include "UiTestEnvironment.h"

namespace {

// A form at (100, 100) with a tab sheet holding a top, a left and a right dock and one window
// (content 60 x 20) in the top dock.
struct DragForm {
  DragForm() {
    form = std::make_unique<TForm>();
    form->SetName("DragForm");
    form->setGeometry(100, 100, 600, 400);
    tabs = new QTabWidget(form.get());
    tabs->setGeometry(0, 0, 600, 400);
    sheet = new QWidget;
    tabs->addTab(sheet, "Sheet");
    top = new TDkDock(form.get(), sheet);
    left = new TDkDock(form.get(), sheet);
    left->SetPosition(dpLeft);
    right = new TDkDock(form.get(), sheet);
    right->SetPosition(dpRight);
    form->show();
    window = new TTestDockableWindow(form.get());
    window->SetName("W");
    window->SetCurrentDock(top);
  }
  // The middle of the sheet, away from every dock, in screen coordinates.
  QPoint Middle() const { return sheet->mapToGlobal(sheet->rect().center()); }
  // A point on the window's drag handle, in window coordinates.
  QPoint Handle() const { return {4, window->height() / 2}; }

  TActiveApplication active;
  std::unique_ptr<TForm> form;
  QTabWidget* tabs = nullptr;
  QWidget* sheet = nullptr;
  TDkDock *top = nullptr, *left = nullptr, *right = nullptr;
  TTestDockableWindow* window = nullptr;
};

void SendMouse(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButtons buttons = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
  const QPoint local = to->mapFromGlobal(global);
  QMouseEvent e(type, QPointF(local), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                modifiers);
  QApplication::sendEvent(to, &e);
}

void SendKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent e(type, key, modifiers);
  QApplication::sendEvent(to, &e);
}

// Runs `steps` from the event loop once the loop started by `start` runs, then starts it.
void WhileTracking(const std::function<void()>& start, std::function<void()> steps) {
  bool ran = false;
  QTimer::singleShot(0, [&ran, steps] {
    ran = true;
    steps();
  });
  start();
  EXPECT_TRUE(ran) << "the loop never ran";
}

// Presses the window's handle (a loop starts) and runs the steps inside it.
void DragFromHandle(TDkCustomDockableWindow* w, QPoint handle, std::function<void()> steps) {
  WhileTracking([&] { SendMouse(w, QEvent::MouseButtonPress, w->mapToGlobal(handle)); }, std::move(steps));
}

std::vector<QWidget*> VisibleOutlines() {
  std::vector<QWidget*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "DragOutline" && w->isVisible()) found.push_back(w);
  return found;
}

QPoint Offset(QPoint p, int dx, int dy) { return {p.x() + dx, p.y() + dy}; }

}  // namespace

TEST(DkDragLoop, ADockedWindowDraggedWithCtrlFloatsWhereItIsDropped) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  const QPoint start = w->mapToGlobal(f.Handle());
  // Just below the dock, well inside its zone: Ctrl keeps it from docking.
  const QPoint drop = Offset(start, 40, 30);
  DragFromHandle(w, f.Handle(), [&] {
    SendMouse(f.form.get(), QEvent::MouseMove, Offset(start, 20, 10), Qt::LeftButton, Qt::ControlModifier);
    SendMouse(f.form.get(), QEvent::MouseMove, drop, Qt::LeftButton, Qt::ControlModifier);
    SendMouse(f.form.get(), QEvent::MouseButtonRelease, drop, Qt::NoButton, Qt::ControlModifier);
  });
  ASSERT_TRUE(w->Floating());
  ASSERT_NE(w->FloatParent(), nullptr);
  EXPECT_TRUE(w->FloatParent()->isVisible());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // The grab point stays under the pointer: the floating parent's frame is where the press was.
  const TRect client = w->FloatParent()->ClientRectInWindow();
  EXPECT_LT(std::abs(w->FloatParent()->x() + client.Left - (drop.x() - 4)), 6);
  EXPECT_EQ(w->FloatingPosition(), (TPoint{w->FloatParent()->x(), w->FloatParent()->y()}));
  EXPECT_TRUE(f.top->VisibleWindows().empty());
}

TEST(DkDragLoop, WithoutCtrlTheSameDropNearTheDockStaysDocked) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  const QPoint start = w->mapToGlobal(f.Handle());
  DragFromHandle(w, f.Handle(), [&] {
    SendMouse(f.form.get(), QEvent::MouseMove, Offset(start, 40, 10));
    SendMouse(f.form.get(), QEvent::MouseButtonRelease, Offset(start, 40, 10), Qt::NoButton);
  });
  EXPECT_EQ(w->CurrentDock(), f.top);
  EXPECT_FALSE(w->Floating());
}

TEST(DkDragLoop, DraggedAlongItsRowAWindowMovesInTheRow) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  auto* second = new TTestDockableWindow(f.form.get());
  second->SetName("Second");
  second->SetDockPos(200);
  second->SetCurrentDock(f.top);
  ASSERT_EQ(w->LaidOutRow(), second->LaidOutRow());
  const int x = w->x();
  const QPoint start = w->mapToGlobal(f.Handle());
  int xDuring = 0;
  DragFromHandle(w, f.Handle(), [&] {
    SendMouse(f.form.get(), QEvent::MouseMove, Offset(start, 5, 0));
    SendMouse(f.form.get(), QEvent::MouseMove, Offset(start, 40, 0));
    xDuring = w->x();  // a live drag: the window follows at once
    SendMouse(f.form.get(), QEvent::MouseButtonRelease, Offset(start, 40, 0), Qt::NoButton);
  });
  EXPECT_EQ(xDuring, x + 40);
  EXPECT_FALSE(f.top->SplitMode);
  EXPECT_EQ(w->CurrentDock(), f.top);
  EXPECT_EQ(w->LaidOutRow(), second->LaidOutRow());
  EXPECT_EQ(w->x(), x + 40);
}

// A live drag into the upper quarter of the window's own row asks for a new row before it: the
// window keeps that row after the release, also when the dock is laid out again later (a resize).
TEST(DkDragLoop, ANewRowAskedForByALiveDragStaysAfterTheRelease) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  auto* second = new TTestDockableWindow(f.form.get());
  second->SetName("Second");
  second->SetDockPos(200);
  second->SetCurrentDock(f.top);
  ASSERT_EQ(w->LaidOutRow(), second->LaidOutRow());
  const QPoint start = second->mapToGlobal(f.Handle());
  // The outline's centre 9 pixels above the row's middle: within its upper quarter.
  const QPoint drop = Offset(start, 0, -9);
  WhileTracking([&] { SendMouse(second, QEvent::MouseButtonPress, start); },
                [&] {
                  SendMouse(f.form.get(), QEvent::MouseMove, Offset(start, 0, -4));
                  SendMouse(f.form.get(), QEvent::MouseMove, drop);
                  SendMouse(f.form.get(), QEvent::MouseButtonRelease, drop, Qt::NoButton);
                });
  ASSERT_EQ(second->CurrentDock(), f.top);
  EXPECT_EQ(second->LaidOutRow(), 0);
  EXPECT_EQ(w->LaidOutRow(), 1);
  f.top->LayoutDockRows();
  EXPECT_EQ(second->LaidOutRow(), 0);
  EXPECT_EQ(w->LaidOutRow(), 1);
  EXPECT_LT(second->y(), w->y());
}

// A left dock that packs its rows, two windows one below the other in its column: the lower one
// dragged by its handle and released over the upper half of the upper one goes above it; the
// column keeps no empty stretch before or between them.
TEST(DkDragLoop, InAPackedColumnAWindowReleasedOverTheUpperHalfOfAnotherGoesAboveIt) {
  DragForm f;
  f.left->SetPackRows(true);
  auto* upper = new TTestDockableWindow(f.form.get());
  upper->SetName("Upper");
  upper->Content = {60, 100};
  upper->SetCurrentDock(f.left);
  auto* lower = new TTestDockableWindow(f.form.get());
  lower->SetName("Lower");
  lower->Content = {60, 100};
  lower->SetDockPos(150);
  lower->SetCurrentDock(f.left);
  ASSERT_EQ(upper->LaidOutRow(), lower->LaidOutRow());
  ASSERT_EQ(upper->y(), 0);
  ASSERT_EQ(lower->y(), upper->height());  // packed: no stretch of 150 - its length
  const QPoint handle(lower->width() / 2, 3);
  const QPoint start = lower->mapToGlobal(handle);
  // A quarter down the upper window.
  const QPoint drop = upper->mapToGlobal(QPoint(handle.x(), upper->height() / 4));
  WhileTracking([&] { SendMouse(lower, QEvent::MouseButtonPress, start); },
                [&] {
                  SendMouse(f.form.get(), QEvent::MouseMove, Offset(start, 0, -30));
                  SendMouse(f.form.get(), QEvent::MouseMove, drop);
                  SendMouse(f.form.get(), QEvent::MouseButtonRelease, drop, Qt::NoButton);
                });
  ASSERT_EQ(lower->CurrentDock(), f.left);
  EXPECT_EQ(lower->LaidOutRow(), upper->LaidOutRow());
  EXPECT_EQ(lower->y(), 0);
  EXPECT_EQ(upper->y(), lower->height());
  f.left->LayoutDockRows();
  EXPECT_EQ(lower->y(), 0);
  EXPECT_EQ(upper->y(), lower->height());
}

TEST(DkDragLoop, AFloatingWindowDroppedOverADockJoinsItAndOneDroppedInPlaceStays) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  w->SetFloatingPosition({300, 300});
  w->MakeFloating(true);
  TDkFloatingWindowParent* parent = w->FloatParent();
  ASSERT_NE(parent, nullptr);
  ASSERT_TRUE(parent->isVisible());
  EXPECT_EQ(parent->pos(), QPoint(300, 300));

  // Pressed on the caption and released where it was: nothing moves, it still floats.
  const QPoint caption(20, parent->ClientRectInWindow().Top - 5);
  const QPoint captionGlobal = parent->mapToGlobal(caption);
  WhileTracking([&] { SendMouse(parent, QEvent::MouseButtonPress, captionGlobal); },
                [&] { SendMouse(parent, QEvent::MouseButtonRelease, captionGlobal, Qt::NoButton); });
  EXPECT_TRUE(w->Floating());
  EXPECT_EQ(w->FloatParent(), parent);
  EXPECT_EQ(parent->pos(), QPoint(300, 300));

  // Dragged onto the left dock: it docks there and the floating parent goes.
  const QPoint overLeft = f.left->mapToGlobal(QPoint(0, 150));
  WhileTracking([&] { SendMouse(parent, QEvent::MouseButtonPress, captionGlobal); },
                [&] {
                  SendMouse(f.form.get(), QEvent::MouseMove, Offset(captionGlobal, -50, 0));
                  SendMouse(f.form.get(), QEvent::MouseMove, overLeft);
                  SendMouse(f.form.get(), QEvent::MouseButtonRelease, overLeft, Qt::NoButton);
                });
  EXPECT_EQ(w->CurrentDock(), f.left);
  EXPECT_FALSE(w->Floating());
  EXPECT_EQ(w->FloatParent(), nullptr);
  EXPECT_TRUE(TDkCustomDockableWindow::FloatingWindows().empty());
  EXPECT_GT(f.left->width(), 0);
}

// The release never came (the window system gave it elsewhere when the floating frame went):
// the first move with the button up ends the drag where it is, docked, and later moves leave the
// window alone.
TEST(DkDragLoop, AMoveWithTheButtonUpEndsADragWhoseReleaseWasLost) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  w->SetFloatingPosition({300, 300});
  w->MakeFloating(true);
  TDkFloatingWindowParent* parent = w->FloatParent();
  ASSERT_NE(parent, nullptr);
  const QPoint captionGlobal = parent->mapToGlobal(QPoint(20, parent->ClientRectInWindow().Top - 5));
  const QPoint overLeft = f.left->mapToGlobal(QPoint(0, 150));
  WhileTracking([&] { SendMouse(parent, QEvent::MouseButtonPress, captionGlobal); },
                [&] {
                  SendMouse(f.form.get(), QEvent::MouseMove, Offset(captionGlobal, -50, 0));
                  SendMouse(f.form.get(), QEvent::MouseMove, overLeft);
                  // No release: the pointer moves on with no button held, far from the dock.
                  SendMouse(f.form.get(), QEvent::MouseMove, Offset(overLeft, 2, 0), Qt::NoButton);
                  SendMouse(f.form.get(), QEvent::MouseMove, Offset(overLeft, 300, 200), Qt::NoButton);
                  // The next click's release.
                  SendMouse(f.form.get(), QEvent::MouseButtonRelease, Offset(overLeft, 300, 200), Qt::NoButton);
                });
  EXPECT_EQ(w->CurrentDock(), f.left);
  EXPECT_FALSE(w->Floating());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A long drag: into the left dock (it docks on the way), then a few hundred pixels on, where it
// floats again, and released there; the release is lost and seen only with the next move, which
// is over the left dock. The window stays floating where it was dropped.
TEST(DkDragLoop, ALongDragWhoseReleaseIsSeenWithTheNextMoveEndsWhereItWasDropped) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  w->SetFloatingPosition({300, 300});
  w->MakeFloating(true);
  TDkFloatingWindowParent* parent = w->FloatParent();
  ASSERT_NE(parent, nullptr);
  const QPoint captionGlobal = parent->mapToGlobal(QPoint(20, parent->ClientRectInWindow().Top - 5));
  const QPoint grabOffset = captionGlobal - parent->pos();
  const QPoint overLeft = f.left->mapToGlobal(QPoint(0, 150));
  const QPoint dropped = Offset(overLeft, 420, 130);
  bool dockedOnTheWay = false;
  WhileTracking([&] { SendMouse(parent, QEvent::MouseButtonPress, captionGlobal); },
                [&] {
                  SendMouse(f.form.get(), QEvent::MouseMove, Offset(captionGlobal, -50, 0));
                  SendMouse(f.form.get(), QEvent::MouseMove, overLeft);
                  dockedOnTheWay = w->CurrentDock() == f.left && !w->Floating();
                  for (int step = 1; step <= 6; ++step)
                    SendMouse(f.form.get(), QEvent::MouseMove, Offset(overLeft, 70 * step, 130 * step / 6));
                  // Released at `dropped`; the loop sees the button up only at the next move.
                  SendMouse(f.form.get(), QEvent::MouseMove, Offset(overLeft, 1, 0), Qt::NoButton);
                  SendMouse(f.form.get(), QEvent::MouseButtonRelease, Offset(overLeft, 1, 0), Qt::NoButton);
                });
  EXPECT_TRUE(dockedOnTheWay);
  EXPECT_TRUE(w->Floating());
  EXPECT_NE(w->CurrentDock(), f.left);
  ASSERT_NE(w->FloatParent(), nullptr);
  EXPECT_TRUE(w->FloatParent()->isVisible());
  const QPoint landed = w->FloatParent()->pos() + grabOffset;
  EXPECT_LE((landed - dropped).manhattanLength(), 4) << landed.x() << "," << landed.y();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(DkDragLoop, AWindowThatCannotFloatShowsTheForbiddenCursorAndStays) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  w->SetDockMode(dmCannotFloat);
  const TRect before{w->x(), w->y(), w->x() + w->width(), w->y() + w->height()};
  TCursor during = crDefault;
  DragFromHandle(w, f.Handle(), [&] {
    SendMouse(f.form.get(), QEvent::MouseMove, f.Middle());
    during = Screen->Cursor();
    SendMouse(f.form.get(), QEvent::MouseButtonRelease, f.Middle(), Qt::NoButton);
  });
  EXPECT_EQ(during, crNo);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(w->CurrentDock(), f.top);
  EXPECT_FALSE(w->Floating());
  EXPECT_EQ((TRect{w->x(), w->y(), w->x() + w->width(), w->y() + w->height()}), before);
}

TEST(DkDragLoop, AWindowThatCannotChangeDocksStaysInItsDock) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  w->SetDockMode(dmCannotFloatOrChangeDocks);
  const QPoint overLeft = f.left->mapToGlobal(QPoint(0, 200));
  DragFromHandle(w, f.Handle(), [&] {
    SendMouse(f.form.get(), QEvent::MouseMove, overLeft);
    SendMouse(f.form.get(), QEvent::MouseButtonRelease, overLeft, Qt::NoButton);
  });
  EXPECT_EQ(w->CurrentDock(), f.top);
  EXPECT_TRUE(f.left->DockedWindows().empty());
}

TEST(DkDragLoop, ARefusingDockLetsTheSearchMoveOnToTheNext) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  // The right dock takes a second window, so the pointer near the top right corner is in the
  // zones of both the top and the right dock; the top dock comes first and refuses.
  int asked = 0;
  f.top->OnRequestDock = [&](TDkDock*, TDkCustomDockableWindow* bar, bool& accept) {
    EXPECT_EQ(bar, w);
    ++asked;
    accept = false;
  };
  const QPoint corner = f.right->mapToGlobal(QPoint(0, 2));
  DragFromHandle(w, f.Handle(), [&] {
    SendMouse(f.form.get(), QEvent::MouseMove, Offset(corner, -100, 0));
    SendMouse(f.form.get(), QEvent::MouseMove, corner);
    SendMouse(f.form.get(), QEvent::MouseButtonRelease, corner, Qt::NoButton);
  });
  EXPECT_GT(asked, 0);
  EXPECT_EQ(w->CurrentDock(), f.right);
}

TEST(DkDragLoop, EscapeCancelsAnOutlineDragAndTheOutlineComesAndGoes) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  w->SmoothDrag = false;
  const QRect before = w->geometry();
  std::vector<QWidget*> outlines;
  QRect outlineGeometry;
  DragFromHandle(w, f.Handle(), [&] {
    SendMouse(f.form.get(), QEvent::MouseMove, f.Middle());
    outlines = VisibleOutlines();
    if (!outlines.empty()) outlineGeometry = outlines.front()->geometry();
    SendKey(f.form.get(), QEvent::KeyPress, Qt::Key_Escape);
    SendMouse(f.form.get(), QEvent::MouseButtonRelease, f.Middle(), Qt::NoButton);
  });
  ASSERT_EQ(outlines.size(), 1u);
  // A floating outline: the window's size with the floating frame and caption.
  EXPECT_EQ(outlineGeometry.width(), 60 + 2 * 4);
  EXPECT_EQ(outlineGeometry.height(), 20 + 2 * 4 + 15);
  EXPECT_TRUE(outlineGeometry.contains(f.Middle()));
  EXPECT_TRUE(VisibleOutlines().empty());
  EXPECT_EQ(w->CurrentDock(), f.top);
  EXPECT_EQ(w->geometry(), before);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(f.top->DraggedWindow, nullptr);
}

TEST(DkDragLoop, AnAcceptedOutlineDragFloatsTheWindowAtTheOutline) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  w->SmoothDrag = false;
  QRect outline;
  DragFromHandle(w, f.Handle(), [&] {
    SendMouse(f.form.get(), QEvent::MouseMove, f.Middle());
    EXPECT_FALSE(w->Floating());  // nothing moves before the release
    if (!VisibleOutlines().empty()) outline = VisibleOutlines().front()->geometry();
    SendMouse(f.form.get(), QEvent::MouseButtonRelease, f.Middle(), Qt::NoButton);
  });
  ASSERT_TRUE(w->Floating());
  EXPECT_EQ(w->FloatParent()->geometry(), outline);
  EXPECT_TRUE(VisibleOutlines().empty());
}

TEST(DkDragLoop, AnExceptionInAHandlerStillReleasesTheMouseAndRemovesTheOutline) {
  DragForm f;
  TDkCustomDockableWindow* w = f.window;
  w->SmoothDrag = false;
  f.left->OnRequestDock = [](TDkDock*, TDkCustomDockableWindow*, bool&) { throw std::runtime_error("refused"); };
  const QPoint overLeft = f.left->mapToGlobal(QPoint(0, 200));
  bool thrown = false;
  WhileTracking(
      [&] {
        try {
          const QPoint at = w->mapToGlobal(f.Handle());
          TrackDockDrag(w, {0, 5}, {at.x(), at.y()});
        } catch (const std::runtime_error& e) {
          thrown = std::string(e.what()) == "refused";
        }
      },
      [&] {
        SendMouse(f.form.get(), QEvent::MouseMove, f.Middle());
        SendMouse(f.form.get(), QEvent::MouseMove, overLeft);
      });
  EXPECT_TRUE(thrown);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_TRUE(VisibleOutlines().empty());
  EXPECT_FALSE(w->SmoothDragging());
  EXPECT_EQ(f.top->DraggedWindow, nullptr);
  EXPECT_EQ(w->CurrentDock(), f.top);
  // The application's events reach the windows again.
  std::vector<TPoint> drags;
  w->OnStartDrag = [&](TDkCustomDockableWindow*, TPoint p) { drags.push_back(p); };
  SendMouse(w, QEvent::MouseButtonPress, w->mapToGlobal(f.Handle()));
  SendMouse(w, QEvent::MouseButtonRelease, w->mapToGlobal(f.Handle()), Qt::NoButton);
  EXPECT_EQ(drags.size(), 1u);
}

// ---- the floating frame and resizing ----

struct FloatingTool {
  FloatingTool() {
    form = std::make_unique<TForm>();
    form->setGeometry(50, 50, 400, 300);
    form->show();
    window = new TDkToolWindow(form.get());
    window->SetName("Tool");
    window->setParent(form.get());
    window->SetClientAreaSize(100, 80);
    window->SetFloatingPosition({200, 200});
    window->MakeFloating(true);
    parent = window->FloatParent();
  }
  TActiveApplication active;
  std::unique_ptr<TForm> form;
  TDkToolWindow* window = nullptr;
  TDkFloatingWindowParent* parent = nullptr;
};

TEST(DkFloatingWindow, TheFrameHoldsTheWindowBelowItsCaptionWhereItWasPlaced) {
  FloatingTool t;
  ASSERT_NE(t.parent, nullptr);
  EXPECT_TRUE(t.parent->isVisible());
  EXPECT_EQ(t.parent->pos(), QPoint(200, 200));
  // 4-pixel sizing frame on every side, a 15-pixel caption on top.
  EXPECT_EQ(t.parent->size(), QSize(108, 103));
  EXPECT_EQ(t.parent->Client()->geometry(), QRect(4, 19, 100, 80));
  EXPECT_EQ(t.window->geometry(), QRect(0, 0, 100, 80));
  EXPECT_EQ(t.parent->Name().rfind("DkFloatingWindowParent_", 0), 0u);
  EXPECT_EQ(t.parent->HitTest({50, 8}), kDkHitFloatCaption);
  EXPECT_EQ(t.parent->HitTest({100, 8}), kDkHitCloseBox);
  EXPECT_EQ(t.parent->HitTest({107, 50}), 11);
  // Moved from outside the library, it floats where it went.
  t.parent->move(260, 240);
  EXPECT_EQ(t.window->FloatingPosition(), (TPoint{260, 240}));
}

TEST(DkFloatingWindow, CaptionAndSizingBorderCanBeTurnedOffWhileFloating) {
  FloatingTool t;
  t.window->SetShowCaption(false);
  EXPECT_EQ(t.parent->size(), QSize(108, 88));
  EXPECT_EQ(t.parent->Client()->geometry(), QRect(4, 4, 100, 80));
  EXPECT_EQ(t.parent->HitTest({50, 2}), 12);  // the top sizing band, no caption
  t.window->SetResizable(false);
  EXPECT_EQ(t.parent->size(), QSize(106, 86));  // the fixed 3-pixel frame
  EXPECT_EQ(t.parent->HitTest({50, 1}), kDkHitNowhere);
  EXPECT_EQ(t.window->size(), QSize(100, 80));
  t.window->SetShowCaption(true);
  EXPECT_EQ(t.parent->size(), QSize(106, 101));
}

TEST(DkFloatingWindow, ResizingFromAnEdgeFollowsThePointerWithinTheLimits) {
  FloatingTool t;
  const auto resizeBy = [&](int dx) {
    const QPoint from = t.parent->mapToGlobal(QPoint(t.parent->width() - 2, 50));
    WhileTracking([&] { SendMouse(t.parent, QEvent::MouseButtonPress, from); },
                  [&] {
                    SendMouse(t.form.get(), QEvent::MouseMove, Offset(from, dx / 2, 0));
                    SendMouse(t.form.get(), QEvent::MouseMove, Offset(from, dx, 0));
                    SendMouse(t.form.get(), QEvent::MouseButtonRelease, Offset(from, dx, 0), Qt::NoButton);
                  });
  };
  resizeBy(50);
  EXPECT_EQ(t.window->ClientAreaWidth(), 150);
  EXPECT_EQ(t.window->ContentWidth(), 150);
  EXPECT_EQ(t.parent->width(), 158);
  EXPECT_EQ(t.parent->pos(), QPoint(200, 200));
  // No maximum with MaxClientWidth 0; 200 stops the edge.
  t.window->MaxClientWidth = 200;
  resizeBy(300);
  EXPECT_EQ(t.window->ClientAreaWidth(), 200);
  // The minimum holds the other way.
  resizeBy(-400);
  EXPECT_EQ(t.window->ClientAreaWidth(), t.window->MinClientWidth);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(DkFloatingWindow, AnOutlineResizeAppliesOnlyAtTheReleaseAndEscapeKeepsTheSize) {
  FloatingTool t;
  t.window->SmoothDrag = false;
  const QPoint corner = t.parent->mapToGlobal(QPoint(t.parent->width() - 1, t.parent->height() - 1));
  QRect outline;
  WhileTracking([&] { SendMouse(t.parent, QEvent::MouseButtonPress, corner); },
                [&] {
                  SendMouse(t.form.get(), QEvent::MouseMove, Offset(corner, 20, 30));
                  EXPECT_EQ(t.parent->size(), QSize(108, 103));
                  if (!VisibleOutlines().empty()) outline = VisibleOutlines().front()->geometry();
                  SendKey(t.form.get(), QEvent::KeyPress, Qt::Key_Escape);
                });
  EXPECT_EQ(outline, QRect(200, 200, 128, 133));
  EXPECT_EQ(t.parent->size(), QSize(108, 103));
  EXPECT_TRUE(VisibleOutlines().empty());
  WhileTracking([&] { SendMouse(t.parent, QEvent::MouseButtonPress, corner); },
                [&] {
                  SendMouse(t.form.get(), QEvent::MouseMove, Offset(corner, 20, 30));
                  SendMouse(t.form.get(), QEvent::MouseButtonRelease, Offset(corner, 20, 30), Qt::NoButton);
                });
  EXPECT_EQ(t.parent->size(), QSize(128, 133));
  EXPECT_EQ(t.window->ClientAreaHeight(), 110);
}

TEST(DkFloatingWindow, FollowsItsOwnerFormAndTheApplicationsActivation) {
  FloatingTool t;
  ASSERT_TRUE(t.parent->isVisible());
  t.form->showMinimized();
  EXPECT_FALSE(t.parent->isVisible());
  t.form->showNormal();
  EXPECT_TRUE(t.parent->isVisible());
  t.form->hide();
  EXPECT_FALSE(t.parent->isVisible());
  t.form->show();
  EXPECT_TRUE(t.parent->isVisible());

  TApplicationState::Simulate(false);
  EXPECT_FALSE(t.parent->isVisible());
  TApplicationState::Simulate(true);
  EXPECT_TRUE(t.parent->isVisible());

  // Without HideWhenInactive it stays, its caption drawn inactive.
  t.window->HideWhenInactive = false;
  TApplicationState::Simulate(false);
  EXPECT_TRUE(t.parent->isVisible());
  EXPECT_TRUE(t.window->CaptionInactive());
  TApplicationState::Simulate(true);
  EXPECT_FALSE(t.window->CaptionInactive());

  // Hidden by the program, it stays hidden whatever the form does.
  t.window->hide();
  EXPECT_FALSE(t.parent->isVisible());
  t.form->showMinimized();
  t.form->showNormal();
  EXPECT_FALSE(t.parent->isVisible());
}

TEST(DkFloatingWindow, OnTopOfAllFormsBelongsToTheApplicationAndStaysOnTopWhileEnabled) {
  FloatingTool t;
  EXPECT_EQ(t.parent->parentWidget(), t.form.get());
  t.window->SetFloatingMode(fmOnTopOfAllForms);
  EXPECT_EQ(t.parent->parentWidget(), nullptr);
  EXPECT_TRUE(t.parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(t.parent->isVisible());
  // Not minimised with its form.
  t.form->showMinimized();
  EXPECT_TRUE(t.parent->isVisible());
  t.form->showNormal();
  t.window->setEnabled(false);
  EXPECT_FALSE(t.parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(t.parent->isVisible());
  t.window->setEnabled(true);
  EXPECT_TRUE(t.parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  t.window->SetFloatingMode(fmOnTopOfParentForm);
  EXPECT_EQ(t.parent->parentWidget(), t.form.get());
  EXPECT_FALSE(t.parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(DkFloatingWindow, ACloseRequestClosesTheOwnerFormAndTheCloseButtonTheWindow) {
  FloatingTool t;
  bool formClosed = false;
  t.form->OnClose = [&] { formClosed = true; };
  t.parent->close();  // what Alt+F4 asks
  EXPECT_TRUE(formClosed);
  EXPECT_TRUE(t.window->Floating());

  t.form->show();
  t.window->UpdateVisibility();
  ASSERT_TRUE(t.parent->isVisible());
  bool windowClosed = false;
  t.window->OnClose = [&](TDkCustomDockableWindow*) { windowClosed = true; };
  const QPoint button(t.parent->width() - 10, 10);
  ASSERT_EQ(t.parent->HitTest({button.x(), button.y()}), kDkHitCloseBox);
  // Pressed and released outside: nothing; inside: the window closes.
  SendMouse(t.parent, QEvent::MouseButtonPress, t.parent->mapToGlobal(button));
  EXPECT_TRUE(t.parent->CloseButtonPressed());
  SendMouse(t.parent, QEvent::MouseMove, t.parent->mapToGlobal(QPoint(20, 50)));
  EXPECT_FALSE(t.parent->CloseButtonPressed());
  SendMouse(t.parent, QEvent::MouseButtonRelease, t.parent->mapToGlobal(QPoint(20, 50)), Qt::NoButton);
  EXPECT_FALSE(windowClosed);
  SendMouse(t.parent, QEvent::MouseButtonPress, t.parent->mapToGlobal(button));
  SendMouse(t.parent, QEvent::MouseButtonRelease, t.parent->mapToGlobal(button), Qt::NoButton);
  EXPECT_TRUE(windowClosed);
  EXPECT_FALSE(t.parent->isVisible());
}

TEST(DkFloatingWindow, EscapeGivesTheOwnerFormTheFocusAndDoesNotClose) {
  FloatingTool t;
  SendKey(t.parent, QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_TRUE(t.parent->isVisible());
  EXPECT_TRUE(t.window->Floating());
}

TEST(DkFloatingWindow, ADoubleClickOnTheCaptionWithNoDockDoesNothing) {
  FloatingTool t;
  ASSERT_EQ(t.window->LastDock(), nullptr);
  ASSERT_EQ(t.window->DefaultDock(), nullptr);
  const QPoint caption(30, 8);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(caption), QPointF(t.parent->mapToGlobal(caption)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(t.parent, &dbl);
  EXPECT_TRUE(t.window->Floating());
  EXPECT_EQ(t.window->FloatParent(), t.parent);
  EXPECT_EQ(t.parent->pos(), QPoint(200, 200));
}

TEST(DkFloatingWindow, PaintsARaisedBorderACaptionAndACloseButton) {
  FloatingTool t;
  t.window->SetCaption("Tool");
  const QImage image = t.parent->grab().toImage();
  // The outer edge is the button highlight on the top left, the dark shadow on the bottom right.
  EXPECT_GT(qGray(image.pixel(1, 1)), qGray(image.pixel(t.parent->width() - 1, t.parent->height() - 1)));
  // The caption starts in the active caption colour.
  const QRgb captionStart = image.pixel(4, 17);
  // (the gradient has begun to move within the first pixel)
  EXPECT_NEAR(qRed(captionStart), qRed(ToQColor(clActiveCaption).rgb()), 3);
  EXPECT_NEAR(qBlue(captionStart), qBlue(ToQColor(clActiveCaption).rgb()), 3);
  // The caption's text is drawn in the caption text colour over the caption.
  int textPixels = 0;
  for (int x = 6; x < 40; ++x)
    for (int y = 6; y < 17; ++y)
      if (image.pixel(x, y) == ToQColor(clCaptionText).rgb()) ++textPixels;
  EXPECT_GT(textPixels, 10);
}

TEST(DkFloatingWindow, AFormThatGoesLeavesItsFloatingWindowsIntact) {
  TActiveApplication active;
  TComponent keeper;
  auto form = std::make_unique<TForm>();
  form->show();
  auto* onTop = new TDkToolWindow(&keeper);
  onTop->SetName("OnTop");
  onTop->setParent(form.get());
  onTop->SetFloatingMode(fmOnTopOfAllForms);
  onTop->MakeFloating(true);
  auto* follower = new TDkToolWindow(&keeper);
  follower->SetName("Follower");
  follower->setParent(form.get());
  follower->MakeFloating(true);
  ASSERT_TRUE(onTop->Floating());
  ASSERT_TRUE(follower->Floating());

  form.reset();
  // Always on top: still floating, its floating parent owned by no form.
  ASSERT_NE(onTop->FloatParent(), nullptr);
  EXPECT_EQ(onTop->FloatParent()->OwnerForm(), nullptr);
  EXPECT_TRUE(onTop->Floating());
  onTop->UpdateVisibility();
  onTop->FloatParent()->close();  // no form to close: nothing happens
  // Following its form: detached, no floating parent left.
  EXPECT_FALSE(follower->Floating());
  EXPECT_EQ(follower->FloatParent(), nullptr);
  EXPECT_EQ(follower->parentWidget(), nullptr);
}

// A form that goes while a window it owns floats with the focus on one of its controls: the
// floating frame, freed later, names none of the freed controls as its focus (a widget made
// afterwards would ask the frame's window for its focus object and read the freed control).
TEST(DkFloatingWindow, AFormThatGoesLeavesNoFloatingFrameFocusedOnAFreedControl) {
  TActiveApplication active;
  auto form = std::make_unique<TForm>();
  form->show();
  auto* pane = new TDkToolWindow(form.get());
  pane->SetName("Pane");
  pane->setParent(form.get());
  auto* edit = new QLineEdit(pane->Client());
  pane->MakeFloating(true);
  ASSERT_NE(pane->FloatParent(), nullptr);
  edit->setFocus();
  ASSERT_EQ(pane->FloatParent()->focusWidget(), edit);
  const void* freed = edit;
  form.reset();
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_NE(static_cast<const void*>(window->focusWidget()), freed) << window->metaObject()->className();
  QLineEdit after;  // reads the focus window's focus object
  QApplication::processEvents();
}

