// The tool window: its remembered client size with and without a parent, the size it reports
// to a dock (stretching in a side dock) and the least length a side dock asks its parent for,
// the floating resize limits and the client size kept through the position data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QColor>
#include <QImage>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ApplicationState.h"
#include "Color.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "DkFloatingWindowParent.h"
#include "DockTestSupport.h"
#include "Monitors.h"
#include "Reader.h"
#include "Streams.h"
#include "Writer.h"
#include "QtGraphics.h"
#include "UiTestEnvironment.h"

namespace {

struct ToolForm {
  ToolForm() {
    form = std::make_unique<TForm>();
    form->resize(600, 400);
    top = new TDkDock(form.get(), form.get());
    left = new TDkDock(form.get(), form.get());
    left->SetPosition(dpLeft);
    form->show();
  }
  TDkToolWindow* Window(const std::string& name) {
    auto* w = new TDkToolWindow(form.get());
    w->SetName(name);
    return w;
  }
  std::unique_ptr<TForm> form;
  TDkDock* top = nullptr;
  TDkDock* left = nullptr;
};

}  // namespace

TEST(DkToolWindow, NewWindowIs32By32) {
  ToolForm f;
  TDkToolWindow* w = f.Window("T");
  EXPECT_EQ(w->width(), 32);
  EXPECT_EQ(w->height(), 32);
  EXPECT_EQ(w->ClientAreaWidth(), 32);
  EXPECT_EQ(w->ClientAreaHeight(), 32);
  EXPECT_EQ(w->ToolWindowSize(nullptr), Point(32, 32));
  // Without a parent the size set is the window's own.
  w->SetClientAreaSize(50, 40);
  EXPECT_EQ(w->width(), 50);
  EXPECT_EQ(w->ContentHeight(), 40);
}

TEST(DkToolWindow, DockedClientAreaAddsTheFrame) {
  ToolForm f;
  f.form->resize(600, 800);  // room for the 645-pixel pane across the top dock
  TDkToolWindow* w = f.Window("T");
  w->SetCurrentDock(f.top);
  // 2 pixels of frame on every side and a 6-pixel handle.
  EXPECT_EQ(w->width(), 32 + 10);
  EXPECT_EQ(w->height(), 32 + 4);
  w->SetClientAreaWidth(281);
  EXPECT_EQ(w->width(), 281 + 10);
  EXPECT_EQ(w->ClientAreaWidth(), 281);
  EXPECT_EQ(w->ContentWidth(), 281);
  f.top->LayoutDockRows();
  EXPECT_EQ(w->width(), 281 + 10);
  w->SetClientAreaHeight(645);
  EXPECT_EQ(w->height(), 645 + 4);
  EXPECT_EQ(f.top->height(), 645 + 4);
  // The remembered size survives a move to another dock.
  w->SetCurrentDock(f.left);
  EXPECT_EQ(w->ClientAreaWidth(), 281);
  EXPECT_EQ(w->ClientAreaHeight(), 645);
}

TEST(DkToolWindow, StretchInASideDockReachesTheRowEnd) {
  ToolForm f;
  TDkToolWindow* w = f.Window("T");
  w->MinClientHeight = 20;
  w->SetStretch(true);
  EXPECT_EQ(w->ToolWindowSize(f.left), Point(32, 20));
  EXPECT_EQ(w->ToolWindowSize(f.top), Point(32, 32));  // MinClientWidth is 32 as well
  w->MinClientWidth = 10;
  EXPECT_EQ(w->ToolWindowSize(f.top), Point(10, 32));
  EXPECT_EQ(w->ToolWindowSize(nullptr), Point(32, 32));
  w->SetCurrentDock(f.left);
  EXPECT_GT(w->height(), 20 + 10);
  EXPECT_EQ(w->y() + w->height(), f.left->Client()->height());
}

