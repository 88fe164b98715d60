// The candidate docks of a drag: their order, the docks a window may not use, hidden places
// and the window that may only stay in its dock.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <vector>

#include "DkDragTargets.h"
#include "DockTestSupport.h"
#include "UiTestEnvironment.h"

namespace {

// A form whose docks are created right, left, bottom, top, with a panel below them holding
// one more top dock and a hidden panel holding another.
struct TargetForm {
  TargetForm() {
    form = std::make_unique<TForm>();
    form->resize(600, 400);
    right = Dock(form.get(), dpRight);
    left = Dock(form.get(), dpLeft);
    bottom = Dock(form.get(), dpBottom);
    top = Dock(form.get(), dpTop);
    panel = new QWidget(form.get());
    panel->setGeometry(100, 100, 200, 200);
    inner = Dock(panel, dpTop);
    hiddenPanel = new QWidget(form.get());
    hiddenPanel->setGeometry(300, 100, 100, 100);
    hiddenDock = Dock(hiddenPanel, dpTop);
    form->show();
    hiddenPanel->hide();
    window = new TTestDockableWindow(form.get());
    window->SetName("W");
  }
  TDkDock* Dock(QWidget* parent, TDkDockPosition position) {
    auto* d = new TDkDock(form.get(), parent);
    d->SetPosition(position);
    return d;
  }
  std::unique_ptr<TForm> form;
  TDkDock *right, *left, *bottom, *top, *inner, *hiddenDock;
  QWidget *panel, *hiddenPanel;
  TTestDockableWindow* window;
};

using Docks = std::vector<TDkDock*>;

}  // namespace

TEST(DkDragTargets, OrderAndSkippedDocks) {
  TargetForm f;
  EXPECT_EQ(DkCandidateDocks(f.window, {f.form.get()}), (Docks{f.top, f.bottom, f.left, f.right, f.inner}));
  // The current dock comes first.
  f.window->SetCurrentDock(f.left);
  EXPECT_EQ(DkCandidateDocks(f.window, {f.form.get()}), (Docks{f.left, f.top, f.bottom, f.right, f.inner}));
  // Docks that refuse dragging or positions the window may not use are left out.
  f.bottom->SetAllowDrag(false);
  f.window->SetDockableTo((1u << dpTop) | (1u << dpBottom) | (1u << dpRight));
  EXPECT_EQ(DkCandidateDocks(f.window, {f.form.get()}), (Docks{f.top, f.right, f.inner}));
}

TEST(DkDragTargets, OtherFormsFollowOnce) {
  TargetForm f;
  TargetForm g;
  EXPECT_EQ(DkCandidateDocks(f.window, {f.form.get(), g.form.get(), f.form.get()}),
            (Docks{f.top, f.bottom, f.left, f.right, f.inner, g.top, g.bottom, g.left, g.right, g.inner}));
  // Each dock is listed once, the current one first.
  f.window->SetCurrentDock(f.inner);
  EXPECT_EQ(DkCandidateDocks(f.window, {f.form.get()}), (Docks{f.inner, f.top, f.bottom, f.left, f.right}));
}

TEST(DkDragTargets, CannotChangeDocksKeepsOnlyTheCurrentDock) {
  TargetForm f;
  f.window->SetDockMode(dmCannotFloatOrChangeDocks);
  EXPECT_TRUE(DkCandidateDocks(f.window, {f.form.get()}).empty());
  f.window->SetCurrentDock(f.right);
  f.right->SetAllowDrag(false);
  EXPECT_EQ(DkCandidateDocks(f.window, {f.form.get()}), (Docks{f.right}));
}
