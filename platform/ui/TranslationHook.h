#pragma once
// Forms that carry a translator hand themselves to the translation engine when they are
// created. Until an engine installs its hook (and with no dictionary open) nothing changes.
#include <functional>
#include <string>

class TComponent;

using TTranslateFormHook = std::function<void(TComponent& form, const std::string& dictionary)>;

// Installs the engine's hook (an empty function removes it); returns the previous hook.
TTranslateFormHook SetTranslateFormHook(TTranslateFormHook hook);
// Replaces the captions and hints of `form` and its components from `dictionary`.
void TranslateForm(TComponent& form, const std::string& dictionary);