TEST(DkToolWindow, FloatingResizeLimits) {
  ToolForm f;
  TDkToolWindow* w = f.Window("T");
  const TRect start{100, 100, 140, 160};  // a floating parent with a 4-pixel frame and caption
  const TPoint frame{8, 28};
  const auto limits = [&] {
    TDkResizeLimits l = w->ClientSizeLimits();
    l.Min = {l.Min.X + frame.X, l.Min.Y + frame.Y};
    if (l.Max.X > 0) l.Max.X += frame.X;
    if (l.Max.Y > 0) l.Max.Y += frame.Y;
    return l;
  };
  EXPECT_EQ(DkResizeTrackRect(start, 1, {1000, 0}, limits()), Rect(100, 100, 1140, 160));
  w->MaxClientWidth = 200;
  EXPECT_EQ(DkResizeTrackRect(start, 1, {1000, 0}, limits()), Rect(100, 100, 308, 160));
  EXPECT_EQ(DkResizeTrackRect(start, 0, {30, 0}, limits()), Rect(100, 100, 140, 160));  // minimum 32 + 8
}

TEST(DkToolWindow, ClientSizeThroughPositionData) {
  ToolForm f;
  TDkToolWindow* w = f.Window("Tool");
  w->SetCurrentDock(f.top);
  w->SetClientAreaSize(120, 70);

  std::map<std::string, int> store;
  TDkPositionAccessor writer;
  writer.Access = [&](const std::string& window, const std::string& value, int v, void*) {
    store[window + "." + value] = v;
    return v;
  };
  w->SavePositionData(writer);
  EXPECT_EQ(store, (std::map<std::string, int>{{"Tool.ClientHeight", 70}, {"Tool.ClientWidth", 120}}));

  std::vector<std::string> order;
  TDkPositionAccessor reader;
  reader.Access = [&](const std::string& window, const std::string& value, int v, void*) {
    order.push_back(value);
    const auto it = store.find(window + "." + value);
    return it == store.end() ? v : it->second;
  };
  TDkToolWindow* other = f.Window("Other");
  other->SetCurrentDock(f.left);
  store["Other.ClientWidth"] = 150;  // no height stored: the remembered one stays
  other->LoadPositionData(reader);
  EXPECT_EQ(order, (std::vector<std::string>{"ClientHeight", "ClientWidth"}));
  EXPECT_EQ(other->ClientAreaWidth(), 150);
  EXPECT_EQ(other->ClientAreaHeight(), 32);

  // A window that is not resizable keeps its size.
  w->SetResizable(false);
  store["Tool.ClientWidth"] = 300;
  w->LoadPositionData(reader);
  EXPECT_EQ(w->ClientAreaWidth(), 120);
}

TEST(DkToolWindow, DottedOutlineOnlyWhileDesigned) {
  ToolForm f;
  TDkToolWindow* w = f.Window("T");
  w->SetCurrentDock(f.top);
  w->SetClientAreaSize(60, 30);
  const QColor shadow = ToQColor(ColorToRGB(clBtnShadow));
  const QColor face = ToQColor(ColorToRGB(clBtnFace));
  // The client area starts after the 2-pixel frame and the 6-pixel handle.
  const QImage running = w->grab().toImage();
  EXPECT_EQ(running.pixelColor(8, 2), face);
  w->SetDesigning(true);
  const QImage designed = w->grab().toImage();
  if (const char* dir = std::getenv("SARNIX_TEST_PNG_DIR")) designed.save(QString(dir) + "/tool_window_designed.png");
  EXPECT_EQ(designed.pixelColor(8, 2), shadow);     // the outline's corner
  // Every side of the client area is dotted, not solid.
  const auto dotsAlong = [&](int x0, int y0, int dx, int dy, int n) {
    int dots = 0;
    for (int i = 0; i < n; ++i) dots += designed.pixelColor(x0 + i * dx, y0 + i * dy) == shadow ? 1 : 0;
    EXPECT_GT(dots, n / 4) << x0 << "," << y0;
    EXPECT_LT(dots, n - n / 4) << x0 << "," << y0;
  };
  dotsAlong(8, 2, 1, 0, 60);
  dotsAlong(8, 31, 1, 0, 60);
  dotsAlong(8, 2, 0, 1, 30);
  dotsAlong(67, 2, 0, 1, 30);
  EXPECT_EQ(designed.pixelColor(30, 15), face);     // the inside stays clear
}

