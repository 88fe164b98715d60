#pragma once
// Types shared by the item tree, its viewers and views: display modes, options, item styles,
// change notifications and the tree's error class.
#include <cstdint>

#include "Exceptions.h"

class EDkItemError : public Exception {
public:
  using Exception::Exception;
};

enum TDkItemDisplayMode : std::uint8_t { dkdmDefault, dkdmTextOnly, dkdmTextOnlyInMenus, dkdmImageAndText };

enum TDkItemOption : std::uint8_t {
  dkoDefault,             // caption drawn bold
  dkoDropdownArrow,
  dkoImageAboveCaption,
  dkoLongHintInMenuOnly,
  dkoNoRotation,
  dkoSameWidth,
  dkoShowHint,
  dkoToolbarStyle,
  dkoToolbarSize,
};
using TDkItemOptions = std::uint16_t;  // bit = 1 << option
constexpr TDkItemOptions DkOption(TDkItemOption o) { return static_cast<TDkItemOptions>(1u << o); }
// Options whose change alters an item's look or size (all but dkoLongHintInMenuOnly and
// dkoShowHint).
constexpr TDkItemOptions kDkOptionsAffectingLook = 0x1B7;

enum TDkItemStyleFlag : std::uint16_t {
  dksSubmenu = 1u << 0,
  dksSelectable = 1u << 1,
  dksSeparator = 1u << 2,
  dksEmbeddedGroup = 1u << 3,
  dksMouseTransparent = 1u << 4,
  dksSplit = 1u << 5,
  dksOpenOnClickOnly = 1u << 6,
  dksNoLineBreak = 1u << 8,
  dksRightAlign = 1u << 9,
  dksDontSelectFirst = 1u << 10,
  dksRepaintOnSelect = 1u << 11,
  dksRepaintOnHot = 1u << 12,
};
using TDkItemStyle = std::uint16_t;

enum TDkItemChangeKind : std::uint8_t {
  ickInserted,             // a child was inserted: index and child
  ickDeleted,              // a child is about to be removed: index and child
  ickSubitemsChanged,      // LinkSubitems changed
  ickBeginUpdate,          // a compound change starts
  ickEndUpdate,            // and ends
  ickInvalidate,           // a child's look changed, size unchanged: the child
  ickInvalidateAndResize,  // a child's look and size changed: the child
  ickRecreateViewers,      // the viewers of a child must be rebuilt: the child
  ickNameChanged,          // a child got a new name: the child
  ickSubMenuImagesChanged,
};
