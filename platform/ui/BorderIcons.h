#pragma once
// The buttons of a normal top-level window's title bar. Their home is the window's flags:
// BorderIcons reads them there and SetBorderIcons sets them there.
#include <QWidget>

enum TBorderIcon : unsigned { biSystemMenu = 1u << 0, biMinimize = 1u << 1, biMaximize = 1u << 2, biHelp = 1u << 3 };
using TBorderIcons = unsigned;
inline constexpr TBorderIcons kDefaultBorderIcons = biSystemMenu | biMinimize | biMaximize;

// The title-bar button flags of `icons`: minimise, maximise and help only with the system menu
// (which brings the close button).
Qt::WindowFlags BorderIconFlags(TBorderIcons icons);
TBorderIcons BorderIcons(const QWidget& window);
// Keeps the window shown when it was.
void SetBorderIcons(QWidget& window, TBorderIcons icons);
