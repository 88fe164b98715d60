// Owner windows and page-control helpers.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "Controls.h"
#include "PlotControls.h"
#include "UiTestEnvironment.h"

namespace {

// Checks the owner lookup, the page-index helpers and the key queries on small objects built in
// each test. The lookup passes over nearer controls to reach a form, and without a form it returns
// the outermost control. A chain of plain components gives null.
TEST(PlotControls, OwnerWindowPrefersTheFirstFormElseTheOutermostControl) {
  TForm form;
  TCustomControl panel(&form);
  TCustomControl inner(&panel);
  TComponent item(&inner);
  EXPECT_EQ(OwnerWindow(item), &form);

  TCustomControl outer;
  TCustomControl middle(&outer);
  TComponent leaf(&middle);
  EXPECT_EQ(OwnerWindow(leaf), &outer);

  TComponent root;
  TComponent child(&root);
  EXPECT_EQ(OwnerWindow(child), nullptr);
  EXPECT_EQ(OwnerWindow(root), nullptr);
}

TEST(PlotControls, PageIndexHelpers) {
  QTabWidget pages;
  EXPECT_EQ(ActivePageIndex(pages), -1);
  for (int i = 0; i < 3; ++i) pages.addTab(new QWidget, QString::number(i));
  SetActivePageIndex(pages, 2);
  EXPECT_EQ(ActivePageIndex(pages), 2);
  SetActivePageIndex(pages, 3);  // no such page: unchanged
  // -1 is refused too, though it is what a widget without tabs reports.
  SetActivePageIndex(pages, -1);
  EXPECT_EQ(ActivePageIndex(pages), 2);
}

TEST(PlotControls, NoKeyIsDownOffscreen) {
  EXPECT_FALSE(ShiftKeyDown());
  EXPECT_FALSE(ControlKeyDown());
}

}  // namespace
