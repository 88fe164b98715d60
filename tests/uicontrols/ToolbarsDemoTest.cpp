// The toolbars demo form: the menu bar spans the window, its shortcuts and Alt keys work from
// the edit, and the tool window's toolbar hosts its combo box and hides what does not fit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "DkChevronItem.h"
#include "DkToolWindow.h"
#include "KeyPipeline.h"
#include "ToolbarTestSupport.h"
#include "UiDemoToolbars.h"
#include "UiTestEnvironment.h"

using namespace tbtest;

TEST(ToolbarsDemo, MenuBarKeysAndToolWindowToolbar) {
  TToolbarsDemo* demo = BuildToolbarsDemo();
  TForm* form = demo->Form;
  form->show();
  form->activateWindow();
  demo->Edit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(demo->MenuBar->width(), form->width());
  EXPECT_EQ(demo->MenuBar->y(), 0);

  KeyClick(demo->Edit, Qt::Key_S, Qt::ControlModifier, "\x13");
  EXPECT_EQ(demo->Status->text(), "Ran: Save");
  KeyClick(demo->Edit, Qt::Key_R, Qt::AltModifier, "r");
  EXPECT_EQ(demo->Status->text(), "Ran: Run");
  KeyClick(demo->Edit, Qt::Key_P, Qt::ControlModifier, "\x10");
  EXPECT_EQ(demo->Status->text(), "Ran: Color Printing (on)");
  EXPECT_TRUE(demo->ColorPrinting->Checked());
  EXPECT_EQ(demo->Edit->text(), "");

  TDkToolbar* bar = demo->SampleBar;
  auto* combo = bar->Client()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(bar->FindControlItem(combo), nullptr);
  EXPECT_EQ(bar->width(), demo->SampleWindow->ClientAreaWidth());
  EXPECT_TRUE(bar->View()->Find(bar->Chevron())->Shown);
  EXPECT_TRUE(bar->View()->Find(bar->FindControlItem(combo))->OffEdge);
  delete form;
  TKeyPipeline::Instance().SetMainForm(nullptr);
}