TEST(DkToolWindow, FloatingWindowKeptOnScreen) {
  const TFixedMonitors desk({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 570), true}});
  const TMonitors* previous = SetMonitors(&desk);
  ToolForm f;
  TDkToolWindow* w = f.Window("T");
  w->SetCurrentDock(f.top);
  w->MakeFloating(true);
  ASSERT_TRUE(w->Floating());
  const int width = w->FloatParent()->width();
  const int height = w->FloatParent()->height();
  // Still overlapping the work area: it stays.
  w->SetFloatingPosition({780, 560});
  w->KeepOnScreen(true);
  EXPECT_EQ(w->FloatingPosition(), Point(780, 560));
  // Entirely outside: back in, against the right and bottom edges.
  w->SetFloatingPosition({2000, 2000});
  w->KeepOnScreen(true);
  EXPECT_EQ(w->FloatingPosition(), Point(800 - width, 570 - height));
  // Asked to come fully on screen from the top-left.
  w->SetFloatingPosition({-10, -5});
  w->KeepOnScreen(false);
  EXPECT_EQ(w->FloatingPosition(), Point(0, 0));
  SetMonitors(previous);
}

// Floated by a double click where its close box would lie off the screen (a pane docked past
// the screen's edge), the window comes within the work area; one whose close box shows stays.
TEST(DkToolWindow, AFloatedWindowWhoseCloseBoxIsOffTheScreenComesWithinIt) {
  const TFixedMonitors desk({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 570), true}});
  const TMonitors* previous = SetMonitors(&desk);
  ToolForm f;
  TDkToolWindow* w = f.Window("T");
  w->SetCurrentDock(f.top);
  const struct {
    TPoint at, expected;
  } cases[] = {{{100, 100}, {100, 100}}, {{785, 100}, {-1, 100}}, {{300, -30}, {300, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.X) + "," + std::to_string(c.at.Y));
    w->SetFloatingPosition(c.at);
    w->DoubleClickDock();
    ASSERT_TRUE(w->Floating());
    const int width = w->FloatParent()->width();
    EXPECT_EQ(w->FloatingPosition(), Point(c.expected.X < 0 ? 800 - width : c.expected.X, c.expected.Y));
    EXPECT_EQ(w->FloatParent()->pos(), QPoint(w->FloatingPosition().X, w->FloatingPosition().Y));
    w->DoubleClickDock();  // docked again
    ASSERT_FALSE(w->Floating());
  }
  SetMonitors(previous);
}

// A floating window that docks while it holds the focus hands the focus to its form: on a
// desktop without a window manager nothing else would, and the program would turn inactive.
TEST(DkToolWindow, AFloatingWindowThatDocksWithTheFocusHandsItToItsForm) {
  TActiveApplication active;
  ToolForm f;
  TDkToolWindow* w = f.Window("T");
  w->SetCurrentDock(f.top);
  w->MakeFloating(true);
  ASSERT_TRUE(w->Floating());
  w->FloatParent()->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), w->FloatParent());
  w->MakeFloating(false);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), f.form.get());
}

// One hidden because the program went inactive leaves the focus where it went: taking it back
// would make the program active again and show the window again.
TEST(DkToolWindow, AFloatingWindowHiddenWithAnInactiveProgramLeavesTheFocusAlone) {
  TActiveApplication active;
  ToolForm f;
  TDkToolWindow* w = f.Window("T");
  w->SetCurrentDock(f.top);
  w->MakeFloating(true);
  ASSERT_TRUE(w->Floating());
  w->FloatParent()->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), w->FloatParent());
  TApplicationState::Simulate(false);
  QApplication::processEvents();
  ASSERT_FALSE(w->FloatParent()->isVisible());
  EXPECT_NE(QApplication::activeWindow(), f.form.get());
}

