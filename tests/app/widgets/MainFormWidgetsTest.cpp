#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdlib>

#include "Controls.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "widgets/MainFormWidgets.h"
#include "UiTestEnvironment.h"

namespace {

class MainFormWidgetsTest : public testing::Test {
protected:
  void SetUp() override {
    form.resize(1280, 800);
    widgets.Build("pgctrl_main");
  }
  // Saves the window as a picture when SARNIX_APP_SHOTS names a folder (for looking at it).
  void Shot(const std::string& name) {
    if (const char* folder = std::getenv("SARNIX_APP_SHOTS")) form.grab().save(QString::fromStdString(std::string(folder) + "/" + name));
  }

  TForm form;
  MainFormWidgets widgets{form, form};
};

TEST_F(MainFormWidgetsTest, EveryInventoryEntryBelowThePagesIsBuiltUnderItsName) {
  for (const ControlEntry& entry : ControlInventory()) {
    // Items and the popup menu belong to the toolbar library's menus, built with the menu bar.
    if (!IsInside(entry.Name, "pgctrl_main") || IsInside(entry.Name, "pupmn_custompage") ||
        std::string_view(entry.Name) == "pupmn_custompage" || std::string_view(entry.Class) == "TDkItem")
      continue;
    QWidget* widget = widgets.Widget(entry.Name);
    ASSERT_NE(widget, nullptr) << entry.Name;
    EXPECT_EQ(widget->objectName().toStdString(), entry.Name);
  }
  EXPECT_NE(widgets.Action("savetest_bitem"), nullptr);
  auto* pages = widgets.As<QTabWidget>("pgctrl_main");
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 6);
  EXPECT_EQ(pages->tabText(4).toStdString(), "Setup");
  EXPECT_EQ(widgets.As<QGroupBox>("StandardGrp")->findChildren<QRadioButton*>().size(), 9);
}

TEST_F(MainFormWidgetsTest, ToolWindowsSitOnTheirDefaultDocks) {
  for (const char* name : {"sample_tlwn", "test_tlwn", "FL1Res_tlwn", "HCRes_tlwn"}) {
    auto* window = widgets.As<TDkToolWindow>(name);
    ASSERT_NE(window, nullptr) << name;
    ASSERT_NE(window->CurrentDock(), nullptr) << name;
    EXPECT_EQ(window->CurrentDock()->Name(), FindControlEntry(name)->Parent) << name;
  }
  EXPECT_EQ(widgets.As<TDkDock>("custom_left_dock")->Tag, 28);
}

TEST_F(MainFormWidgetsTest, TestsAndSetupPagesAsShown) {
  form.show();
  auto* pages = widgets.As<QTabWidget>("pgctrl_main");
  pages->setCurrentIndex(0);
  Shot("tests-page.png");
  pages->setCurrentIndex(4);
  Shot("setup-page.png");
  EXPECT_TRUE(widgets.Widget("COMportCb")->isVisible());
}

}  // namespace
