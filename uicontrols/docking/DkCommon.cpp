/*
 * Supplies the docking code with shared helpers: caption measuring and vertical drawing,
 * accelerator marks, system settings, drag frame regions and monitor areas. The functions keep no
 * common state; only the menu delay is cached. Captions are UTF-8 with "&" before the accelerator
 * character and "&&" for a literal ampersand, and the functions that parse them follow the same
 * reading. Settings that cannot be read give a fallback value instead of an error.
 */
#include "DkCommon.h"

#include <QApplication>
#include <QStyle>
#include <charconv>

#include "Canvas.h"
#include "Monitors.h"
#include "Registry.h"
#include "Screen.h"

// Rounds away from zero, where integer division rounds towards it: 7 / 2 gives 4 and -7 / 2 gives
// -4, while 6 / 2 stays 3. The divisor must not be 0.
int DivRoundOut(int a, int b) {
  const int q = a / b;
  if (a % b == 0) return q;
  return (a < 0) != (b < 0) ? q - 1 : q + 1;
}

int FontLineHeight(const TCanvas& canvas) {
  return canvas.Measurer().TextHeight(canvas.Font);
}

// The character after a mark is copied unexamined, which is what turns "&&" into one ampersand:
// "Save && E&xit" becomes "Save & Exit". A mark at the very end is dropped.
std::string StripAccelChars(const std::string& caption) {
  std::string result;
  result.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size()) result += caption[++i];
      continue;
    }
    result += caption[i];
  }
  return result;
}

int CaptionTextWidth(const TCanvas& canvas, const std::string& caption, bool strip) {
  return canvas.TextWidth(strip ? StripAccelChars(caption) : caption);
}

namespace {
// The code point starting at `at` of a UTF-8 text; `at` moves past it.
char32_t DecodeUtf8(const std::string& s, std::size_t& at) {
  const auto b = static_cast<unsigned char>(s[at++]);
  // The lead byte tells how many bytes follow, and each adds six bits: C3 A9 gives (3 << 6) | 0x29
  // = 0xE9. A sequence cut off by the end of the text stops early and does not read past it.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : extra == 1 ? (b & 0x1F) : b;
  while (extra-- > 0 && at < s.size()) c = (c << 6) | (static_cast<unsigned char>(s[at++]) & 0x3F);
  return c;
}
}  // namespace

// The last mark wins: "&A&B" gives B. The result is 0 when there is no mark, so "A&&B" has no
// accelerator.
char32_t AcceleratorCharOf(const std::string& caption) {
  char32_t found = 0;
  std::size_t i = 0;
  while (i < caption.size()) {
    if (caption[i] != '&') {
      ++i;
      continue;
    }
    if (i + 1 >= caption.size()) break;
    if (caption[i + 1] == '&') {
      i += 2;
      continue;
    }
    ++i;
    found = DecodeUtf8(caption, i);
  }
  return found;
}

// Draws the caption centred and reading downwards, then underlines the accelerator itself, as the
// marks are removed before the text is drawn. Font and pen are put back afterwards.
void DrawVerticalCaption(TCanvas& canvas, const std::string& caption, const TRect& rect, unsigned flags) {
  const TFont saved = canvas.Font;
  // Without its marks; remember where the last accelerator character sits.
  std::string text;
  std::size_t accelAt = std::string::npos, accelLength = 0;
  for (std::size_t i = 0; i < caption.size();) {
    if (caption[i] == '&') {
      if (++i >= caption.size()) break;
      if (caption[i] != '&') {
        std::size_t end = i + 1;
        while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
        // Byte offset and length within the stripped text; the loop above takes in the UTF-8
        // continuation bytes, so a character of several bytes is underlined whole.
        accelAt = text.size();
        accelLength = end - i;
      }
    }
    text += caption[i++];
  }
  const TTextMeasurer& measurer = canvas.Measurer();
  const int height = measurer.TextHeight(canvas.Font);
  const int descent = height - measurer.Ascent(canvas.Font);
  const int x = rect.Left + (rect.Width() - height) / 2;
  const int y = rect.Top + (rect.Height() - measurer.TextWidth(canvas.Font, text)) / 2;
  // In tenths of a degree: 270 degrees, so the text runs from top to bottom.
  canvas.Font.Orientation = 2700;
  // The cell turns about its top-left corner: its bottom (the baseline side) ends up at x.
  canvas.TextOut(x + height, y, text);
  canvas.Font = saved;
  if (accelAt != std::string::npos && !(flags & kDtHidePrefix)) {
    // Measured with the saved, unrotated font. The text runs along y, so the width of the part
    // before the accelerator is the distance down to it.
    const int from = y + measurer.TextWidth(saved, text.substr(0, accelAt));
    const int length = measurer.TextWidth(saved, text.substr(accelAt, accelLength));
    const TPen pen = canvas.Pen;
    canvas.Pen.Color = saved.Color;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    // The baseline lies at x + descent and "below" it means further left. With x = 3 and a descent
    // of 3 the line stands at 4.
    canvas.MoveTo(x + descent - 2, from);
    canvas.LineTo(x + descent - 2, from + length);
    canvas.Pen = pen;
  }
}