TEST(DkToolWindow, SizesComeBackFromAStream) {
  RegisterDockTestClasses();
  RegisterClass(TDkToolWindow::StaticClassInfo());
  auto source = std::make_unique<TDockTestForm>();
  source->SetName("ToolForm");
  source->resize(600, 800);
  auto* dock = new TDkDock(source.get(), source.get());
  dock->SetName("TopDock");
  auto* w = new TDkToolWindow(source.get());
  w->SetName("Tool");
  w->SetCurrentDock(dock);
  w->SetClientAreaSize(281, 645);
  w->MinClientHeight = 20;
  w->MaxClientWidth = 400;

  TMemoryStream out;
  TWriter writer(out);
  writer.WriteRootComponent(*source);
  const std::string bytes = out.Bytes();
  EXPECT_NE(bytes.find("ClientAreaWidth"), std::string::npos);
  EXPECT_EQ(bytes.find("MaxClientHeight"), std::string::npos);  // the default is not stored

  auto target = std::make_unique<TDockTestForm>();
  target->resize(600, 800);
  TMemoryStream in;
  in.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  in.SetPosition(0);
  TReader reader(in);
  reader.ReadRootComponent(*target);
  auto* read = dynamic_cast<TDkToolWindow*>(target->FindComponent("Tool"));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->Docked());
  EXPECT_EQ(read->ClientAreaWidth(), 281);
  EXPECT_EQ(read->ClientAreaHeight(), 645);
  EXPECT_EQ(read->width(), 281 + 10);
  EXPECT_EQ(read->MinClientHeight, 20);
  EXPECT_EQ(read->MinClientWidth, 32);
  EXPECT_EQ(read->MaxClientWidth, 400);
  EXPECT_EQ(read->MaxClientHeight, 0);
}

// A 300 x 200 sheet laid out around a left dock, shown.
static std::pair<QWidget*, TDkDock*> SideDockOnSheet(ToolForm& f) {
  auto* sheet = new QWidget(f.form.get());
  sheet->setGeometry(0, 0, 300, 200);
  auto* dock = new TDkDock(f.form.get(), sheet);
  dock->SetPosition(dpLeft);
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(dock);
  sheet->show();
  return {sheet, dock};
}

// `pane` docked in `dock`'s row `row`, holding one control that fills its client (returned).
static QWidget* DockedWithControl(TDkToolWindow& pane, TDkDock& dock, int row) {
  auto* controlsColumn = new QVBoxLayout(pane.Client());
  controlsColumn->setContentsMargins(0, 0, 0, 0);
  auto* control = new QWidget;
  controlsColumn->addWidget(control);
  pane.SetDockRow(row);
  pane.SetCurrentDock(&dock);
  return control;
}

// A side dock asks its parent's layout for the length its longest row needs, each tool window
// at what its controls need in its frame, and tells it again when a control comes to need more
// or a window hides: a page laid out around the dock leaves its panes room for their controls
// (a plot squeezed over the command bar under it was the fault).
TEST(DkToolWindow, ASideDockAsksItsParentForItsPanesLeastLength) {
  ToolForm f;
  const auto [sheet, dock] = SideDockOnSheet(f);
  // Two panes one below the other in the first row, a third in a row of its own.
  std::vector<QWidget*> controls;
  std::vector<TDkToolWindow*> panes;
  for (const auto& [name, least, row] : {std::tuple{"A", 100, 0}, std::tuple{"B", 150, 0}, std::tuple{"C", 200, 1}}) {
    TDkToolWindow* pane = f.Window(name);
    QWidget* control = DockedWithControl(*pane, *dock, row);
    control->setMinimumHeight(least);
    controls.push_back(control);
    panes.push_back(pane);
  }
  QApplication::processEvents();
  const auto frame = [](TDkToolWindow* pane) { return pane->height() - pane->ClientAreaHeight(); };
  ASSERT_EQ(panes[0]->LaidOutRow(), panes[1]->LaidOutRow());
  ASSERT_NE(panes[0]->LaidOutRow(), panes[2]->LaidOutRow());
  EXPECT_EQ(sheet->minimumSizeHint().height(), 100 + frame(panes[0]) + 150 + frame(panes[1]));
  // A control of the lone pane comes to need more: its row is now the longest.
  controls[2]->setMinimumHeight(400);
  QApplication::processEvents();
  EXPECT_EQ(sheet->minimumSizeHint().height(), 400 + frame(panes[2]));
  // Hidden, it claims nothing; the dock hidden, none does.
  panes[2]->SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(sheet->minimumSizeHint().height(), 100 + frame(panes[0]) + 150 + frame(panes[1]));
  sheet->hide();
  EXPECT_LE(dock->minimumSizeHint().height(), 0);
}

