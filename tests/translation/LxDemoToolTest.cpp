// The translation demonstration tool on every form it names: each is shown (or, without a
// window, has its captions listed) natively, in the two toy languages and natively again.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "PrivateTempFolder.h"

#ifdef SARNIX_LX_TARGETS

namespace {

TEST(LxDemoTool, EveryFormItListsCanBeDemonstrated) {
  QProcess list;
  list.start(SARNIX_LX_TARGETS, {"--list"});
  ASSERT_TRUE(list.waitForFinished(30000));
  ASSERT_EQ(list.exitCode(), 0);
  const QStringList names = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_TRUE(names.contains("stats"));
  const std::filesystem::path shots =
      testsupport::MakePrivateTempFolder("lx-demo");
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    demo.setProcessEnvironment(env);
    const std::filesystem::path folder = shots / name.toStdString();
    demo.start(SARNIX_LX_TARGETS, {"--demo", name, "--shots", QString::fromStdString(folder.string())});
    ASSERT_TRUE(demo.waitForFinished(60000));
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    int stages = 0;
    if (std::filesystem::exists(folder))
      for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(folder)) ++stages;
    EXPECT_EQ(stages, 4);
  }
  std::error_code ec;
  std::filesystem::remove_all(shots, ec);
}

}  // namespace

#endif