// A missing key or value gives 400, but a value that is present and unusable gives 0: wrong type,
// over 32 bytes, not a number or out of range. Leading spaces and one plus sign are accepted,
// trailing characters are not: " +250" gives 250 and "250 " gives 0. Negative numbers become 0.
int ReadMenuShowDelay(TRegistry& registry) {
  constexpr int kDefault = 400;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly("Control Panel\\Desktop")) return kDefault;
  TRegDataInfo info;
  if (!registry.GetDataInfo("MenuShowDelay", info)) return kDefault;
  if (info.RegData != rdString || info.DataSize > 32) return 0;
  std::string text;
  try {
    text = registry.ReadString("MenuShowDelay");
  } catch (const std::exception&) {
    return 0;
  }
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first < last && *first == ' ') ++first;
  if (first < last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return 0;
  return value < 0 ? 0 : value;
}

// Read once per run; later changes in the registry are not noticed.
int SystemMenuShowDelay() {
  static const int delay = [] {
    TRegistry registry;
    return ReadMenuShowDelay(registry);
  }();
  return delay;
}

// True only if the event's key holds a string that is not empty; a missing key, another type or a
// failed read counts as disabled.
bool SoundEventEnabled(TRegistry& registry, const std::string& eventName) {
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly("AppEvents\\Schemes\\Apps\\.Default\\" + eventName + "\\.Current")) return false;
  if (registry.GetDataType("") != rdString && registry.GetDataType("") != rdExpandString) return false;
  try {
    return !registry.ReadString("").empty();
  } catch (const std::exception&) {
    return false;
  }
}

bool SoundEventEnabled(const std::string& eventName) {
  TRegistry registry;
  return SoundEventEnabled(registry, eventName);
}

bool FlatMenusOn() {
  return false;
}

bool AccelUnderlinesAlwaysShown() {
  // The style can be asked only when a QApplication exists; without one the underlines count as
  // shown.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
  return QApplication::style()->styleHint(QStyle::SH_UnderlineShortcut) != 0;
}

// A 100 by 50 rectangle with thickness 4 leaves out an inner 92 by 42. If the frame is too thick
// to leave an inside, the whole rectangle is the region; null or empty gives an empty one.
QRegion DragFrameRegion(const TRect* rect, TSize thickness) {
  if (!rect || rect->IsEmpty()) return {};
  const QRect outer(rect->Left, rect->Top, rect->Width(), rect->Height());
  const QRect inner = outer.adjusted(thickness.cx, thickness.cy, -thickness.cx, -thickness.cy);
  QRegion frame(outer);
  if (inner.isValid()) frame -= QRegion(inner);
  return frame;
}

std::vector<QRegion> XorDragFrameRegions(const TRect* newRect, const TRect* oldRect, TSize newSize,
                                         TSize oldSize, bool sameBrush) {
  const QRegion newFrame = DragFrameRegion(newRect, newSize);
  const QRegion oldFrame = DragFrameRegion(oldRect, oldSize);
  // With one brush, the parts both frames cover would be inverted twice and so stay unchanged;
  // they are left out and one region suffices. Different brushes do not cancel out, so the frames
  // stay separate, old one first.
  if (sameBrush) return {oldFrame.xored(newFrame)};
  return {oldFrame, newFrame};
}

std::vector<std::uint8_t> CheckerPatternRows() {
  return {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
}

// With no monitor listed, the whole screen is returned for either value of workArea.
TRect PrimaryScreenArea(bool workArea) {
  if (Monitors().MonitorCount() > 0) {
    const TMonitorInfo primary = Monitors().Primary();
    return workArea ? primary.WorkareaRect : primary.BoundsRect;
  }
  return Rect(0, 0, Screen->Width(), Screen->Height());
}

bool MultiMonitorSystem() {
  return Monitors().MonitorCount() > 1;
}

// With a single monitor the position is irrelevant; otherwise the monitor nearest to the rectangle
// decides, so one lying off every screen still gets an area.
TRect MonitorAreaOfRect(const TRect& rect, bool workArea) {
  if (!MultiMonitorSystem()) return PrimaryScreenArea(workArea);
  const TMonitorInfo m = Monitors().NearestToRect(rect);
  return workArea ? m.WorkareaRect : m.BoundsRect;
}

TRect MonitorAreaOfPoint(TPoint point, bool workArea) {
  if (!MultiMonitorSystem()) return PrimaryScreenArea(workArea);
  const TMonitorInfo m = Monitors().NearestToPoint(point);
  return workArea ? m.WorkareaRect : m.BoundsRect;
}