// A pane longer than its side dock (its own size given back beside a pane dropped next to it)
// ends at the dock's end, no shorter than its controls need, and keeps its own size for when the
// dock is long enough again: the command row at its foot is never cut off below the sheet. Where
// even its controls' least does not fit, the dock asks its parent for that length (a page in a
// scroll area grows and scrolls to it).
TEST(DkToolWindow, APaneLongerThanItsSideDockEndsAtTheDocksEnd) {
  ToolForm f;
  const auto [sheet, dock] = SideDockOnSheet(f);
  TDkToolWindow* pane = f.Window("P");
  auto* controlsColumn = new QVBoxLayout(pane->Client());
  controlsColumn->setContentsMargins(0, 0, 0, 0);
  auto* controls = new QWidget;
  controls->setMinimumHeight(120);
  controlsColumn->addWidget(controls);
  pane->SetCurrentDock(dock);
  pane->SetClientAreaSize(100, 350);
  QApplication::processEvents();
  const int frame = pane->height() - pane->ClientAreaHeight();
  ASSERT_EQ(dock->height(), 200);
  EXPECT_EQ(pane->y() + pane->height(), 200);
  EXPECT_TRUE(pane->ShortenedByDock());
  EXPECT_EQ(pane->ContentHeight(), 350);
  // Asked for no more than it shows (a width of its own changing), it keeps its own length.
  pane->SetClientAreaSize(110, pane->ClientAreaHeight());
  EXPECT_EQ(pane->ContentHeight(), 350);
  // The dock long enough again: its own length.
  sheet->resize(300, 500);
  QApplication::processEvents();
  EXPECT_EQ(pane->height(), 350 + frame);
  EXPECT_FALSE(pane->ShortenedByDock());
  // Its controls need more than the dock is long: they get it, and the dock asks for it.
  sheet->resize(300, 200);
  controls->setMinimumHeight(250);
  QApplication::processEvents();
  EXPECT_EQ(pane->height(), 250 + frame);
  EXPECT_EQ(sheet->minimumSizeHint().height(), 250 + frame);
}

// Across a side dock the same: rows that a drop made run past the sheet ask its parent for their
// least thickness, and ask again when a window's controls come to need more (its content laid out
// anew once shown), the window then given that much: no column of controls is cut at the sheet's
// edge.
TEST(DkToolWindow, RowsRunningPastTheSheetAskAgainWhenTheirControlsNeedMore) {
  ToolForm f;
  const auto [sheet, dock] = SideDockOnSheet(f);
  std::vector<QWidget*> controls;
  std::vector<TDkToolWindow*> panes;
  for (int row = 0; row < 3; ++row) {
    TDkToolWindow* pane = f.Window("P" + std::to_string(row));
    QWidget* control = DockedWithControl(*pane, *dock, row);
    control->setMinimumWidth(100);
    pane->SetClientAreaSize(200, 100);
    controls.push_back(control);
    panes.push_back(pane);
  }
  // The third row dropped there: the rows run past the sheet.
  dock->CommitPositions = true;
  dock->LayoutDockRows();
  QApplication::processEvents();
  const int frame = panes[0]->width() - panes[0]->ClientAreaWidth();
  ASSERT_EQ(sheet->minimumSizeHint().width(), 3 * (100 + frame));
  // The last one's controls come to need more.
  controls[2]->setMinimumWidth(180);
  QApplication::processEvents();
  EXPECT_GE(panes[2]->ClientAreaWidth(), 180);
  EXPECT_EQ(sheet->minimumSizeHint().width(), 2 * (100 + frame) + 180 + frame);
}

