/*
 * Looks up the library's message texts by identifier, handing the native text to LoadResString
 * together with the numeric id.
 */
#include "DkConsts.h"

#include "ResString.h"

namespace {

// Native texts in identifier order.
constexpr const char* kNative[] = {
    "Toolbar item index out of range",
    "Toolbar item already inserted",
    "More Buttons|",
    "A TDkDock control cannot be placed inside a tool window or another TDkDock",
    "Cannot change Position of a TDkDock if it already contains controls",
};

}  // namespace

// The id's distance from the first enumerator is the table index (MoreButtons: 62002 - 62000 = 2),
// so kNative and the enumeration must keep the same order and length.
std::string DkResourceNative(TDkResource id) {
  return kNative[static_cast<int>(id) - static_cast<int>(TDkResource::ItemIndexOutOfRange)];
}

std::string DkResourceString(TDkResource id) {
  return LoadResString(static_cast<int>(id), DkResourceNative(id));
}
