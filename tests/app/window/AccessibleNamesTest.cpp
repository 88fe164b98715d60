// What a screen reader says of the window's controls: every control that takes the keyboard has
// a name, its caption (the label before it, the pane it shows), and a chooser's value is the item
// it shows, also after a change. The check of every control is the keyboard tour's
// (e2e::SpokenFaults), which it runs on the real window at each screen size.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "AccessibleNames.h"
#include "AccessibleTabRow.h"
#include "MainWindowFixture.h"
#include "widgets/MainFormWidgets.h"

namespace {

QString AccessibleText(QWidget* widget, QAccessible::Text text) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(text) : QString();
}

// How a control is known in a failure: its object name, or its class and its parent's name.
std::string Known(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName().toStdString();
  std::string parent = w->parentWidget() ? Known(w->parentWidget()) : "";
  return std::string(w->metaObject()->className()) + " in " + parent;
}

class AccessibleNamesTest : public apptest::MainWindowFixture {
protected:
  QWidget* W(const char* name) const { return form->Widgets().Widget(name); }

  // Every control that takes the focus by Tab while shown, with each sheet of every page shown
  // in turn (each tab of each page control, the nested ones too).
  std::vector<QWidget*> FocusableOnEverySheet() {
    QSet<QWidget*> seen;
    std::vector<QWidget*> found;
    const auto collect = [&] {
      for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || seen.contains(w)) continue;
        seen.insert(w);
        found.push_back(w);
      }
    };
    std::function<void(QTabWidget&)> walk = [&](QTabWidget& tabs) {
      for (int i = 0; i < tabs.count(); ++i) {
        tabs.setCurrentIndex(i);
        collect();
        for (QTabWidget* inner : tabs.widget(i)->findChildren<QTabWidget*>())
          if (inner->isVisible()) walk(*inner);
      }
    };
    walk(*form->Widgets().As<QTabWidget>("pgctrl_main"));
    return found;
  }
};

TEST_F(AccessibleNamesTest, EveryControlThatTakesTheFocusHasAName) {
  Start();
  const std::vector<QWidget*> controls = FocusableOnEverySheet();
  ASSERT_GT(controls.size(), 100u);
  std::vector<std::string> faults;
  for (QWidget* w : controls)
    for (const std::string& fault : e2e::SpokenFaults(*w)) faults.push_back(Known(w) + " " + fault);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  // The toolbars' extension buttons, shown only where a bar is short of room.
  for (QToolBar* bar : form->findChildren<QToolBar*>())
    for (QWidget* extension : bar->findChildren<QWidget*>(QStringLiteral("qt_toolbar_ext_button")))
      EXPECT_EQ(AccessibleText(extension, QAccessible::Name), "More Commands") << Known(bar);
}

// The name is the control's caption: the label before a field (not the title of the group it
// stands in), the label after the box it names, the pane a Display box shows; a chooser is named
// by its caption, never by the item it shows.
TEST_F(AccessibleNamesTest, EachControlIsNamedByItsCaption) {
  Start();
  const std::map<std::string, std::string> expected{
      {"cbx_SampName", "Sample Template"},
      {"cbx_ProdName", "Product Name"},
      {"cbx_BatchNo", "Batch Number"},
      {"cbx_SampNo", "Sample #"},
      {"nedt_Weight", "Sample Weight"},
      {"NotesMemo", "Notes"},
      {"nedt_MaxStress", "Maximum Stress"},
      {"OverCons_spin", "# of Overconsolidation Stresses"},
      {"ConsLoad_spin", "# of Consolidation Stresses"},
      {"LoadsGrid", "Test Steps"},
      {"TroughStrGrid", "Troughs"},
      {"LidStrGrid", "Lids"},
      {"cbx_Trough", "Trough"},
      {"cbx_Lid", "Lid"},
      {"ckbx_SaveRawData", "Save Raw Data"},
      {"ckbx_RG1", "Raw Data Graph"},
      {"ckbx_RD1", "Raw Data"},
      {"ckbx_SR1", "Stress Results"},
      {"ckbx_FLD1", "Vuzi Curve Data"},
      {"ckbx_HG1", "Hopper Half Angles Graph"},
      {"ckbx_DRC", "Density Curve Results Comparison"},
      {"cbx_LoadUnits", "Load"},
      {"cbx_DistUnits", "Distance"},
      {"cbx_StressUnits", "Stress"},
      {"cbx_DensUnits", "Density"},
      {"cbx_TimeUnits", "Time"},
      {"cbx_TempUnits", "Temperature"},
      {"cbx_WeightUnits", "Weight"},
      {"nedt_TSpeed", "Torsional Speed"},
      {"nedt_ASpeed", "Axial Speed"},
      {"COMportCb", "Port"},
      {"cbx_AnalysisRep", "Report Template"},
      {"XaxisCb", "X Axis"},
      {"RawDataGrid", "Raw Data"},
      {"RawData_Plot", "Raw Data Graph"},
      {"InstrLED", "Not Connected"},
  };
  for (const auto& [control, name] : expected) {
    SCOPED_TRACE(control);
    QWidget* w = W(control.c_str());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(AccessibleText(w, QAccessible::Name).toStdString(), name);
  }
  // A group keeps its own title.
  EXPECT_EQ(AccessibleText(W("SampIDGrp"), QAccessible::Name), "Sample Identification");
}

