#pragma once
// Where a popup window opens: below or beside the item that opened it, or at a point, always
// inside one monitor, as a pure function over rectangles. The popup window fills the record
// from its parent view (or the requested point) and takes the position, the leftward mark its
// own submenus inherit and the slide directions of its animation.
#include <cstdint>
#include <vector>

#include "Geometry.h"

// Horizontal alignment of a popup opened at a point.
enum TDkPopupAlignment : int { dkpaLeft, dkpaRight, dkpaCenter };

// Slide directions of the popup animation (a set of bits).
constexpr std::uint8_t kDkAnimLeftward = 1;
constexpr std::uint8_t kDkAnimRightward = 2;
constexpr std::uint8_t kDkAnimDownward = 4;
constexpr std::uint8_t kDkAnimUpward = 8;

struct TDkPopupPlacementInput {
  // The opening item's bounds in screen coordinates; without a parent view the requested
  // point as an empty rectangle at it.
  TRect ItemRect;
  // The monitor the popup must stay inside.
  TRect MonitorRect;
  // The popup window's size.
  TSize Size;
  bool HasParentView = false;
  bool ParentVertical = false;    // the parent view is a vertical bar
  bool AsSubmenu = false;         // beside the item, as a submenu of a popup
  bool Chevron = false;           // the popup of a toolbar's chevron
  bool ChevronSourceVertical = false;
  bool LeftwardInherited = false; // the parent popup opened leftward
  bool DropRightAligned = false;  // drop-downs align to the item's right edge
  TDkPopupAlignment Alignment = dkpaLeft;  // popups at a point
  // The parent view's shown viewers in screen coordinates: the popup prefers the side where
  // it covers fewer of them.
  std::vector<TRect> ParentViewers;
};

struct TDkPopupPlacement {
  TPoint Position;
  bool OpenedLeftward = false;  // the submenu went left: its own submenus try left first
  std::uint8_t Directions = 0;  // kDkAnim* bits
};

TDkPopupPlacement PlacePopup(const TDkPopupPlacementInput& in);

// Order of showing a popup and starting the "MenuPopup" sound: with the sound off the window
// just shows; the first popup of the process shows and paints before its sound starts (the
// sound system's first start is slow), every later one starts the sound first.
enum class TDkPopupSoundOrder { ShowOnly, ShowThenSound, SoundThenShow };
TDkPopupSoundOrder PopupSoundOrder(bool soundEnabled, bool firstPopupOfProcess);
