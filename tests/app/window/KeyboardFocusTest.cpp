// Tab and Shift+Tab walk the window's pages: no control keeps them for itself, so every control
// after it on the page can be reached by the keyboard alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QWidget>

#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "widgets/MainFormWidgets.h"

namespace {

class KeyboardFocusTest : public apptest::MainWindowFixture {
protected:
  void ShowPage(const char* sheet) {
    auto* pages = form->Widgets().As<QTabWidget>("pgctrl_main");
    ASSERT_NE(pages, nullptr);
    pages->setCurrentWidget(form->Widgets().Widget(sheet));
  }
  QWidget* Focused() const { return form->Widgets().Widget("pgctrl_main")->window()->focusWidget(); }
  // The control's name; a page control's tab bar as "tabs of" its nearest named ancestor.
  static std::string NameOf(const QWidget* w) {
    if (!w) return "(none)";
    if (w->objectName() != QLatin1String("qt_tabwidget_tabbar")) return w->objectName().toStdString();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (!p->objectName().isEmpty()) return "tabs of " + p->objectName().toStdString();
    return "tabs";
  }
  // Presses Tab (or Shift+Tab) `count` times from the focused control; the names focused after each.
  std::vector<std::string> Walk(int count, bool back = false) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      QWidget* from = Focused();
      if (!from) break;
      QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                      back ? Qt::ShiftModifier : Qt::NoModifier, "\t");
      QApplication::sendEvent(from, &press);
      QKeyEvent release(QEvent::KeyRelease, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier, "\t");
      QApplication::sendEvent(Focused(), &release);
      names.push_back(NameOf(Focused()));
    }
    return names;
  }
};

// The names in `walk` up to where it comes back to `start` (all of it when it never does).
std::vector<std::string> TabRound(const std::vector<std::string>& walk, const std::string& start) {
  std::vector<std::string> round;
  for (const std::string& name : walk) {
    round.push_back(name);
    if (name == start) break;
  }
  return round;
}

// No control keeps the focus: each Tab (Shift+Tab) moves it on.
void ExpectEachStepMoves(const std::string& start, const std::vector<std::string>& walk) {
  std::string previous = start;
  for (const std::string& name : walk) {
    EXPECT_NE(name, previous) << ::testing::PrintToString(walk);
    previous = name;
  }
}

// On the Setup page Tab goes from the speeds over the connection's controls and the instrument
// lamp on to Technical Support Display and round again; Shift+Tab goes the same way back.
TEST_F(KeyboardFocusTest, TabWalksTheSetupPagePastTheInstrumentLamp) {
  Start();
  ShowPage("tbsht_Setup");
  form->Widgets().Widget("nedt_TSpeed")->setFocus();
  ASSERT_EQ(NameOf(Focused()), "nedt_TSpeed");
  const std::vector<std::string> forth = Walk(40);
  ExpectEachStepMoves("nedt_TSpeed", forth);
  const std::vector<std::string> round = TabRound(forth, "nedt_TSpeed");
  ASSERT_GE(round.size(), 7u) << ::testing::PrintToString(forth);
  EXPECT_EQ(std::vector<std::string>(round.begin(), round.begin() + 6),
            (std::vector<std::string>{"nedt_ASpeed", "COMportCb", "btn_Connect", "btn_Search", "InstrLED",
                                      "ckbx_techsupport"}));
  EXPECT_EQ(round.back(), "nedt_TSpeed") << ::testing::PrintToString(forth);

  // Back from Technical Support Display: over the lamp to the speeds.
  form->Widgets().Widget("ckbx_techsupport")->setFocus();
  const std::vector<std::string> back = Walk(6, true);
  ExpectEachStepMoves("ckbx_techsupport", back);
  EXPECT_EQ(back, (std::vector<std::string>{"InstrLED", "btn_Search", "btn_Connect", "COMportCb", "nedt_ASpeed",
                                            "nedt_TSpeed"}));
}

// On the Analysis page Tab and Shift+Tab leave the graph for the controls around it.
TEST_F(KeyboardFocusTest, TabAndShiftTabLeaveTheGraphOnTheAnalysisPage) {
  Start();
  ShowPage("tbsht_Analysis");
  QWidget* graph = form->Widgets().Widget("RawData_Plot");
  ASSERT_NE(graph, nullptr);
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
    graph->setFocus();
    ASSERT_EQ(Focused(), graph);
    const std::vector<std::string> walk = Walk(3, back);
    ExpectEachStepMoves("RawData_Plot", walk);
    EXPECT_EQ(walk.front(), back ? "YaxisCb2" : "tabs of pgctrl_main") << ::testing::PrintToString(walk);
  }
}

}  // namespace