// A tab row is named by what it chooses among: the window's own row by its name, a sheet's row by
// the sheet's caption, whichever tab is in front (and the Raw Data sheet hidden); the tab in front
// is its value.
TEST_F(AccessibleNamesTest, EachTabRowIsNamedByWhatItChoosesAmong) {
  Start();
  const struct {
    const char* pages;
    const char* name;
  } rows[] = {
      {"pgctrl_main", "Main Pages"},
      {"pgctrl_analysis", "Analysis"},
      {"pgctrl_RawOne", "Raw Data"},
      {"pgctrl_HopperOne", "Hopper Design"},
      {"pgctrl_comparison", "Comparison"},
      {"pgctrl_ZuriComp", "Vuzi Function Curves"},
  };
  auto* analysis = form->Widgets().As<QTabWidget>("pgctrl_analysis");
  ASSERT_NE(analysis, nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pages);
    auto* pages = form->Widgets().As<QTabWidget>(row.pages);
    ASSERT_NE(pages, nullptr);
    for (const bool rawDataShown : {true, false}) {
      analysis->setTabVisible(0, rawDataShown);
      std::vector<int> shown;
      for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i)) shown.push_back(i);
      ASSERT_FALSE(shown.empty());
      for (int front : {shown.back(), shown.front()}) {
        pages->setCurrentIndex(front);
        EXPECT_EQ(AccessibleText(pages->tabBar(), QAccessible::Name).toStdString(), row.name);
        EXPECT_EQ(AccessibleText(pages->tabBar(), QAccessible::Value), pages->tabText(pages->currentIndex()));
        EXPECT_EQ(e2e::SpokenFaults(*pages->tabBar()), std::vector<std::string>{});
      }
    }
  }
  analysis->setTabVisible(0, true);
}

// A chooser's value is the item it shows, and stays so after a change; its name stays its
// caption. A label that changes its words renames its field.
TEST_F(AccessibleNamesTest, NamesAndValuesFollowChanges) {
  Start();
  for (const char* name : {"cbx_DistUnits", "COMportCb", "cbx_AnalysisRep", "cbx_Trough"}) {
    SCOPED_TRACE(name);
    auto* combo = qobject_cast<QComboBox*>(W(name));
    ASSERT_NE(combo, nullptr);
    if (combo->count() == 0) combo->addItems({"first", "second"});
    const QString caption = AccessibleText(combo, QAccessible::Name);
    for (int index : {combo->count() - 1, 0}) {
      combo->setCurrentIndex(index);
      EXPECT_EQ(AccessibleText(combo, QAccessible::Value), combo->currentText());
      EXPECT_EQ(AccessibleText(combo, QAccessible::Name), caption);
      EXPECT_NE(caption, combo->currentText());
      EXPECT_EQ(e2e::SpokenFaults(*combo), std::vector<std::string>{});
    }
  }
  auto* label = qobject_cast<QLabel*>(W("lbl_NumStresses"));
  ASSERT_NE(label, nullptr);
  label->setText("# of Stress Setpoints");
  EXPECT_EQ(AccessibleText(W("OverCons_spin"), QAccessible::Name), "# of Stress Setpoints");
}

