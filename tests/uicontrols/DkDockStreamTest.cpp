// Docks and dockable windows in component streams: places from the streamed parent, row and
// position; "SavedAtRunTime"; a floating window from a designed form.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <string>

#include "DkFloatingWindowParent.h"
#include "DockTestSupport.h"
#include "Reader.h"
#include "ComponentStreamBytes.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

using streamtest::Read;
using streamtest::Write;

// Each test builds one StreamForm as the source and others as targets. A target starts without
// docks or windows, so whatever FindComponent returns there was created from the stream.
struct StreamForm {
  StreamForm() {
    // Runs for every StreamForm, several times per test, so registration has to tolerate repeated
    // calls. It comes first because reading creates components by their streamed class names.
    RegisterDockTestClasses();
    form = std::make_unique<TDockTestForm>();
    form->SetName("DockForm");
    form->resize(500, 300);
  }
  std::unique_ptr<TDockTestForm> form;
};

}  // namespace

TEST(DkDockStream, WindowsComeBackInTheirDocksRowsAndPositions) {
  StreamForm source;
  auto* top = new TDkDock(source.form.get(), source.form.get());
  top->SetName("TopDock");
  auto* left = new TDkDock(source.form.get(), source.form.get());
  left->SetName("LeftDock");
  left->SetPosition(dpLeft);
  auto make = [&](const std::string& name, TDkDock* dock, int row, int pos) {
    auto* w = new TTestDockableWindow(source.form.get());
    w->SetName(name);
    w->SetCurrentDock(dock);
    w->SetDockRow(row);
    w->SetDockPos(pos);
    return w;
  };
  make("One", top, 0, 0);
  make("Two", top, 1, 40);
  // Position 30 in the vertical left dock is measured downwards, so it comes back as y = 30.
  TTestDockableWindow* three = make("Three", left, 0, 30);
  // A non-default handle style shows in the geometry: 20 content + 4 frame + 9 handle gives the
  // height 33 expected below, against 30 with the single handle.
  three->SetDragHandleStyle(dhDouble);
  const std::string bytes = Write(*source.form);
  EXPECT_NE(bytes.find("SavedAtRunTime"), std::string::npos);

  StreamForm target;
  Read(bytes, *target.form);
  auto* newTop = dynamic_cast<TDkDock*>(target.form->FindComponent("TopDock"));
  auto* newLeft = dynamic_cast<TDkDock*>(target.form->FindComponent("LeftDock"));
  // Fatal, since the dynamic_cast yields null for a missing name as well as for a wrong class, and
  // the docks are dereferenced below.
  ASSERT_NE(newTop, nullptr);
  ASSERT_NE(newLeft, nullptr);
  EXPECT_EQ(newLeft->Position(), dpLeft);
  struct Expect {
    const char* name;
    TDkDock* dock;
    int row, pos;
    QRect geometry;
  } expects[] = {{"One", newTop, 0, 0, QRect(0, 0, 70, 24)},
                 {"Two", newTop, 1, 40, QRect(40, 24, 70, 24)},
                 {"Three", newLeft, 0, 30, QRect(0, 30, 64, 33)}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.name);
    auto* w = dynamic_cast<TTestDockableWindow*>(target.form->FindComponent(e.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CurrentDock(), e.dock);
    EXPECT_EQ(w->parentWidget(), e.dock->Client());
    EXPECT_EQ(w->DockRow(), e.row);
    EXPECT_EQ(w->DockPos(), e.pos);
    EXPECT_EQ(w->geometry(), e.geometry);
    EXPECT_TRUE(w->SavedAtRunTime());
    // The live source window is compared too, so the restored layout must match the original and
    // not just the fixed numbers.
    auto* old = dynamic_cast<TTestDockableWindow*>(source.form->FindComponent(e.name));
    EXPECT_EQ(w->geometry(), old->geometry());
  }
  // Two rows of 24 pixels each.
  EXPECT_EQ(newTop->height(), 48);
}

TEST(DkDockStream, DesignedFormsCarryNoSavedAtRunTime) {
  StreamForm source;
  auto* w = new TTestDockableWindow(source.form.get());
  w->SetName("Placed");
  w->SetParent(source.form.get());
  // The same form is written twice with only the design flag changed, so the flag alone decides
  // whether the mark appears.
  source.form->SetDesigning(true);
  EXPECT_EQ(Write(*source.form).find("SavedAtRunTime"), std::string::npos);
  source.form->SetDesigning(false);
  EXPECT_NE(Write(*source.form).find("SavedAtRunTime"), std::string::npos);
}

TEST(DkDockStream, FloatingWindowFromADesignedFormIsConvertedAndKeptOnScreen) {
  StreamForm source;
  auto* w = new TTestDockableWindow(source.form.get());
  w->SetName("Floater");
  auto* far = new TTestDockableWindow(source.form.get());
  far->SetName("FarAway");
  source.form->SetDesigning(true);
  w->MakeFloating(true);  // designed: stays on the form, floats at run time
  w->SetWindowBounds(30, 40, 80, 30);
  far->MakeFloating(true);
  // Left of and below the screen, so both coordinates have to be corrected on loading.
  far->SetWindowBounds(-5000, 9000, 80, 30);
  const std::string bytes = Write(*source.form);

  StreamForm target;
  // Moved away from the origin before reading, so form coordinates 30, 40 and the resulting screen
  // position differ and a skipped conversion would show.
  target.form->move(100, 50);
  target.form->show();
  Read(bytes, *target.form);
  auto* near = dynamic_cast<TTestDockableWindow*>(target.form->FindComponent("Floater"));
  ASSERT_NE(near, nullptr);
  EXPECT_TRUE(near->Floating());
  EXPECT_FALSE(near->SavedAtRunTime());
  ASSERT_NE(near->FloatParent(), nullptr);
  const QPoint expected = target.form->mapToGlobal(QPoint(30, 40));
  EXPECT_EQ(near->FloatingPosition(), (TPoint{expected.x(), expected.y()}));
  EXPECT_EQ(near->FloatParent()->Client()->size(), QSize(80, 30));
  EXPECT_EQ(near->geometry(), QRect(0, 0, 80, 30));

  auto* farAway = dynamic_cast<TTestDockableWindow*>(target.form->FindComponent("FarAway"));
  ASSERT_NE(farAway, nullptr);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const TPoint p = farAway->FloatingPosition();
  EXPECT_EQ(p.X, area.left());
  // QRect::bottom() is the last row inside the area, hence the + 1. With an area 600 high from 0
  // and a floating parent 50 high, the top lands at 599 + 1 - 50 = 550.
  EXPECT_EQ(p.Y, area.bottom() + 1 - farAway->FloatParent()->height());

  // Saved again at run time, the floating window keeps its screen position.
  const std::string runTime = Write(*target.form);
  StreamForm again;
  Read(runTime, *again.form);
  auto* back = dynamic_cast<TTestDockableWindow*>(again.form->FindComponent("Floater"));
  ASSERT_NE(back, nullptr);
  // True here but false for the window read from the designed stream: this stream was written by a
  // form not in design mode, so its position is taken as a screen position.
  EXPECT_TRUE(back->SavedAtRunTime());
  EXPECT_TRUE(back->Floating());
  EXPECT_EQ(back->FloatingPosition(), near->FloatingPosition());
}
