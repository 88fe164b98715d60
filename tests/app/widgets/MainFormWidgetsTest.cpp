#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "NumEdit.h"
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

// The warning signs beside the unit choosers and the sample's warning wait, hidden, without the
// style's sign (a desktop's style searches the icon theme for it); shown, each has the sign the
// style gives, asked once for them all.
TEST_F(MainFormWidgetsTest, WarningSignsAskTheStyleForTheSignAtTheirFirstShow) {
  const char* const signs[] = {"img_load", "img_Dist", "img_Stress", "img_Dens",
                               "img_Time", "img_Temp", "img_Weight", "img_SampWarn"};
  for (const char* name : signs) {
    auto* label = widgets.As<QLabel>(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_TRUE(label->isHidden()) << name;
    EXPECT_TRUE(label->pixmap().isNull()) << name;
  }
  form.show();
  widgets.As<QTabWidget>("pgctrl_main")->setCurrentIndex(4);  // the Setup page, with the unit choosers
  auto* stress = widgets.As<QLabel>("img_Stress");
  auto* sample = widgets.As<QLabel>("img_SampWarn");
  stress->show();
  sample->setVisible(true);
  const QImage styles = stress->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16).toImage();
  ASSERT_FALSE(styles.isNull());
  EXPECT_EQ(stress->pixmap().toImage(), styles);
  EXPECT_EQ(sample->pixmap().cacheKey(), stress->pixmap().cacheKey());
  // Its place, made as it shows, is the sign's size.
  EXPECT_TRUE(stress->isVisible());
  EXPECT_GE(stress->width(), 16);
  EXPECT_GE(stress->height(), 16);
  EXPECT_TRUE(widgets.As<QLabel>("img_Temp")->pixmap().isNull());
}

// A page left to its first need: built whole, once, at the first look-up of anything on it or at
// its first show, and what was given to its controls meanwhile reaches them in its order.
class PageBuiltWhenFirstNeededTest : public testing::Test {
protected:
  // A window whose Statistics page waits.
  void Fresh() {
    widgets.reset();
    form = std::make_unique<TForm>();
    form->resize(1280, 800);
    widgets = std::make_unique<MainFormWidgets>(*form, *form);
    widgets->BuildWhenFirstNeeded("tbsht_Statistics");
    widgets->Build("pgctrl_main");
  }
  // The entries below the page the builder makes (all but items); with `inWindow`, those found
  // in the window by name without a look-up (which would build them).
  int BelowThePage(bool inWindow) const {
    int count = 0;
    for (const ControlEntry& entry : ControlInventory())
      if (IsInside(entry.Name, "tbsht_Statistics") && std::string_view(entry.Class) != "TDkItem" &&
          (!inWindow || form->findChild<QWidget*>(QString::fromUtf8(entry.Name))))
        ++count;
    return count;
  }

  std::unique_ptr<TForm> form;
  std::unique_ptr<MainFormWidgets> widgets;
};

TEST_F(PageBuiltWhenFirstNeededTest, ThePageIsBuiltWholeAtItsFirstNeedWithWhatWasGivenMeanwhile) {
  using W = MainFormWidgets;
  struct Need {
    const char* what;
    std::function<void(TForm&, W&)> need;
    bool shown;
  };
  const Need needs[] = {
      {"a look-up of a control on it", [](TForm&, W& w) { EXPECT_NE(w.Widget("FileListGrid"), nullptr); }, false},
      {"a look-up of an item on it", [](TForm&, W& w) { EXPECT_NE(w.Action("add_bitem"), nullptr); }, false},
      {"a peek at a control on it", [](TForm&, W& w) { EXPECT_NE(w.Peek("nedt_WAngle"), nullptr); }, false},
      {"its first show",
       [](TForm& form, W& w) {
         form.show();
         w.As<QTabWidget>("pgctrl_main")->setCurrentIndex(3);
       },
       true},
  };
  for (const Need& need : needs) {
    SCOPED_TRACE(need.what);
    Fresh();
    // The page itself is there (its tab, its place in the window), nothing on it.
    ASSERT_NE(widgets->Widget("tbsht_Statistics"), nullptr);
    EXPECT_FALSE(widgets->IsBuilt("tbsht_Statistics"));
    EXPECT_FALSE(widgets->IsBuilt("nedt_WAngle"));
    EXPECT_TRUE(widgets->IsBuilt("COMportCb"));
    EXPECT_EQ(BelowThePage(true), 0);
    // Given meanwhile: a mask, then a value shown by it, and work of the page's own.
    std::vector<std::string> done;
    widgets->With<TNumEdit>("nedt_WAngle", [&done](TNumEdit& edit) {
      edit.SetMask("9999.999;1; ");
      done.push_back("mask");
    });
    widgets->With<TNumEdit>("nedt_WAngle", [&done](TNumEdit& edit) {
      edit.SetValue(12.5);
      done.push_back("value");
    });
    widgets->WhenBuilt("tbsht_Statistics", [&done] { done.push_back("page"); });
    // What is not on the page is given at once.
    widgets->With<QWidget>("COMportCb", [&done](QWidget&) { done.push_back("setup"); });
    EXPECT_EQ(done, std::vector<std::string>{"setup"});

    need.need(*form, *widgets);
    EXPECT_TRUE(widgets->IsBuilt("tbsht_Statistics"));
    EXPECT_EQ(BelowThePage(true), BelowThePage(false));
    EXPECT_EQ(done, (std::vector<std::string>{"setup", "mask", "value", "page"}));
    EXPECT_EQ(widgets->As<TNumEdit>("nedt_WAngle")->Text(), "  12.500");  // by the mask given first
    // Shown: the page's controls show with it.
    if (need.shown) {
      EXPECT_TRUE(widgets->Widget("FileListGrid")->isVisible());
      EXPECT_TRUE(widgets->Widget("nedt_WAngle")->isVisible());
    }
    // Once: what is given later is given at once, and the page is not built again.
    widgets->WhenBuilt("nedt_WAngle", [&done] { done.push_back("later"); });
    EXPECT_EQ(done.back(), "later");
    EXPECT_EQ(BelowThePage(true), BelowThePage(false));
  }
}

}  // namespace
