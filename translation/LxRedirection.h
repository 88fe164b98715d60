#pragma once
// The redirection of resource strings through the default dictionary: while installed,
// every text loaded with LoadResString is looked up in the default dictionary (first with
// the identifier in decimal as context, then without) when that dictionary is active. A
// dictionary's Open installs it (option lxdoTranslateResourceStrings), the next Close of any
// dictionary removes it, putting back the hook that was there before.
bool RedirectionInstalled();
void InstallRedirection();
void RemoveRedirection();
// True when a default dictionary exists and is active.
bool IsDefaultDictionaryActive();
