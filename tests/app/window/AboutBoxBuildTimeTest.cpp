// The about box's "Software Build Date/Time" is the time the program was built, whatever the
// program file's own modification time (a copied program has the copy's).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>

#include "window/AboutBox.h"
#include "DateUtils.h"
#include "FormatSettings.h"

namespace {

TEST(AboutBoxBuildTime, ShowsTheTimeTheProgramWasBuiltOrNothingWhenUnknown) {
  ScopedFormatSettings pinned;
  const QDateTime built = QDateTime(QDate(2024, 3, 7), QTime(14, 25, 36), Qt::UTC);
  TAboutBox box(built.toSecsSinceEpoch());
  box.ShowInfo("Sarnix", "1.0");
  const QDateTime local = built.toLocalTime();
  const TDateTime expected = EncodeDateTime(local.date().year(), local.date().month(), local.date().day(),
                                            local.time().hour(), local.time().minute(), local.time().second(), 0);
  EXPECT_EQ(box.TimeStamp->text().toStdString(), TimeStampText(expected, dtString));
  box.hide();

  TAboutBox unknown(0);
  unknown.ShowInfo("Sarnix", "1.0");
  EXPECT_TRUE(unknown.TimeStamp->text().isEmpty());
  unknown.hide();
}

}  // namespace
