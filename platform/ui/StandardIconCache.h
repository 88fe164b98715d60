#pragma once

#include <QIcon>
#include <QProxyStyle>

#include <map>
#include <utility>

class QStyleOption;
class QWidget;

// The application's style with the icons every toolbar asks for kept once made: each toolbar's
// extension button (the arrow that opens the commands without room) asks the style for its icon
// when the toolbar is made, and the style reads and decodes its image files anew for each one.
// The icons are those of the style it stands over, per layout direction; everything else is the
// style's own.
class TStandardIconCache : public QProxyStyle {
public:
  // Puts the cache over the application's style, once (the style stays as it is otherwise).
  static void Install();

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

private:
  explicit TStandardIconCache(QStyle* base);

  mutable std::map<std::pair<int, bool>, QIcon> icons_;  // by icon and right-to-left
};
