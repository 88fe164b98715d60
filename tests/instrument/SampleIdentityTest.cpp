/*
 * Drives the product, batch and sample boxes of the test setup against rows inserted into a
 * database. Each test first puts the view into the state an operator would leave, then calls the
 * matching handler on `identity` and reads the boxes back. The boxes depend on each other in one
 * direction: a product change refills batches and samples, a batch change the samples alone.
 */
#include "SampleIdentity.h"

#include "TestSetupTestSupport.h"

namespace {

using C = SetupControl;

class SampleIdentityTest : public SetupDatabaseTest {
protected:
  void SetUp() override {
    SetupDatabaseTest::SetUp();
    // Flour's batches go in as B-2 before B-1, and Flour, B-1, 1 goes in twice, so the lists
    // expected below need both sorting and removal of duplicates.
    for (const auto& [product, batch, sample] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"Flour", "B-2", "1"}, {"Flour", "B-1", "2"}, {"Flour", "B-1", "1"}, {"Flour", "B-1", "1"},
             {"Sugar", "S-9", "4"}})
      module->SX_Connect.ExecuteRaw(std::string("INSERT INTO \"Sample Information\" (ProductName, BatchNumber, ") +
                                    "SampleNumber) VALUES ('" + product + "', '" + batch + "', '" + sample + "')");
  }
};

TEST_F(SampleIdentityTest, ProductsBatchesAndSamplesFillOneAfterTheOther) {
  view.Type(C::cbx_ProdName, "Fl");
  identity->cbx_ProdNameDropDown();
  EXPECT_EQ(view.Items(C::cbx_ProdName), (std::vector<std::string>{"Flour", "Sugar"}));
  EXPECT_EQ(view.Text(C::cbx_ProdName), "Fl");  // the typed text stays

  view.SetItemIndex(C::cbx_ProdName, 0);
  identity->cbx_ProdNameChange();
  EXPECT_EQ(view.Items(C::cbx_BatchNo), (std::vector<std::string>{"B-1", "B-2"}));
  EXPECT_EQ(view.Text(C::cbx_BatchNo), "B-1");
  EXPECT_EQ(view.Items(C::cbx_SampNo), (std::vector<std::string>{"1", "2"}));  // distinct
  EXPECT_EQ(view.ItemIndex(C::cbx_SampNo), 0);

  // Index 1 is B-2, whose one sample is 1; sample 2 belongs to B-1 and has to leave the list.
  view.SetItemIndex(C::cbx_BatchNo, 1);
  identity->cbx_BatchNoChange();
  EXPECT_EQ(view.Items(C::cbx_SampNo), std::vector<std::string>{"1"});
}

TEST_F(SampleIdentityTest, AProductWithoutBatchesEmptiesBatchAndSample) {
  // Salt has no rows in the table. Flour is chosen first so that there are entries to clear.
  view.SetItems(C::cbx_ProdName, {"Flour", "Salt"});
  view.SetItemIndex(C::cbx_ProdName, 0);
  identity->cbx_ProdNameChange();
  ASSERT_FALSE(view.Items(C::cbx_SampNo).empty());

  for (int item : {1, -1}) {  // a listed product with no data, and a typed one
    SCOPED_TRACE(item);
    view.SetItemIndex(C::cbx_ProdName, item);
    identity->cbx_ProdNameChange();
    for (C combo : {C::cbx_BatchNo, C::cbx_SampNo}) {
      EXPECT_TRUE(view.Items(combo).empty());
      EXPECT_EQ(view.ItemIndex(combo), -1);
      EXPECT_EQ(view.Text(combo), "");
    }
  }
}

TEST_F(SampleIdentityTest, OnlyManualNumberingEditsTheSampleNumber) {
  view.SetText(C::cbx_SampNo, "12");
  // Button 2 must keep the typed 12, or the later click on button 1 would have nothing to clear.
  identity->rbtn_SampNoClick(2);
  EXPECT_TRUE(view.Enabled(C::cbx_SampNo));
  EXPECT_EQ(view.Text(C::cbx_SampNo), "12");
  identity->rbtn_SampNoClick(1);
  EXPECT_FALSE(view.Enabled(C::cbx_SampNo));
  EXPECT_EQ(view.Text(C::cbx_SampNo), "");
}

TEST_F(SampleIdentityTest, ManageOpensTheDataManagement) {
  identity->btn_ManageClick();
  EXPECT_EQ(view.managementShown, 1);
}

}  // namespace
