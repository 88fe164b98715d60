/*
 * Translates between a set of title-bar icons and Qt window flags, in both directions. The system
 * menu governs the rest: without it the other icons count as absent both when setting and when
 * reading.
 */
#include "BorderIcons.h"

namespace {

constexpr Qt::WindowFlags kButtonFlags = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                         Qt::WindowContextHelpButtonHint;

}  // namespace

Qt::WindowFlags BorderIconFlags(TBorderIcons icons) {
  Qt::WindowFlags flags;
  // biMinimize alone therefore gives no flags at all.
  if (!(icons & biSystemMenu)) return flags;
  flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (icons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
  if (icons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  if (icons & biHelp) flags |= Qt::WindowContextHelpButtonHint;
  return flags;
}

TBorderIcons BorderIcons(const QWidget& window) {
  const Qt::WindowFlags flags = window.windowFlags();
  if (!flags.testFlag(Qt::WindowSystemMenuHint)) return 0;
  TBorderIcons icons = biSystemMenu;
  if (flags.testFlag(Qt::WindowMinimizeButtonHint)) icons |= biMinimize;
  if (flags.testFlag(Qt::WindowMaximizeButtonHint)) icons |= biMaximize;
  if (flags.testFlag(Qt::WindowContextHelpButtonHint)) icons |= biHelp;
  return icons;
}

void SetBorderIcons(QWidget& window, TBorderIcons icons) {
  // Read first, because setWindowFlags hides the window.
  const bool wasVisible = window.isVisible();
  // The old button flags are cleared so that dropped icons go; CustomizeWindowHint turns off Qt's
  // default title-bar hints, leaving just those asked for.
  window.setWindowFlags((window.windowFlags() & ~kButtonFlags) | Qt::CustomizeWindowHint | BorderIconFlags(icons));
  if (wasVisible) window.show();
}
