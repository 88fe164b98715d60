// The toolbars demo form: the menu bar spans the window, its shortcuts and Alt keys work from
// the edit, and the tool window's toolbar hosts its combo box and hides what does not fit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "DkChevronItem.h"
#include "DkPopupPlacement.h"
#include "DkPopupWindow.h"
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
  // The context menu's shortcut works from the edit too.
  KeyClick(demo->Edit, Qt::Key_U, Qt::ControlModifier, "\x15");
  EXPECT_EQ(demo->Status->text(), "Ran: Show Units (on)");
  EXPECT_TRUE(demo->ShowUnits->Checked());
  EXPECT_EQ(demo->Edit->text(), "");
  KeyClick(demo->Edit, Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible()) << "Escape leaves the main window open";

  TDkToolbar* bar = demo->SampleBar;
  auto* combo = bar->Client()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(bar->FindControlItem(combo), nullptr);
  EXPECT_EQ(bar->width(), demo->SampleWindow->ClientAreaWidth());
  EXPECT_TRUE(bar->View()->Find(bar->Chevron())->Shown);
  delete form;
  TKeyPipeline::Instance().SetMainForm(nullptr);
}

namespace {
// What the chevron's popup lists when it opens, in order.
std::vector<std::string> ChevronPopupCaptions(TDkToolbar* bar) {
  TDkView* view = bar->View();
  TDkItemViewer* chevron = view->Find(bar->Chevron());
  TDkPopupWindow* popup = bar->Chevron()->CreatePopupWindow(view, chevron, false, false, false, {0, 0}, dkpaLeft);
  std::vector<std::string> captions;
  if (!popup) return captions;
  TDkPopupView* popupView = popup->View();
  popupView->ValidatePositions();
  for (int i = 0; i < popupView->ViewerCount(); ++i)
    if (popupView->Viewer(i)->Shown) captions.push_back(popupView->Viewer(i)->Item()->Caption());
  view->CloseChildPopup();
  return captions;
}
bool Intersects(const QWidget* w, const QRect& area) { return w->geometry().intersects(area); }
}  // namespace

// The tool window's toolbar shows its combo box and hides "Save" behind the chevron; narrowed,
// the combo box goes too: out of sight, out of the Tab order, and not in the chevron's popup
// (a control cannot be listed in a menu). The window's fields stay below the toolbar.
TEST(ToolbarsDemo, ToolWindowToolbarHidesWhatDoesNotFit) {
  TToolbarsDemo* demo = BuildToolbarsDemo();
  TForm* form = demo->Form;
  form->show();
  QApplication::processEvents();
  TDkToolbar* bar = demo->SampleBar;
  auto* combo = bar->Client()->findChild<QComboBox*>("SampleCombo");
  ASSERT_NE(combo, nullptr);
  TDkControlItem* comboItem = bar->FindControlItem(combo);
  ASSERT_NE(comboItem, nullptr);
  auto* fields = demo->SampleWindow->Client()->findChild<QLabel*>("SampleFields");
  ASSERT_NE(fields, nullptr);

  struct Case {
    int width;
    bool comboShown;
    std::vector<std::string> listed;
  };
  for (const Case& c : {Case{kSampleWindowWidth, true, {"Save"}}, Case{130, false, {"Save"}},
                        Case{kSampleWindowWidth, true, {"Save"}}}) {
    SCOPED_TRACE(c.width);
    demo->SampleWindow->SetClientAreaSize(c.width, 120);
    QApplication::processEvents();
    const QRect area = bar->Client()->rect();
    EXPECT_EQ(bar->View()->Find(comboItem)->Shown, c.comboShown);
    EXPECT_EQ(bar->View()->Find(comboItem)->OffEdge, !c.comboShown);
    EXPECT_EQ(Intersects(combo, area), c.comboShown) << "an off-edge control is out of sight";
    EXPECT_EQ(bar->GetTabOrderList().size(), c.comboShown ? 1u : 0u);
    EXPECT_TRUE(bar->Chevron()->Enabled());
    EXPECT_EQ(ChevronPopupCaptions(bar), c.listed);
    EXPECT_GE(fields->y(), bar->geometry().bottom()) << "the fields sit below the toolbar";
  }
  delete form;
  TKeyPipeline::Instance().SetMainForm(nullptr);
}
