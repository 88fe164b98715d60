#pragma once
// The demo menu of the toolbar library: a menu bar's tree with shortcuts, a caption with its
// own shortcut text, separators, check items, a radio group, an item linked to an action and
// a control item. The demo tool and the tests build it here.
class TComponent;
class TDkRootItem;

// Creates the items (and the action) with `owner` as owner; the root is owned as well.
TDkRootItem* BuildDemoMenu(TComponent* owner);
