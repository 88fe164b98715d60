// The progress box: one box for the run, its text, its time-out on the clock.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <cstdlib>

#include "Application.h"
#include "Exceptions.h"
#include "ProgressBox.h"
#include "UiTestEnvironment.h"

namespace {

// Virtual time lets the time-out tests run without waiting. Members are destroyed in reverse
// order, so the scoped default goes before the clock it refers to, and the application goes last.
class ProgressBoxTest : public testing::Test {
protected:
  // The body runs before the members are destroyed, so the box is hidden while the clock and the
  // application still exist.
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
  // A second call must also take over the new stay-on-top flag, not just the text.
  ShowSplashScreen(nullptr, "Again", 10, false);
  EXPECT_FALSE(SplashScreenForm->StayOnTop());
}

// Image1 shows the program's logo: the navy mark at its left, the name to its right, on the
// box's colour.
TEST_F(ProgressBoxTest, ShowsTheProgramLogo) {
  ShowSplashScreen(nullptr, "Performing Database Maintenance\rPlease Wait...", 10, false);
  ASSERT_NE(SplashScreenForm, nullptr);
  QLabel* image = SplashScreenForm->Image1;
  const QPixmap logo = image->pixmap();
  ASSERT_FALSE(logo.isNull());
  EXPECT_EQ(logo.size(), QSize(240, 40));
  const QImage box = SplashScreenForm->grab().toImage();
  // With SARNIX_RENDER_DIR set, the grabbed picture is also saved there for viewing by eye.
  if (const char* dir = std::getenv("SARNIX_RENDER_DIR")) box.save(QString(dir) + "/progress-box.png");
  // The logo's corner within the box; the pixel positions below are counted from it, so they hold
  // wherever the label is placed.
  const QPoint origin = image->mapTo(SplashScreenForm, QPoint(0, 0));
  const QColor mark = box.pixelColor(origin + QPoint(5, 20));
  EXPECT_EQ(mark, QColor(20, 45, 95));
  EXPECT_EQ(box.pixelColor(origin + QPoint(20, 27)), QColor(254, 206, 104));  // the heap
  // Each comparison adds 0 or 1. Starting at x = 46 leaves the mark out, so the count covers the
  // lettering: over 300 of 194 x 40 = 7760 pixels must be dark.
  int nameInk = 0;  // dark pixels of the name
  for (int x = 46; x < 240; ++x)
    for (int y = 0; y < 40; ++y) nameInk += box.pixelColor(origin + QPoint(x, y)).lightness() < 100;
  EXPECT_GT(nameInk, 300);
  EXPECT_EQ(box.pixelColor(origin + QPoint(239, 1)), QColor(254, 206, 104));  // a plain background
}

// The time-out is given in seconds and the clock in milliseconds: 240 s is still showing at 239999
// ms and gone at 240000 ms.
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
  // Now at 8000 ms, past the first call's limit of 5000. The box must still show, since the second
  // call moved the end to 4000 + 5000 = 9000 ms.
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
  // The form passed to the first call dies here; the box must not be deleted along with it, or the
  // pointer would dangle at the next call.
  delete form;
  ASSERT_EQ(SplashScreenForm, box);
  ShowSplashScreen(nullptr, "Still here", 30, false);
  EXPECT_EQ(box->Label1->text().toStdString(), "Still here");
}

TEST_F(ProgressBoxTest, BadTimeOutsRaiseBeforeAnythingIsShown) {
  HideSplashScreen();
  // The limit is that of a 32-bit count of milliseconds: 2147484 s x 1000 exceeds 2147483647,
  // while 2147483 s gives 2147483000 and still fits.
  EXPECT_THROW(ShowSplashScreen(nullptr, "x", 2147484, false), EIntOverflow);
  EXPECT_THROW(ShowSplashScreen(nullptr, "x", -1, false), ERangeError);
  EXPECT_TRUE(SplashScreenForm == nullptr || !SplashScreenForm->Visible());
  EXPECT_NO_THROW(ShowSplashScreen(nullptr, "x", 2147483, false));
}

}  // namespace
