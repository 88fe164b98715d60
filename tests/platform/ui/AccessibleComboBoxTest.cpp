// What a screen reader hears of a drop-down list: its caption as its name, the item it shows as
// its value and as its read-only text, and that item marked selected in its list, after
// a change by the program too.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "AccessibleComboBox.h"
#include "UiTestEnvironment.h"

namespace {

// A unit chooser captioned "Stress" in a window of its own, shown.
struct Chooser {
  QWidget window;
  QLabel* caption = new QLabel(QStringLiteral("&Stress"), &window);
  QComboBox* combo = new QComboBox(&window);
  Chooser() {
    InstallAccessibleComboBoxes();
    // As with a screen reader listening: changes are told, and cached cells follow them.
    QAccessible::setActive(true);
    caption->setBuddy(combo);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(caption);
    column->addWidget(combo);
    combo->addItems({QStringLiteral("kPa"), QStringLiteral("psf"), QStringLiteral("psi")});
    window.show();
  }
  ~Chooser() { QAccessible::setActive(false); }
  QAccessibleInterface* Heard() const { return QAccessible::queryAccessibleInterface(combo); }
  // The text a reader reads from the chooser, "(none)" where it offers none.
  QString Text() const {
    QAccessibleTextInterface* text = Heard()->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("(none)");
  }
  // The items its list marks selected, as the reader finds them through the chooser.
  QStringList Selected() const {
    QStringList items;
    QAccessibleInterface* list = Heard()->childCount() > 0 ? Heard()->child(0) : nullptr;
    if (!list) return {QStringLiteral("(no list)")};
    for (int i = 0; i < list->childCount(); ++i)
      if (QAccessibleInterface* item = list->child(i); item && item->state().selected) items << item->text(QAccessible::Name);
    return items;
  }
};

TEST(AccessibleComboBox, NameTextAndSelectedItemFollowTheShownItem) {
  Chooser c;
  struct Step {
    const char* what;
    std::function<void(QComboBox&)> change;
    const char* shown;
  };
  const Step steps[] = {
      {"as made", [](QComboBox&) {}, "kPa"},
      {"chosen by the program", [](QComboBox& combo) { combo.setCurrentIndex(2); }, "psi"},
      {"chosen by its text", [](QComboBox& combo) { combo.setCurrentText(QStringLiteral("psf")); }, "psf"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(*c.combo);
    ASSERT_EQ(c.combo->currentText().toStdString(), step.shown);
    EXPECT_EQ(c.Heard()->role(), QAccessible::ComboBox);
    // Named by its caption, never by the item it shows.
    EXPECT_EQ(c.Heard()->text(QAccessible::Name).toStdString(), "Stress");
    EXPECT_EQ(c.Heard()->text(QAccessible::Value).toStdString(), step.shown);
    EXPECT_EQ(c.Text().toStdString(), step.shown);
    EXPECT_EQ(c.Selected(), QStringList{QString::fromLatin1(step.shown)});
  }
  // Emptied, it shows nothing and marks nothing.
  c.combo->clear();
  EXPECT_EQ(c.Text().toStdString(), "");
  EXPECT_EQ(c.Selected(), QStringList{});
}

// A list emptied and filled again while a reader listens (a unit table rebuilt, a port list
// refreshed): the reader, which has already looked at the items, hears the new ones by their
// names and the shown one marked selected, not the cells it had of the items gone.
TEST(AccessibleComboBox, AListRefilledIsHeardByItsNewItems) {
  Chooser c;
  c.combo->setCurrentIndex(1);
  ASSERT_EQ(c.Selected(), QStringList{QStringLiteral("psf")});  // the reader has met the old items
  struct Refill {
    const char* what;
    std::function<void(QComboBox&)> refill;
    QStringList items;
    const char* shown;
  };
  const Refill refills[] = {
      {"cleared and added to",
       [](QComboBox& combo) {
         combo.clear();
         combo.addItems({QStringLiteral("Pa"), QStringLiteral("kPa"), QStringLiteral("MPa"), QStringLiteral("bar")});
         combo.setCurrentIndex(2);
       },
       {"Pa", "kPa", "MPa", "bar"},
       "MPa"},
      {"items removed one by one and inserted",
       [](QComboBox& combo) {
         while (combo.count() > 0) combo.removeItem(0);
         combo.insertItem(0, QStringLiteral("psi"));
         combo.insertItem(0, QStringLiteral("psf"));
         combo.setCurrentIndex(1);
       },
       {"psf", "psi"},
       "psi"},
      {"fewer items, the shown one kept",
       [](QComboBox& combo) {
         combo.removeItem(0);
         combo.setCurrentIndex(0);
       },
       {"psi"},
       "psi"},
  };
  for (const Refill& step : refills) {
    SCOPED_TRACE(step.what);
    step.refill(*c.combo);
    ASSERT_EQ(c.combo->currentText().toStdString(), step.shown);
    EXPECT_EQ(c.Text().toStdString(), step.shown);
    EXPECT_EQ(c.Selected(), QStringList{QString::fromLatin1(step.shown)});
    QAccessibleInterface* list = c.Heard()->child(0);
    ASSERT_NE(list, nullptr);
    QStringList heard;
    for (int i = 0; i < list->childCount(); ++i) heard << (list->child(i) ? list->child(i)->text(QAccessible::Name) : QString());
    EXPECT_EQ(heard, step.items);
  }
}

// An editable chooser's text is its line edit's (a child of its own), not a text of the chooser.
TEST(AccessibleComboBox, AnEditableChooserLeavesItsTextToItsLineEdit) {
  Chooser c;
  c.combo->setEditable(true);
  c.combo->setEditText(QStringLiteral("12.5"));
  EXPECT_EQ(c.Heard()->textInterface(), nullptr);
  EXPECT_EQ(c.Heard()->text(QAccessible::Value).toStdString(), "12.5");
  ASSERT_EQ(c.Heard()->childCount(), 2);
  EXPECT_EQ(c.Heard()->child(1)->object(), c.combo->lineEdit());
}

}  // namespace
