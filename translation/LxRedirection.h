#pragma once
// The redirection of resource strings and shortcut texts through the default dictionary.
// While installed, every text loaded with LoadResString is looked up in the default
// dictionary (first with the identifier in decimal as context, then without, then flat) when
// that dictionary is active; a lookup that itself loads resource strings gets them
// untranslated. ShortCutToText builds its text from the window framework's key-name and
// modifier resource strings, each passed through the loader and the default dictionary. A
// dictionary's Open installs both hooks (option lxdoTranslateResourceStrings), the next Close
// of any dictionary removes them, putting back the hooks that were there before.
#include <string>

#include "ShortCut.h"

bool RedirectionInstalled();
void InstallRedirection();
void RemoveRedirection();
// True when a default dictionary exists and is active.
bool IsDefaultDictionaryActive();

// What ShortCutToText answers while the redirection is installed: "Shift+", "Ctrl+", "Alt+"
// (in this order) and the key name; empty for a key without a name.
std::string LxShortCutToText(TShortCut shortCut);
// The key name of a virtual key while the redirection is installed: the named keys from the
// framework's resource strings, letters and digits as themselves, the keypad digits as
// digits, "F1".."F24", another key by its one-character name, else empty.
std::string LxKeyName(int key);
