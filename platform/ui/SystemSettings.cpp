/*
 * Answers metric queries from one program-wide settings object, built on first use; a reset
 * assigns fresh defaults into that same object, so references taken earlier stay valid.
 */
#include "SystemSettings.h"

#include "Monitors.h"

int TSystemSettings::Metric(int index) const {
  switch (index) {
    case SM_CXMENUCHECK: return MenuCheckWidth;
    case SM_CYMENUCHECK: return MenuCheckHeight;
    case SM_CYSMCAPTION: return SmallCaptionHeight;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return FixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME: return SizeFrame;
    case SM_MENUDROPALIGNMENT: return MenuDropRightAligned ? 1 : 0;
    // Asked anew at each call, so ResetSystemSettings does not affect it.
    case SM_CMONITORS: return Monitors().MonitorCount();
    default: return 0;
  }
}

TSystemSettings& SystemSettings() {
  static TSystemSettings settings;
  return settings;
}

void ResetSystemSettings() { SystemSettings() = TSystemSettings(); }
