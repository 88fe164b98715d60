#pragma once
// The menu bar's share of the application's keys: the toolbars registered with the
// application's main-window hook and the hook itself (AppHookProc), which offers a shortcut
// to the processing toolbars of the active form and then of the main form, and a key-menu
// command to the menu bars of the active form.
#include <vector>

#include "KeyPipeline.h"

class TDkCustomToolbar;

// The toolbars registered with the main-window hook, in registration order.
const std::vector<TDkCustomToolbar*>& DkRegisteredToolbars();
// How many registrations hold the application hook (it is installed while > 0).
int DkMainHookCount();
bool DkAppHookProc(TAppMessage& message);
// The pipeline's first stop while the hook is installed: the popup menus of the key's form
// (components the form owns that show items and are no toolbar) run the item with the
// shortcut.
bool DkFormPopupMenusShortCut(QWidget* form, TShortCut shortCut);
// The Alt+key forwarder of multiple-document client areas: there are none here, so it is a
// registered callback that does nothing.
void DkMenuBarMessageHook();
