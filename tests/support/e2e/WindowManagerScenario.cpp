#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DkDock.h"
#include "DkDockableWindow.h"
#include "WindowManagerSettle.h"
#include "DkFloatingWindowParent.h"
#include "DkToolWindow.h"
#include "DockGaps.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "Monitors.h"
#include "PointerDriver.h"
#include "Scenarios.h"
#include "Session.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// Runs xdotool with its output dropped; its exit code (-1 when it could not run).
int Xdotool(const QStringList& arguments) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start("xdotool", arguments);
  if (!process.waitForFinished(5000)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Asks the window manager, as the taskbar does, to minimise or to activate (and so restore) the
// window; false where no window manager can be asked (no X11 display or no xdotool), and the
// program itself asks Qt then.
bool AskWindowManager(const char* command, QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  return Xdotool({QString::fromLatin1(command), QString::number(window.winId())}) == 0;
}

// On a display without a window manager nothing minimises, restores or activates windows: the
// steps that need one pass over it. The offscreen platform plays one.
bool WindowManagerPresent() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  static const bool present = Xdotool({"get_desktop"}) == 0;
  return present;
}

TDkToolWindow* SamplePane(WindowDriver& w) { return dynamic_cast<TDkToolWindow*>(w.Find("sample_tlwn")); }

// The work area of the screen the main window's frame lies on (empty where none is known).
QRect WorkAreaOf(QWidget& window) {
  const QRect frame = FrameOnTheServer(window);
  const TRect work = Monitors().NearestToRect({frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1}).WorkareaRect;
  return work.IsEmpty() ? QRect() : QRect(work.Left, work.Top, work.Width(), work.Height());
}

// Whether the window manager has framed the main window (where there is one) and its frame lies
// within the work area: what the window keeps itself to once the window manager has answered.
bool FramedWithinWorkArea(QWidget& window) {
  if (!window.isVisible() || window.isMinimized()) return false;
  if (QGuiApplication::platformName() == QLatin1String("xcb") && WindowManagerPresent() &&
      FrameOnTheServer(window).size() == window.size())
    return false;
  const QRect area = WorkAreaOf(window);
  return (area.isEmpty() || area.contains(FrameOnTheServer(window))) && PlacedOnTheServer(window);
}

// The floating pane's frame shown by the window manager and standing where the program has it.
bool FloatingFrameShown(TDkToolWindow& pane) {
  QWidget* frame = pane.FloatParent();
  return pane.Floating() && frame && frame->isVisible() && frame->windowHandle() && frame->windowHandle()->isExposed() &&
         PlacedOnTheServer(*frame);
}

// The main window's frame lies within the work area of its screen (waited for: the window
// manager frames and places it in its own time).
void CheckFrameOnScreen(WindowDriver& w, const std::string& when) {
  QWidget& window = w.Window();
  SettleWithWindowManager(kWindowManagerDeadlineMs, [&window] { return FramedWithinWorkArea(window); });
  const QRect area = WorkAreaOf(window);
  const QRect frame = FrameOnTheServer(window);
  if (!area.isEmpty() && !area.contains(frame))
    w.Fail(when + ": the main window's frame " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + "+" +
           std::to_string(frame.x()) + "+" + std::to_string(frame.y()) + " leaves the screen's work area " +
           std::to_string(area.width()) + "x" + std::to_string(area.height()) + " (" + WindowPlaces(window) + ")");
}

// How far from the release point a pane dropped floating may land: its frame keeps its caption
// below the screen's top edge, so not to the pixel.
constexpr int kLandingSlack = 12;

