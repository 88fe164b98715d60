// The commands that choose data sets through the open-data dialog, on data sets of complete
// simulated tests: a comparison slot (the chosen data set goes into the selected slot and the
// Comparison page is laid out for it) and the hopper design's separate data sets; Cancel
// changes nothing.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "pages/AnalysisFixtureDatabase.h"
#include "pages/AnalysisPagesFixture.h"
#include "pages/AnalysisPages.h"
#include "AppTestSupport.h"
#include "ComboBox.h"
#include "pages/ComparisonSlotChooser.h"
#include "pages/HopperFileChooser.h"
#include "widgets/MainFormWidgets.h"
#include "datasets/OpenDataDlg.h"
#include "datasets/OpenDataForm.h"
#include "pages/ResultPages.h"
#include "pages/ResultPagesWidgetView.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"

namespace {

using apptest::AnalysisFixtureDatabase;

class DataSetChoosersTest : public apptest::AnalysisPagesFixture {
protected:
  void SetUp() override {
    AnalysisPagesFixture::SetUp();
    dialog = std::make_unique<TOpenDataDlg>(module->SX_Connect, module->Qry_ProdNames, module->Qry_BatchNos,
                                            module->Qry_SampleNos);
  }
  void TearDown() override {
    dialog.reset();
    AnalysisPagesFixture::TearDown();
  }

  // The form is answered by picking `product` and "Open", or by Cancel for an empty name.
  void Answer(const std::string& product) {
    dialog->Runner = [product](Topen_data_frm& form) {
      if (product.empty()) return false;
      const int index = form.cbx_ProdNames->findText(QString::fromStdString(product));
      EXPECT_GE(index, 0) << product;
      form.cbx_ProdNames->setCurrentIndex(index);
      form.btn_Open->click();
      return form.ModalResult() == mrOk;
    };
  }

  std::unique_ptr<TOpenDataDlg> dialog;
};

TEST_F(DataSetChoosersTest, TheChosenDataSetFillsTheSelectedSlotAndLaysThePageOut) {
  const auto& fixture = AnalysisFixtureDatabase::Get();
  // No row selected: slot 1. The first product of the list is taken unless another is picked.
  Answer("Limestone");
  ASSERT_TRUE(ChooseComparisonSlot(*dialog, *pages, -1));
  EXPECT_EQ(SlotSampleIDs[1], fixture.SampleIds[0]);
  EXPECT_TRUE(pages->View().Shown("pnl_DC_ZuriRes"));
  EXPECT_EQ(widgets.As<QListWidget>("lvw_plotlist")->count(), 8);

  // Row 1 selected: slot 2 takes the wall friction data set; the page is laid out again.
  Answer("Sugar");
  ASSERT_TRUE(ChooseComparisonSlot(*dialog, *pages, 1));
  EXPECT_EQ(SlotSampleIDs[2], fixture.SampleIds[2]);
  EXPECT_EQ(SlotTestTypes[2], 2);
  EXPECT_FALSE(pages->View().Shown("pnl_DC_ZuriRes"));

  // Cancel leaves the slots as they are.
  Answer("");
  EXPECT_FALSE(ChooseComparisonSlot(*dialog, *pages, 0));
  EXPECT_EQ(SlotSampleIDs[1], fixture.SampleIds[0]);
  EXPECT_EQ(SlotSampleIDs[2], fixture.SampleIds[2]);
  EXPECT_TRUE(dialogs.Questions().empty());
}

TEST_F(DataSetChoosersTest, ADoubleClickOnTheEmptyListChoosesForSlotOne) {
  auto* list = widgets.As<QListWidget>("lvw_plotlist");
  ASSERT_NE(list, nullptr);
  std::vector<int> rows;
  OnListDoubleClick(*list, [&](int row) { rows.push_back(row); });
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &click);
  EXPECT_EQ(rows, std::vector<int>{-1});
}

TEST_F(DataSetChoosersTest, HopperFileButtonsOfferOneTestTypeAndSetTheirDataSet) {
  const auto& fixture = AnalysisFixtureDatabase::Get();
  std::vector<std::string> offered;
  dialog->Runner = [&](Topen_data_frm& form) {
    offered.clear();
    for (int i = 0; i < form.cbx_ProdNames->count(); ++i) offered.push_back(form.cbx_ProdNames->itemText(i).toStdString());
    form.btn_Open->click();
    return form.ModalResult() == mrOk;
  };
  const struct {
    int tag, currentType, kind, chosenType;
    const char* product;
  } cases[] = {
      {1, 0, 1, 3, "Salt"},       // density button of a flow function: a bulk density data set
      {2, 0, 2, 2, "Sugar"},      // wall friction button: a wall friction data set
      {1, 2, 2, 2, "Sugar"},      // on a wall friction data set the buttons shift
      {2, 2, 3, 0, "Limestone"},
  };
  for (const auto& c : cases) {
    DensityFileID = HopperFileID = 0;
    const auto pick = ChooseHopperFile(*dialog, module->SX_Connect, c.tag, c.currentType);
    ASSERT_TRUE(pick) << c.tag << " " << c.currentType;
    EXPECT_EQ(offered, std::vector<std::string>{c.product});
    EXPECT_EQ(pick->Kind, c.kind);
    EXPECT_EQ(pick->SampleID, fixture.SampleIds[c.chosenType]);
    EXPECT_EQ(pick->Caption.substr(0, std::string(c.product).size() + 2), std::string(c.product) + " /");
    EXPECT_EQ(c.kind == 1 ? DensityFileID : HopperFileID, pick->SampleID);
    EXPECT_EQ(c.kind == 1 ? HopperFileID : DensityFileID, 0);
  }
  // Cancel keeps the choice made before.
  dialog->Runner = [](Topen_data_frm&) { return false; };
  EXPECT_FALSE(ChooseHopperFile(*dialog, module->SX_Connect, 2, 0));
  EXPECT_EQ(HopperFileID, fixture.SampleIds[0]);
  // The restriction held for those uses only: Open offers every type again.
  EXPECT_EQ(dialog->TestTypes, kAllTestTypes);
}

}  // namespace
