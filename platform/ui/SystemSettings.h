#pragma once
// The desktop settings the window framework draws with: system metrics, the menu font and
// the menu switches (flat menus, keyboard cues, animation). The values are the classic fixed
// ones so drawing does not depend on the desktop theme; tests set others and call
// ResetSystemSettings afterwards. System colours are in Color.h (ColorToRGB's fixed table).
#include "Graphics.h"

// System metric indices (the classic numbering).
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_MENUDROPALIGNMENT = 40;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_CMONITORS = 80;

struct TSystemSettings {
  int MenuCheckWidth = 13;   // SM_CXMENUCHECK
  int MenuCheckHeight = 13;  // SM_CYMENUCHECK
  int SmallCaptionHeight = 15;
  int FixedFrame = 3;  // both directions
  int SizeFrame = 4;   // both directions
  bool MenuDropRightAligned = false;
  TFont MenuFont;
  bool FlatMenus = false;
  // Accelerator underlines show before the keyboard is used.
  bool KeyboardCues = true;
  bool MenuAnimation = false;
  bool MenuFade = false;
  bool GradientCaptions = true;

  // The value of a metric index above; 0 for an index not listed.
  int Metric(int index) const;
};

// The program-wide settings (a mutable reference: tests override fields).
TSystemSettings& SystemSettings();
// Back to the classic values.
void ResetSystemSettings();
inline int GetSystemMetrics(int index) { return SystemSettings().Metric(index); }
