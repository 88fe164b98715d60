// The docks demo of uidemo: its buttons move the chosen window between docks, rows and
// positions, float it and dock it again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include "Controls.h"
#include "DkDock.h"
#include "ApplicationState.h"
#include "DkDockableWindow.h"
#include "DkFloatingWindowParent.h"
#include "DockDemo.h"
#include "UiTestEnvironment.h"

TEST(DockDemo, ButtonsMoveTheChosenWindow) {
  TDockDemo* demo = BuildDockDemo();
  demo->Form->show();
  ASSERT_EQ(demo->Docks.size(), 5u);
  ASSERT_EQ(demo->Windows.size(), 8u);
  TDkDock* top = demo->Docks[0];
  TDkDock* bottom = demo->Docks[1];
  TDkCustomDockableWindow* file = demo->Windows[0];
  TDkCustomDockableWindow* edit = demo->Windows[1];
  EXPECT_EQ(file->CurrentDock(), top);
  EXPECT_EQ(edit->LaidOutRow(), 0);
  EXPECT_EQ(edit->x(), 110);
  EXPECT_EQ(top->height(), 2 * 26 + 1);  // two rows and the bound line

  demo->Chooser->setCurrentIndex(1);
  demo->NextRow();
  EXPECT_EQ(edit->LaidOutRow(), 1);
  EXPECT_EQ(edit->LaidOutPos(), 110);  // its position holds in the View bar's row
  demo->MoveAlong(20);
  EXPECT_EQ(edit->LaidOutPos(), 130);
  demo->NextDock();
  EXPECT_EQ(edit->CurrentDock(), bottom);
  EXPECT_EQ(edit->geometry().height(), 74);  // the row of the Log panel

  demo->FloatOrDock();
  EXPECT_TRUE(edit->Floating());
  demo->FloatOrDock();
  EXPECT_EQ(edit->CurrentDock(), bottom);

  // Through all docks to the one on the second sheet, which comes to the front.
  demo->NextDock();
  demo->NextDock();
  demo->NextDock();
  EXPECT_EQ(edit->CurrentDock(), demo->Docks[4]);
  EXPECT_EQ(demo->Tabs->currentIndex(), 1);
  EXPECT_EQ(edit->geometry().size(), QSize(154, 120 + 4 + 9));  // turned, in the Tests panel's column

  demo->Reset();
  EXPECT_EQ(edit->CurrentDock(), top);
  EXPECT_EQ(edit->x(), 110);
  delete demo->Form;
}

TEST(DockDemo, ClicksAsAUserWouldMakeThem) {
  TDockDemo* demo = BuildDockDemo();
  demo->Form->show();
  QPushButton* nextDock = nullptr;
  for (QPushButton* b : demo->Form->findChildren<QPushButton*>())
    if (b->text() == "Next dock") nextDock = b;
  ASSERT_NE(nextDock, nullptr);
  demo->Chooser->setCurrentIndex(5);  // Log, on the bottom dock
  TDkCustomDockableWindow* log = demo->Windows[5];
  nextDock->click();
  EXPECT_EQ(log->CurrentDock(), demo->Docks[2]);  // the left dock

  // A double-click on its handle floats it.
  const QPoint handle(30, 4);  // the handle runs across the top on a vertical dock
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(handle), QPointF(log->mapToGlobal(handle)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(log, &dbl);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(handle), QPointF(log->mapToGlobal(handle)), Qt::LeftButton,
                 Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(log, &up);
  EXPECT_TRUE(log->Floating());
  EXPECT_TRUE(log->FloatParent()->isVisible());
  // The left dock keeps it as its last dock but shows it no more.
  EXPECT_EQ(demo->Docks[2]->VisibleWindows().size(), 2u);
  delete demo->Form;
}
