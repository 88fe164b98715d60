// Control items: the item, the form that owns both, and the parent widget may each be freed
// first; the control is freed exactly once and the item never holds a freed control.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "ComboBox.h"
#include "Controls.h"
#include "DkItems.h"
#include "ItemTestSupport.h"
#include "UiTestEnvironment.h"
#include "WidgetTeardown.h"

TEST(ControlItem, FreeingTheItemFreesItsControl) {
  TForm form;
  auto* control = new TCustomControl(&form, &form);
  QPointer<QWidget> watch(control);
  auto* item = new TDkControlItem(&form, control);
  EXPECT_EQ(item->Control(), control);
  delete item;
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_TRUE(form.children().isEmpty() || !form.findChild<TCustomControl*>());
}

TEST(ControlItem, ControlFreedElsewhereBecomesNone) {
  TForm form;
  TDkRootItem root;
  itemtest::Recorder recorder;
  auto* item = new TDkControlItem(&form);
  item->SetName("ci");
  root.Add(item);
  recorder.Watch(root);

  // a component control freed by its owner
  auto* control = new TCustomControl(&form, &form);
  item->SetControl(control);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"InvalidateAndResize ci"}));
  delete control;
  EXPECT_EQ(item->Control(), nullptr);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"InvalidateAndResize ci"}));

  // a plain widget freed by its parent widget
  auto* bar = new QWidget(&form);
  item->SetControl(new QLabel("Sample", bar));
  recorder.Take();
  delete bar;
  EXPECT_EQ(item->Control(), nullptr);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"InvalidateAndResize ci"}));
  root.UnregisterNotification(recorder.proc);
  root.Remove(item);
  delete item;
}

TEST(ControlItem, FormFreesItemAndControlOnceInEitherOrder) {
  for (bool controlFirst : {true, false}) {
    QPointer<QWidget> watch;
    {
      TForm form;
      auto* toolbar = new TCustomControl(&form, &form);
      auto* root = new TDkRootItem(&form);
      TDkControlItem* item = nullptr;
      TCustomControl* control = nullptr;
      if (controlFirst) {
        control = new TCustomControl(&form, toolbar);
        item = new TDkControlItem(&form, control);
      } else {
        item = new TDkControlItem(&form);
        control = new TCustomControl(&form, toolbar);
        item->SetControl(control);
      }
      root->Add(item);
      watch = control;
    }
    EXPECT_TRUE(watch.isNull()) << controlFirst;
  }
}

TEST(ControlItem, ParentWidgetFreedBeforeTheItem) {
  TForm form;
  auto* toolbar = new TCustomControl(&form, &form);
  auto* control = new TCustomControl(&form, toolbar);
  TDkControlItem item(nullptr, control);
  delete toolbar;  // takes the control with it
  EXPECT_EQ(item.Control(), nullptr);
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(ControlItem, ComboBoxInAToolbarAnnouncesItsTeardown) {
  TForm form;
  auto* combo = new TComboBox(&form, &form);
  combo->setObjectName("unit_cb");
  TDkControlItem item(nullptr, combo);
  std::vector<std::string> announced;
  const int id = AddWidgetTeardownListener([&](QWidget* w) {
    // the item still holds the combo box while it is announced
    announced.push_back(w->objectName().toStdString() + (item.Control() == w ? " held" : " gone"));
  });
  delete combo;
  RemoveWidgetTeardownListener(id);
  EXPECT_EQ(announced, (std::vector<std::string>{"unit_cb held"}));
  EXPECT_EQ(item.Control(), nullptr);
}
