// A radio button is heard as a radio button, named by its caption and telling whether it is the
// chosen one, also where the program keeps its partner (Qt not keeping it exclusive).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QWidget>

#include "AccessibleRadioButton.h"
#include "UiTestEnvironment.h"

namespace {

TEST(AccessibleRadioButton, HeardAsARadioButtonExclusiveOrNot) {
  InstallAccessibleRadioButtons();
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "kept exclusive by Qt" : "kept by the program");
    QWidget window;
    auto* between = new QRadioButton(QStringLiteral("&Between Points"), &window);
    auto* over = new QRadioButton(QStringLiteral("Over All Points"), &window);
    (new QHBoxLayout(&window))->addWidget(between);
    window.layout()->addWidget(over);
    for (QRadioButton* button : {between, over}) button->setAutoExclusive(exclusive);
    between->setChecked(true);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(between);
    EXPECT_EQ(heard->role(), QAccessible::RadioButton);
    EXPECT_EQ(heard->text(QAccessible::Name).toStdString(), "Between Points");
    EXPECT_TRUE(heard->state().checkable);
    EXPECT_TRUE(heard->state().checked);
    between->setChecked(false);
    over->setChecked(true);
    EXPECT_FALSE(heard->state().checked);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(over)->state().checked);
    // Pressed as a reader presses it.
    heard->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(between->isChecked());
  }
}

}  // namespace
