// The progress box: one box for the run, its text, its time-out on the clock.
#include <gtest/gtest.h>

#include <QLabel>

#include "Application.h"
#include "Exceptions.h"
#include "ProgressBox.h"
#include "UiTestEnvironment.h"

namespace {

class ProgressBoxTest : public testing::Test {
protected:
  ~ProgressBoxTest() override { HideSplashScreen(); }
  TApplication app;
  VirtualClock clock;
  ScopedDefaultClock scoped{clock};
};

TEST_F(ProgressBoxTest, HideBeforeAnyShowDoesNothing) {
  EXPECT_EQ(SplashScreenForm, nullptr);
  HideSplashScreen();
  EXPECT_EQ(SplashScreenForm, nullptr);
}

TEST_F(ProgressBoxTest, ShowsTheTextWithCarriageReturnsAsLineBreaks) {
  ShowSplashScreen(nullptr, "Compacting database\rPlease wait", 10, true);
  ASSERT_NE(SplashScreenForm, nullptr);
  EXPECT_TRUE(SplashScreenForm->Visible());
  EXPECT_TRUE(SplashScreenForm->StayOnTop());
  EXPECT_EQ(SplashScreenForm->Label1->text().toStdString(), "Compacting database\nPlease wait");
  EXPECT_EQ(SplashScreenForm->width(), 354);
  EXPECT_EQ(SplashScreenForm->height(), 181);
  ShowSplashScreen(nullptr, "Again", 10, false);
  EXPECT_FALSE(SplashScreenForm->StayOnTop());
}

TEST_F(ProgressBoxTest, HidesItselfWhenTheTimeOutPasses) {
  ShowSplashScreen(nullptr, "Working", 240, false);
  clock.Advance(239999);
  EXPECT_TRUE(SplashScreenForm->Visible());
  clock.Advance(1);
  EXPECT_FALSE(SplashScreenForm->Visible());
  EXPECT_FALSE(SplashScreenForm->Timer1->Enabled());
}

TEST_F(ProgressBoxTest, ASecondShowReplacesTheTextAndRestartsTheTimeOut) {
  ShowSplashScreen(nullptr, "First", 5, false);
  TSplashScreenForm* box = SplashScreenForm;
  clock.Advance(4000);
  ShowSplashScreen(nullptr, "Second", 5, false);
  EXPECT_EQ(SplashScreenForm, box);
  EXPECT_EQ(box->Label1->text().toStdString(), "Second");
  clock.Advance(4000);
  EXPECT_TRUE(box->Visible());
  clock.Advance(1000);
  EXPECT_FALSE(box->Visible());
}

TEST_F(ProgressBoxTest, HideStopsTheTimeOut) {
  ShowSplashScreen(nullptr, "Working", 1, false);
  HideSplashScreen();
  EXPECT_FALSE(SplashScreenForm->Visible());
  EXPECT_FALSE(SplashScreenForm->Timer1->Active());
}

TEST_F(ProgressBoxTest, OutlivesTheOwnerOfTheFirstCall) {
  auto* form = new TForm(&app);
  ShowSplashScreen(form, "Opening data set", 30, false);
  TSplashScreenForm* box = SplashScreenForm;
  delete form;
  ASSERT_EQ(SplashScreenForm, box);
  ShowSplashScreen(nullptr, "Still here", 30, false);
  EXPECT_EQ(box->Label1->text().toStdString(), "Still here");
}

TEST_F(ProgressBoxTest, BadTimeOutsRaiseBeforeAnythingIsShown) {
  HideSplashScreen();
  EXPECT_THROW(ShowSplashScreen(nullptr, "x", 2147484, false), EIntOverflow);
  EXPECT_THROW(ShowSplashScreen(nullptr, "x", -1, false), ERangeError);
  EXPECT_TRUE(SplashScreenForm == nullptr || !SplashScreenForm->Visible());
  EXPECT_NO_THROW(ShowSplashScreen(nullptr, "x", 2147483, false));
}

}  // namespace
