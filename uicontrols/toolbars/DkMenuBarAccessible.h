#pragma once
// What a screen reader finds of a menu bar (a toolbar in menu bar mode): a menu bar named by
// the toolbar's accessible name, whose children are its shown menu titles as menu items named
// by their captions (without the accelerator marks), with their enabled state and a press
// action. Other toolbars keep Qt's own interfaces.
//
// Installed once for the process; a toolbar made a menu bar installs it.
void InstallDkMenuBarAccessible();
