// The announcement that a component's widget is about to be torn down.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "Controls.h"
#include "UiTestEnvironment.h"
#include "WidgetTeardown.h"

TEST(WidgetTeardownTest, AnnouncedWhileTheWidgetAndItsChildrenAreWhole) {
  std::vector<std::string> seen;
  const int id = AddWidgetTeardownListener([&](QWidget* w) {
    // the widget still has its name and its child at this point
    seen.push_back(w->objectName().toStdString() + ":" + std::to_string(w->children().size()));
  });
  auto* form = new TForm;
  form->setObjectName("form");
  auto* control = new TCustomControl(form, form);
  control->setObjectName("control");
  delete form;
  RemoveWidgetTeardownListener(id);
  // the form goes first (its control still inside), the control when its owner frees it
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].substr(0, 5), "form:");
  EXPECT_NE(seen[0], "form:0");
  EXPECT_EQ(seen[1], "control:0");
}

TEST(WidgetTeardownTest, ListenersMayLeaveAndThrow) {
  int calls = 0;
  int second = 0;
  int first = 0;
  first = AddWidgetTeardownListener([&](QWidget*) {
    ++calls;
    RemoveWidgetTeardownListener(first);
    throw std::runtime_error("ignored");
  });
  second = AddWidgetTeardownListener([&](QWidget*) { ++calls; });
  delete new TCustomControl;
  EXPECT_EQ(calls, 2);
  delete new TCustomControl;
  EXPECT_EQ(calls, 3);
  RemoveWidgetTeardownListener(second);
  delete new TCustomControl;
  EXPECT_EQ(calls, 3);
}