// Each layer of nested sheets hears of its sheet's change in an event of its own.
void SettleLayers() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A left dock in a row nested in `sheet`'s layout, as the window places its docks.
TDkDock* LeftDockInARow(ToolForm& f, QWidget& sheet) {
  auto* dock = new TDkDock(f.form.get(), &sheet);
  dock->SetPosition(dpLeft);
  auto* column = new QVBoxLayout(&sheet);
  column->setContentsMargins(0, 0, 0, 0);
  auto* docksRow = new QHBoxLayout;
  column->addLayout(docksRow);
  docksRow->addWidget(dock);
  return dock;
}

// A side dock hidden with its sheet asks for nothing, and what lies around the sheet learns it
// though nothing there is shown: the dock in a row nested in its sheet's layout, the sheet in a
// stack on a page of an outer stack (stacks count their hidden sheets too). A page that still
// scrolled to a pane's least length after the pane's sheet had gone out of view was the fault.
TEST(DkToolWindow, ASideDockHiddenWithItsSheetNoLongerCountsAroundIt) {
  ToolForm f;
  auto* pages = new QStackedWidget(f.form.get());
  pages->setGeometry(0, 0, 300, 200);
  auto* other = new QWidget;
  auto* page = new QWidget;
  pages->addWidget(other);
  pages->addWidget(page);
  auto* sheets = new QStackedWidget;
  (new QVBoxLayout(page))->addWidget(sheets);
  auto* sheet = new QWidget;
  sheets->addWidget(sheet);
  TDkDock* dock = LeftDockInARow(f, *sheet);
  DockedWithControl(*f.Window("P"), *dock, 0)->setMinimumHeight(400);
  pages->setCurrentWidget(page);
  pages->show();
  SettleLayers();
  ASSERT_GE(pages->minimumSizeHint().height(), 400);
  pages->setCurrentWidget(other);
  SettleLayers();
  EXPECT_LT(sheet->minimumSizeHint().height(), 400);
  EXPECT_LT(page->minimumSizeHint().height(), 400);
  EXPECT_LT(pages->minimumSizeHint().height(), 400);
}

// What a side dock asks for across it reaches the layout its page control stands in, through a
// page control on a sheet of another one, and goes when the dock's sheet is hidden. A page
// control lays out its sheets by hand: the layout around it kept the least size it had read of
// it, and a page kept wide for a sheet gone out of view laid out the sheet shown in its stead that
// wide, its table cut at the window's edge.
TEST(DkToolWindow, WhatASideDockAsksReachesTheLayoutAroundItsPageControl) {
  ToolForm f;
  auto* page = new QWidget(f.form.get());
  page->setGeometry(0, 0, 300, 200);
  // The page control of the dock's sheet on a sheet of another one, as the window nests them.
  auto* outer = new QTabWidget;
  (new QVBoxLayout(page))->addWidget(outer);
  auto* outerSheet = new QWidget;
  outer->addTab(outerSheet, QStringLiteral("Outer"));
  auto* tabs = new QTabWidget;
  (new QVBoxLayout(outerSheet))->addWidget(tabs);
  auto* sheet = new QWidget;
  auto* other = new QWidget;
  tabs->addTab(sheet, QStringLiteral("Docked"));
  tabs->addTab(other, QStringLiteral("Other"));
  TDkDock* dock = LeftDockInARow(f, *sheet);
  page->show();
  SettleLayers();
  // Three rows dropped there run past the sheet: the dock asks for their least thickness.
  for (int row = 0; row < 3; ++row) {
    TDkToolWindow* pane = f.Window("P" + std::to_string(row));
    DockedWithControl(*pane, *dock, row)->setMinimumWidth(150);
    pane->SetClientAreaSize(200, 100);
  }
  dock->CommitPositions = true;
  dock->LayoutDockRows();
  SettleLayers();
  ASSERT_GE(page->minimumSizeHint().width(), 450);
  tabs->setCurrentWidget(other);
  SettleLayers();
  EXPECT_LT(tabs->minimumSizeHint().width(), 450);
  EXPECT_LT(outer->minimumSizeHint().width(), 450);
  EXPECT_LT(page->minimumSizeHint().width(), 450);
  // The page laid out anew: the sheet shown is as wide as the page.
  EXPECT_LT(other->width(), 300);
}