// The Tests page's docked panes leave no empty band: each starts at the top of the dock's client
// area or where the pane above it in its column ends (measured, not read from the dock), and
// none reaches over the time estimate below the dock.
void CheckDockedPanesFillTheirPage(WindowDriver& w, const std::string& when) {
  auto* dock = dynamic_cast<TDkDock*>(w.Find("tests_dock"));
  QWidget* status = w.Find("running_stat");
  QWidget* page = w.Find("tbsht_Tests");
  if (!dock || !status || !page || !page->isVisible()) return;
  std::vector<TDkToolWindow*> panes;
  for (const char* name : {"sample_tlwn", "test_tlwn"}) panes.push_back(dynamic_cast<TDkToolWindow*>(w.Find(name)));
  for (const DockGap& gap : DockGaps(*page, *dock, panes))
    w.Fail(when + ": " + gap.pane->objectName().toStdString() + " starts at y=" + std::to_string(gap.at.top()) +
           ", below an empty band of " + std::to_string(gap.at.top() - gap.shouldTop) + " px from y=" +
           std::to_string(gap.shouldTop));
  const int strip = status->mapTo(page, QPoint(0, 0)).y();
  for (TDkToolWindow* pane : panes) {
    if (!pane || pane->Floating() || !pane->isVisible() || !page->isAncestorOf(pane)) continue;
    const std::string name = pane->objectName().toStdString();
    const QRect r = OnPage(page, pane);
    if (r.bottom() + 1 > strip)
      w.Fail(when + ": " + name + " reaches y=" + std::to_string(r.bottom() + 1) + ", over the time estimate at y=" +
             std::to_string(strip));
  }
}

// Drags with the mouse, as the user does, from `from` to `to` (screen) in a few steps and
// releases there, each step sent once the program has received the one before; false (and a
// failure) when the drag could not be driven.
bool DragWithTheMouse(WindowDriver& w, QPoint from, QPoint to) {
  PointerDriver drag;
  drag.MoveTo(from);
  drag.Press();
  drag.MoveAlong(from, to, 10);
  drag.Release();
  if (const std::string failed = drag.Run(); !failed.empty()) {
    w.Fail("the drag could not be driven: " + failed);
    return false;
  }
  // The drop is laid out at the release; what the layouts posted to themselves is handled.
  QApplication::sendPostedEvents();
  QApplication::processEvents();
  return true;
}

// The main window as a picture beside the tour's others (a step's own pictures come after it).
void SavePicture(WindowDriver& w, const std::string& name) {
  if (const char* folder = std::getenv("SARNIX_TOUR_SHOTS"))
    w.Window().grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

std::string Text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

}  // namespace