// Each control of each kind that holds a value, changed by the keyboard and put back, is heard
// by its caption with the value it shows after each step, and comes back to its value; a unit
// chooser's change asks for the restart, answered No.
TEST_F(AccessibleNamesTest, ValuesChangedByTheKeyboardAreHeardAsShown) {
  Start();
  for (const e2e::KeyedChange& change : e2e::KeyedChanges()) {
    SCOPED_TRACE(change.control);
    QWidget* control = W(change.control.c_str());
    ASSERT_NE(control, nullptr);
    // No port on the test's machine: the chooser is given one to change to.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->count() == 1) combo->addItem(QStringLiteral("7"));
    control->setFocus();
    const std::size_t asked = dialogs.Messages().size();
    if (!change.question.empty()) dialogs.AnswerMessage(mrNo);
    EXPECT_EQ(e2e::KeyedChangeFaults(*control, change), std::vector<std::string>{});
    const std::vector<std::string> messages = dialogs.Messages();
    EXPECT_EQ(messages.size(), asked + (change.question.empty() ? 0 : 1));
    if (messages.size() > asked) {
      EXPECT_EQ(messages.back(), change.question);
    }
  }
}

// The change by the keyboard finds a field the keys do not change, a chooser with nothing to
// change to and a value that does not come back, and passes a labelled field, chooser and box.
TEST(KeyedChangeFaults, FindsChangesThatDoNotHoldOrComeBack) {
  QWidget window;
  auto* field = new QLineEdit(QStringLiteral("L-42"), &window);
  (new QLabel(QStringLiteral("Batch Number"), &window))->setBuddy(field);
  auto* chooser = new QComboBox(&window);
  chooser->addItems({QStringLiteral("meters (m)"), QStringLiteral("feet (ft)")});
  (new QLabel(QStringLiteral("Distance"), &window))->setBuddy(chooser);
  auto* box = new QCheckBox(QStringLiteral("Show Flow Indices"), &window);
  const e2e::KeyedChange typed{"field", e2e::ValueKeys::Typed, QStringLiteral("12.5")};
  const e2e::KeyedChange arrows{"chooser", e2e::ValueKeys::Arrows};
  EXPECT_EQ(e2e::KeyedChangeFaults(*field, typed), std::vector<std::string>{});
  EXPECT_EQ(field->text(), "L-42");
  EXPECT_EQ(e2e::KeyedChangeFaults(*chooser, arrows), std::vector<std::string>{});
  EXPECT_EQ(chooser->currentIndex(), 0);
  EXPECT_EQ(e2e::KeyedChangeFaults(*box, {"box", e2e::ValueKeys::Space}), std::vector<std::string>{});
  EXPECT_FALSE(box->isChecked());
  field->setReadOnly(true);
  EXPECT_EQ(e2e::KeyedChangeFaults(*field, typed),
            std::vector<std::string>{"keeps \"L-42\" after the keys of a change"});
  // A chooser that goes on to its next item on every change cannot be put back by the keys.
  QObject::connect(chooser, &QComboBox::currentIndexChanged, chooser, [chooser](int index) {
    if (index == 0) chooser->setCurrentIndex(1);
  });
  EXPECT_EQ(e2e::KeyedChangeFaults(*chooser, arrows),
            std::vector<std::string>{"does not come back to \"meters (m)\", it shows \"feet (ft)\""});
  chooser->removeItem(0);
  EXPECT_EQ(e2e::KeyedChangeFaults(*chooser, arrows), std::vector<std::string>{"offers no second item to change to"});
}

