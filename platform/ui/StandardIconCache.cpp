#include "StandardIconCache.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The icons kept: they depend on the layout direction alone.
bool Kept(QStyle::StandardPixmap which) {
  return which == QStyle::SP_ToolBarHorizontalExtensionButton || which == QStyle::SP_ToolBarVerticalExtensionButton;
}

}  // namespace

TStandardIconCache::TStandardIconCache(QStyle* base) : QProxyStyle(base) {}

void TStandardIconCache::Install() {
  if (!qApp || dynamic_cast<TStandardIconCache*>(QApplication::style())) return;
  // A style of the same kind as the application's, made anew: the proxy owns its base.
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  if (!base) return;
  QApplication::setStyle(new TStandardIconCache(base));
}

QIcon TStandardIconCache::standardIcon(StandardPixmap which, const QStyleOption* option,
                                       const QWidget* widget) const {
  if (!Kept(which)) return QProxyStyle::standardIcon(which, option, widget);
  const bool rightToLeft =
      option ? option->direction == Qt::RightToLeft : QGuiApplication::layoutDirection() == Qt::RightToLeft;
  auto [it, made] = icons_.try_emplace({static_cast<int>(which), rightToLeft});
  if (made) it->second = QProxyStyle::standardIcon(which, option, widget);
  return it->second;
}