Scenario WindowManagerScenario() {
  Scenario s{"window-manager",
             "the main window on the desktop: within the screen, a tool window floated, the window minimised and "
             "restored, the tool windows in their default positions again",
             InstrumentKind::None, {}};
  s.steps.push_back({"shown", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Tests");
                       // The window manager frames the window and may move it: waited for.
                       CheckFrameOnScreen(w, "at start");
                       if (w.Window().isMinimized() || !w.Window().isVisible()) w.Fail("the main window is not shown");
                     }});
  // The Analysis page as the fresh start lays it out on a real display: the raw data graph in
  // front of its sheets takes a good part of the page (a quarter of its height at least, as on
  // the smallest screens under the frames of each window manager), and the page shows whole in
  // the window (no scroll bars).
  s.steps.push_back({"shown-analysis", [](Session&, WindowDriver& w) {
                       if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                       w.ShowPage("tbsht_Analysis");
                       QWidget* graph = w.Find("RawData_Plot");
                       QWidget* page = w.Find("tbsht_Analysis");
                       if (!graph || !page) return w.Fail("no raw data graph on the Analysis page");
                       for (QWidget* up = graph; up && up != page; up = up->parentWidget())
                         if (auto* tabs = qobject_cast<QTabWidget*>(up->parentWidget() ? up->parentWidget()->parentWidget() : nullptr);
                             tabs && tabs->indexOf(up) >= 0)
                           tabs->setCurrentWidget(up);
                       QApplication::processEvents();
                       std::printf("fresh start: window %dx%d, Analysis page %dx%d, raw data graph %dx%d\n", w.Window().width(),
                                   w.Window().height(), page->width(), page->height(), graph->width(), graph->height());
                       SavePicture(w, "fresh-start-analysis");
                       // The page's own scroll areas, and on a screen of 1024 x 768 or more the one
                       // the window's pages scroll in (on a smaller one they scroll to their rest).
                       QList<QScrollArea*> areas = page->findChildren<QScrollArea*>();
                       const QScreen* screen = w.Window().screen();
                       if (screen && screen->size().width() >= 1024 && screen->size().height() >= 768)
                         for (QWidget* up = page->parentWidget(); up; up = up->parentWidget())
                           if (auto* area = qobject_cast<QScrollArea*>(up)) areas.push_back(area);
                       for (QScrollArea* area : areas)
                         for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
                           if (area->isVisible() && bar->isVisible() && bar->maximum() > 0)
                             w.Fail("at the fresh start the Analysis page scrolls (" + area->objectName().toStdString() +
                                    ", " + (bar->orientation() == Qt::Horizontal ? "across" : "down") + " " +
                                    std::to_string(bar->maximum()) + " px)");
                       if (graph->height() * 4 < page->height() || graph->width() * 2 < page->width())
                         w.Fail("at the fresh start the raw data graph is squeezed to " + std::to_string(graph->width()) + "x" +
                                std::to_string(graph->height()) + " on an Analysis page of " + std::to_string(page->width()) + "x" +
                                std::to_string(page->height()));
                       // The steps below work the Tests page.
                       w.ShowPage("tbsht_Tests");
                     }});
  s.steps.push_back({"tool-window-floating", [](Session&, WindowDriver& w) {
                       TDkToolWindow* pane = SamplePane(w);
                       if (!pane) return;
                       pane->MakeFloating(true);
                       if (!SettleWithWindowManager(kWindowManagerDeadlineMs, [pane] { return FloatingFrameShown(*pane); }))
                         w.Fail("the floated tool window is not shown");
                       // The test pane left alone in the dock takes the page's width: no blank strip.
                       QWidget* test = w.Find("test_tlwn");
                       QWidget* dock = w.Find("tests_dock");
                       QWidget* sheet = w.Find("tbsht_Tests");
                       if (test && dock && sheet && test->isVisible()) {
                         const auto rightEnd = [test, dock, sheet] {
                           return std::min(test->mapTo(sheet, QPoint(test->width(), 0)).x(),
                                           dock->mapTo(sheet, QPoint(dock->width(), 0)).x());
                         };
                         SettleWithWindowManager(kWindowManagerDeadlineMs, [&] { return rightEnd() >= sheet->width() - 16; });
                         const int right = rightEnd();
                         if (right < sheet->width() - 16)
                           w.Fail("the test pane left alone ends at x=" + std::to_string(right) + " of the page's " +
                                  std::to_string(sheet->width()));
                       }
                     }});
  s.steps.push_back({"long-drag", [](Session&, WindowDriver& w) {
                       // As the user does with the mouse: the floating pane's caption is dragged
                       // into the Tests page's dock (it docks on the way), on over the main
                       // window's title bar (it floats again; with no window manager, the window's
                       // top edge) and released there; the pointer then moves on over the dock. The
                       // pane stays where it was dropped.
                       if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                       TDkToolWindow* pane = SamplePane(w);
                       QWidget* dock = w.Find("tests_dock");
                       if (!pane || !dock || !pane->Floating() || !pane->FloatParent()) return;
                       TDkFloatingWindowParent* parent = pane->FloatParent();
                       const QPoint grab(40, parent->ClientRectInWindow().Top / 2);
                       const QPoint from = parent->mapToGlobal(grab);
                       const QPoint overDock = dock->mapToGlobal(QPoint(20, dock->height() / 2));
                       const QRect frame = FrameOnTheServer(w.Window());
                       const QRect client = w.Window().geometry();
                       const QPoint drop(frame.left() + frame.width() / 2,
                                         frame.top() + std::max(4, (client.top() - frame.top()) / 2));
                       const std::string placesBefore = WindowPlaces(w.Window());
                       PointerDriver drag;
                       drag.MoveTo(from);
                       drag.Press();
                       drag.MoveAlong(from, overDock, 8);
                       drag.MoveAlong(overDock, drop, 12);
                       drag.Release();
                       drag.MoveAlong(drop, overDock, 6, true);
                       if (const std::string failed = drag.Run(); !failed.empty()) {
                         w.Fail("the drag could not be driven: " + failed);
                         return;
                       }
                       // The window manager maps and places the pane's frame in its own time.
                       const auto landedAtDrop = [pane, drop, overDock] {
                         if (!FloatingFrameShown(*pane)) return false;
                         const QRect landed = FrameOnTheServer(*pane->FloatParent());
                         return landed.adjusted(-kLandingSlack, -kLandingSlack, kLandingSlack, kLandingSlack).contains(drop) &&
                                !landed.contains(overDock);
                       };
                       SettleWithWindowManager(kWindowManagerDeadlineMs, landedAtDrop);
                       if (!pane->Floating() || !pane->FloatParent() || !pane->FloatParent()->isVisible()) {
                         w.Fail("the dragged pane did not stay floating where it was dropped (it is " +
                                std::string(pane->Floating() ? "floating but not shown" : "docked") + ")");
                         return;
                       }
                       // It lands at the release: the pointer still over its frame (the frame
                       // keeps its caption below the screen's top edge and takes the grab anew
                       // when it floats again, so not to the pixel), nowhere near the pointer's
                       // later place over the dock.
                       const QRect landed = FrameOnTheServer(*pane->FloatParent());
                       if (!landedAtDrop())
                         w.Fail("the dragged pane landed at " + std::to_string(landed.x()) + "," +
                                std::to_string(landed.y()) + " (" + std::to_string(landed.width()) + "x" +
                                std::to_string(landed.height()) + "), not where it was dropped (" +
                                std::to_string(drop.x()) + "," + std::to_string(drop.y()) + "; over the dock at " +
                                std::to_string(overDock.x()) + "," + std::to_string(overDock.y()) + "); at the drop's start " +
                                placesBefore + "; now " + WindowPlaces(w.Window()));
                     }});
  s.steps.push_back({"minimised", [](Session&, WindowDriver& w) {
                       if (!WindowManagerPresent()) return;
                       TMainForm* window = &w.Window();
                       if (!AskWindowManager("windowminimize", *window)) window->showMinimized();
                       if (!SettleWithWindowManager(kWindowManagerDeadlineMs, [window] { return window->isMinimized(); }))
                         w.Fail("the main window did not minimise");
                     }});
  s.steps.push_back({"restored", [](Session&, WindowDriver& w) {
                       if (!WindowManagerPresent()) return;
                       // As the taskbar does: the window is restored and activated.
                       TMainForm* window = &w.Window();
                       if (!AskWindowManager("windowactivate", *window)) {
                         window->showNormal();
                         window->activateWindow();
                       }
                       SettleWithWindowManager(kWindowManagerDeadlineMs, [window] {
                         return !window->isMinimized() && window->isVisible() && window->windowHandle()->isExposed();
                       });
                       // The floating tool window comes back with its owner, shown by the window
                       // manager: the program's whole answer to the restore.
                       TDkToolWindow* pane = SamplePane(w);
                       const auto paneBack = [pane] { return FloatingFrameShown(*pane) && !pane->FloatParent()->isMinimized(); };
                       if (pane && !SettleWithWindowManager(kWindowManagerDeadlineMs, paneBack))
                         w.Fail("the floating tool window did not come back with its owner");
                       // It stays restored: that answer minimised nothing again.
                       if (window->isMinimized() || !window->isVisible())
                         w.Fail("the restored main window was minimised again");
                       CheckFrameOnScreen(w, "restored");
                     }});
  s.steps.push_back({"dropped-on-dock", [](Session&, WindowDriver& w) {
                       // The floating pane dragged by its caption onto the Tests page's dock (the
                       // test pane alone in it spans the page) and released at points over the
                       // dock's left half: it docks at the left, before the test pane, its top at
                       // the dock's top. Floated again between the drops.
                       if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                       TDkToolWindow* pane = SamplePane(w);
                       auto* test = dynamic_cast<TDkToolWindow*>(w.Find("test_tlwn"));
                       auto* dock = dynamic_cast<TDkDock*>(w.Find("tests_dock"));
                       QWidget* page = w.Find("tbsht_Tests");
                       if (!pane || !test || !dock || !page || !pane->Floating() || !pane->FloatParent()) return;
                       // Per cent of the dock's client width and height.
                       const QPoint points[] = {{3, 33}, {12, 75}, {22, 15}, {33, 55}, {45, 88}};
                       for (const QPoint& at : points) {
                         const std::string where = "released at " + std::to_string(at.x()) + "% across, " +
                                                   std::to_string(at.y()) + "% down the dock";
                         if (!pane->Floating()) {
                           pane->MakeFloating(true);
                           SettleWithWindowManager(kWindowManagerDeadlineMs, [pane] { return FloatingFrameShown(*pane); });
                         }
                         TDkFloatingWindowParent* parent = pane->FloatParent();
                         if (!parent) {
                           w.Fail(where + ": the pane did not float again");
                           return;
                         }
                         const QPoint from = parent->mapToGlobal(QPoint(40, parent->ClientRectInWindow().Top / 2));
                         const QWidget* client = dock->Client();
                         const QPoint to = client->mapToGlobal(QPoint(client->width() * at.x() / 100, client->height() * at.y() / 100));
                         if (!DragWithTheMouse(w, from, to)) return;
                         SavePicture(w, "dropped-on-dock-" + std::to_string(at.x()) + "-" + std::to_string(at.y()));
                         if (pane->Floating() || !pane->isVisible()) {
                           w.Fail(where + ": the pane did not dock there");
                           continue;
                         }
                         const QRect s = OnPage(page, pane);
                         const QRect t = OnPage(page, test);
                         if (s.right() >= t.left())
                           w.Fail(where + ": the sample pane " + Text(s) + " docked after the test pane " + Text(t) +
                                  ", not at the dock's left end");
                         CheckDockedPanesFillTheirPage(w, where);
                       }
                     }});
  s.steps.push_back({"test-pane-part-way-down", [](Session&, WindowDriver& w) {
                       // The test pane dragged by its handle down its own column and released part
                       // way down the page: it stays in its column, its top at the dock's top.
                       if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                       auto* test = dynamic_cast<TDkToolWindow*>(w.Find("test_tlwn"));
                       auto* dock = dynamic_cast<TDkDock*>(w.Find("tests_dock"));
                       QWidget* page = w.Find("tbsht_Tests");
                       if (!test || !dock || !page || test->Floating() || !test->isVisible()) return;
                       const QPoint from = test->mapToGlobal(QPoint(40, 5));
                       const QPoint to = test->mapToGlobal(QPoint(test->width() / 2, 0)) + QPoint(0, dock->Client()->height() * 2 / 5);
                       if (!DragWithTheMouse(w, from, to)) return;
                       if (test->Floating()) {
                         w.Fail("the test pane released over its own column floated");
                         return;
                       }
                       const QRect t = OnPage(page, test);
                       const int x = page->mapFromGlobal(to).x();
                       if (x < t.left() || x > t.right())
                         w.Fail("the test pane released at x=" + std::to_string(x) + " stands at " + Text(t));
                       CheckDockedPanesFillTheirPage(w, "the test pane released part way down");
                     }});
  s.steps.push_back({"sample-pane-right-of-test-pane", [](Session&, WindowDriver& w) {
                       // The sample pane dragged by its handle over the right end of the test pane
                       // and released part way down: it docks to the right of the test pane, under
                       // the pointer, at the dock's top.
                       if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                       TDkToolWindow* pane = SamplePane(w);
                       auto* test = dynamic_cast<TDkToolWindow*>(w.Find("test_tlwn"));
                       auto* dock = dynamic_cast<TDkDock*>(w.Find("tests_dock"));
                       QWidget* page = w.Find("tbsht_Tests");
                       if (!pane || !test || !dock || !page || pane->Floating() || test->Floating()) return;
                       const QPoint from = pane->mapToGlobal(QPoint(40, 5));
                       const QPoint to = test->mapToGlobal(QPoint(test->width() - 20, dock->Client()->height() / 2));
                       if (!DragWithTheMouse(w, from, to)) return;
                       if (pane->Floating()) {
                         w.Fail("the sample pane released over the test pane floated");
                         return;
                       }
                       const QRect s = OnPage(page, pane);
                       const QRect t = OnPage(page, test);
                       const int x = page->mapFromGlobal(to).x();
                       if (s.left() <= t.right() || x < s.left() || x > s.right())
                         w.Fail("the sample pane released at x=" + std::to_string(x) + " stands at " + Text(s) +
                                ", the test pane at " + Text(t));
                       CheckDockedPanesFillTheirPage(w, "the sample pane moved right of the test pane");
                     }});
  s.steps.push_back({"tool-window-docked", [](Session&, WindowDriver& w) {
                       if (!WindowManagerPresent()) return;
                       TDkToolWindow* pane = SamplePane(w);
                       if (!pane) return;
                       // "Default Positions" docks every tool window where it was designed.
                       w.Click("DockDefBtn");
                       SettleWithWindowManager(kWindowManagerDeadlineMs, [pane] { return !pane->Floating(); });
                       if (pane->Floating()) w.Fail("the tool window did not dock again");
                       CheckDockedPanesFillTheirPage(w, "default positions");
                     }});
  return s;
}

}  // namespace e2e