// The check finds a field named by the group it stands in (no label of its own), by another text
// than its label's, or by nothing, and passes a field its label names (the label's mnemonic mark
// is no part of the caption) and a group named by its title.
TEST(SpokenFaults, FindsNamesThatDifferFromTheCaptions) {
  QWidget window;
  auto* group = new QGroupBox(QStringLiteral("Sample &Identification"), &window);
  auto* unlabelled = new QLineEdit(QStringLiteral("L-42"), group);
  auto* labelled = new QLineEdit(QStringLiteral("Limestone"), group);
  (new QLabel(QStringLiteral("&Product Name"), group))->setBuddy(labelled);
  auto* renamed = new QLineEdit(group);
  (new QLabel(QStringLiteral("Batch Number"), group))->setBuddy(renamed);
  renamed->setAccessibleName(QStringLiteral("Batch"));
  EXPECT_EQ(e2e::ShownCaption(*labelled), "Product Name");
  EXPECT_EQ(e2e::SpokenFaults(*labelled), std::vector<std::string>{});
  EXPECT_EQ(e2e::SpokenFaults(*unlabelled),
            std::vector<std::string>{"is named \"Sample Identification\" after the group it stands in"});
  EXPECT_EQ(e2e::SpokenFaults(*renamed),
            std::vector<std::string>{"is named \"Batch\", its caption reads \"Batch Number\""});
  EXPECT_EQ(e2e::SpokenFaults(*group), std::vector<std::string>{});
  unlabelled->setAccessibleName(QStringLiteral("Sample #"));
  EXPECT_EQ(e2e::SpokenFaults(*unlabelled), std::vector<std::string>{});
  auto* blank = new QWidget(&window);
  blank->setFocusPolicy(Qt::TabFocus);
  EXPECT_EQ(e2e::SpokenFaults(*blank), std::vector<std::string>{"has no name"});
}

// The check finds a tab row named after one of its tabs (the one in front, or one hidden), and a
// sheet's row named other than the sheet's caption.
TEST(SpokenFaults, FindsTabRowsNamedAfterATab) {
  InstallAccessibleTabRows();  // as the program's windows have it
  QWidget window;
  auto* outer = new QTabWidget(&window);
  auto* inner = new QTabWidget;
  outer->addTab(new QLabel(QStringLiteral("raw")), QStringLiteral("Raw Data"));
  outer->addTab(inner, QStringLiteral("Stress &Data"));
  inner->addTab(new QLabel(QStringLiteral("graph")), QStringLiteral("Graph"));
  outer->setTabVisible(0, false);
  EXPECT_EQ(e2e::ShownCaption(*inner->tabBar()), "Stress Data");
  EXPECT_EQ(e2e::ShownCaption(*outer->tabBar()), "");
  EXPECT_EQ(e2e::TabRowNameFaults(*outer->tabBar(), QStringLiteral("Raw Data")),
            std::vector<std::string>{"is named \"Raw Data\" after its tab, which is hidden"});
  EXPECT_EQ(e2e::TabRowNameFaults(*outer->tabBar(), QStringLiteral("Stress Data")),
            std::vector<std::string>{"is named \"Stress Data\" after its tab"});
  EXPECT_EQ(e2e::TabRowNameFaults(*outer->tabBar(), QStringLiteral("Main Pages")), std::vector<std::string>{});
  inner->setAccessibleName(QStringLiteral("Graph"));
  const std::vector<std::string> faults = e2e::SpokenFaults(*inner->tabBar());
  EXPECT_NE(std::find(faults.begin(), faults.end(), "is named \"Graph\", its caption reads \"Stress Data\""), faults.end())
      << ::testing::PrintToString(faults);
  EXPECT_NE(std::find(faults.begin(), faults.end(), "is named \"Graph\" after its tab"), faults.end())
      << ::testing::PrintToString(faults);
  inner->setAccessibleName(QString());
  outer->setAccessibleName(QStringLiteral("Main Pages"));
  EXPECT_EQ(e2e::SpokenFaults(*outer->tabBar()), std::vector<std::string>{});
}

// The menu bar is in the window's tree as a menu bar with its menus, named by their captions.
TEST_F(AccessibleNamesTest, TheMenuBarIsInTheTreeWithItsMenus) {
  Start();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
  ASSERT_NE(window, nullptr);
  QAccessibleInterface* bar = nullptr;
  for (int i = 0; i < window->childCount() && !bar; ++i)
    if (QAccessibleInterface* child = window->child(i); child && child->role() == QAccessible::MenuBar) bar = child;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(QAccessible::Name), "Main Menu");
  std::vector<std::string> menus;
  for (int i = 0; i < bar->childCount(); ++i) {
    QAccessibleInterface* menu = bar->child(i);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::MenuItem);
    EXPECT_TRUE(menu->state().hasPopup);
    EXPECT_EQ(menu->parent(), bar);
    EXPECT_EQ(bar->indexOfChild(menu), i);
    menus.push_back(menu->text(QAccessible::Name).toStdString());
  }
  EXPECT_EQ(menus, (std::vector<std::string>{"View", "Communication", "Help"}));
}

}  // namespace
