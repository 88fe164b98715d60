// The toolbars' extension buttons share the icon the style made once, and it is the style's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "Application.h"
#include "UiTestEnvironment.h"

namespace {

QIcon ExtensionIcon(QToolBar& bar) {
  auto* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  return extension ? extension->icon() : QIcon();
}

// The icon as a style of the application's kind, one without the cache, draws it.
QImage PlainStyleImage(QStyle::StandardPixmap which, Qt::LayoutDirection direction) {
  auto* proxy = dynamic_cast<QProxyStyle*>(QApplication::style());
  const QString name = proxy && proxy->baseStyle() ? proxy->baseStyle()->name() : QApplication::style()->name();
  const std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
  QStyleOption option;
  option.direction = direction;
  return plain->standardIcon(which, &option).pixmap(16, 16).toImage();
}

TEST(StandardIconCache, ToolbarsShareTheStylesExtensionIconForEachDirection) {
  TApplication app;
  QWidget leftToRight, rightToLeft;
  rightToLeft.setLayoutDirection(Qt::RightToLeft);
  QToolBar first(&leftToRight), second(&leftToRight), third(&rightToLeft), fourth(&rightToLeft);

  const QIcon left = ExtensionIcon(first);
  const QIcon right = ExtensionIcon(third);
  ASSERT_FALSE(left.isNull());
  ASSERT_FALSE(right.isNull());
  // Made once a direction: the second toolbar of each has the first one's icon.
  EXPECT_EQ(ExtensionIcon(second).cacheKey(), left.cacheKey());
  EXPECT_EQ(ExtensionIcon(fourth).cacheKey(), right.cacheKey());
  EXPECT_NE(left.cacheKey(), right.cacheKey());
  // Each looks as the style draws it for its direction.
  const QImage plainLeft = PlainStyleImage(QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight);
  const QImage plainRight = PlainStyleImage(QStyle::SP_ToolBarHorizontalExtensionButton, Qt::RightToLeft);
  EXPECT_NE(plainLeft, plainRight);
  EXPECT_EQ(left.pixmap(16, 16).toImage(), plainLeft);
  EXPECT_EQ(right.pixmap(16, 16).toImage(), plainRight);
}

}  // namespace
