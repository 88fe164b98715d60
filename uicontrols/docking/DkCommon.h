#pragma once
// Small routines shared by docks, dockable windows, toolbars, item viewers and popup menus.
//
// Where the desktop has no counterpart of a system setting the answer is a fixed value (see
// README.md): flat menus are off, every operating-system version test passes.
#include <QRegion>
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"

class TCanvas;
class TRegistry;

// In-place quicksort: pivot in the middle, partition with compare < 0 / > 0, recursion on
// the left part and a loop on the right. Not stable; nothing happens below two entries.
template <class T, class Compare>
void SortList(std::vector<T>& list, Compare compare) {
  if (list.size() < 2) return;
  auto sort = [&](auto& self, int low, int high) -> void {
    do {
      int i = low;
      int j = high;
      const T pivot = list[static_cast<std::size_t>((low + high) / 2)];
      do {
        while (compare(list[static_cast<std::size_t>(i)], pivot) < 0) ++i;
        while (compare(list[static_cast<std::size_t>(j)], pivot) > 0) --j;
        if (i <= j) {
          std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (low < j) self(self, low, j);
      low = i;
    } while (low < high);
  };
  sort(sort, 0, static_cast<int>(list.size()) - 1);
}

// a / b rounded away from zero when it does not divide evenly: 7/2 = 4, -7/2 = -4, 6/2 = 3.
int DivRoundOut(int a, int b);
inline int SmallerOf(int a, int b) { return a < b ? a : b; }
inline bool SamePoint(TPoint a, TPoint b) { return a.X == b.X && a.Y == b.Y; }

// The cell height of the canvas's font.
int FontLineHeight(const TCanvas& canvas);
// The caption without its accelerator marks: each '&' goes and the character after it stays,
// so "&&" leaves one '&'.
std::string StripAccelChars(const std::string& caption);
// Width of a caption in the canvas's font, without its accelerator marks when `strip`.
int CaptionTextWidth(const TCanvas& canvas, const std::string& caption, bool strip);
// The accelerator character of a caption: the character after the last single '&' ("&&" is
// a literal '&', a '&' at the end marks nothing); 0 when there is none. Unicode code point.
char32_t AcceleratorCharOf(const std::string& caption);

// DrawText's flag that hides accelerator underlines.
constexpr unsigned kDtHidePrefix = 0x100000;
// Draws a caption reading downwards, centred in `rect`, by turning the canvas font 270
// degrees; the accelerator character is underlined unless `flags` has kDtHidePrefix. The
// canvas font is left as it was.
void DrawVerticalCaption(TCanvas& canvas, const std::string& caption, const TRect& rect, unsigned flags);

// The delay before a submenu opens under the mouse, in milliseconds: the per-user registry
// value "Control Panel\Desktop" "MenuShowDelay" (text), read once per run. A missing key or
// value gives 400; a value of another type, longer than 32 bytes or not a number gives 0; a
// negative number gives 0.
int SystemMenuShowDelay();
// The same rule read afresh from `registry` (for tests and for the cached read).
int ReadMenuShowDelay(TRegistry& registry);
// Whether the user assigned a sound to a named event ("MenuCommand", "MenuPopup"): the
// default value of "AppEvents\Schemes\Apps\.Default\<name>\.Current" is a non-empty text.
bool SoundEventEnabled(const std::string& eventName);
bool SoundEventEnabled(TRegistry& registry, const std::string& eventName);
// Menus are drawn in the classic raised style here: always false.
bool FlatMenusOn();
// Whether accelerator underlines show before the keyboard is used (the style's setting;
// true without a GUI).
bool AccelUnderlinesAlwaysShown();

// The frame between a rectangle and the rectangle shrunk by the thickness; empty without a
// rectangle.
QRegion DragFrameRegion(const TRect* rect, TSize thickness);
// The regions a drag frame step inverts, in order. With the same brush for both frames only
// the pixels that change flip (old XOR new), so the frame moves without flicker; with two
// brushes the old frame is inverted and then the new one.
std::vector<QRegion> XorDragFrameRegions(const TRect* newRect, const TRect* oldRect, TSize newSize,
                                         TSize oldSize, bool sameBrush);
// Rows of the 8 x 8 checker pattern of the drag frame's brush (0x55, 0xAA alternately).
std::vector<std::uint8_t> CheckerPatternRows();

// The primary monitor's work area when `workArea` (its full rectangle otherwise); the screen
// size when there is no monitor list.
TRect PrimaryScreenArea(bool workArea);
bool MultiMonitorSystem();
// The monitor nearest to the rectangle / point (Monitors service): work area or full.
TRect MonitorAreaOfRect(const TRect& rect, bool workArea);
TRect MonitorAreaOfPoint(TPoint point, bool workArea);

// Adds `item` to a list made on demand, unless present; true when added.
template <class T>
bool ListAddUnique(std::unique_ptr<std::vector<T*>>& list, T* item) {
  if (!list) list = std::make_unique<std::vector<T*>>();
  for (T* existing : *list)
    if (existing == item) return false;
  list->push_back(item);
  return true;
}

// Removes `item`; the list goes when it becomes empty.
template <class T>
void ListRemoveAndFree(std::unique_ptr<std::vector<T*>>& list, T* item) {
  if (!list) return;
  std::erase(*list, item);
  if (list->empty()) list.reset();
}
