#pragma once
// What a dictionary knows of a translator attached to it: the translator component
// registers itself while it is open, hears of language and locale changes, and is closed
// (and thereby detached) when the dictionary closes or goes away.
class TLxTranslatorLink {
public:
  virtual ~TLxTranslatorLink() = default;
  // Detaches from the dictionary (UnregisterTranslator) and forgets it.
  virtual void Close() = 0;
  virtual void Changed(bool languageChanged, bool localeChanged) = 0;
};
