#pragma once
// The process's list of dictionaries and the engine's entry points for program code:
// TranslateString (through the default dictionary) and TranslateWithRule (through a given
// one). With no dictionary every text passes unchanged.
#include <string>
#include <vector>

class TLxDictionary;

class TLxDictionaries {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TLxDictionary* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  // The first dictionary whose DictionaryName is `name` (case-sensitive), or none.
  TLxDictionary* Find(const std::string& name) const;
  // Names a dictionary without a name "Dictionary<n>" (n from Count()+1 up to a free name)
  // and appends it; called by the dictionary's constructor.
  void Add(TLxDictionary* dictionary);
  // Called by the dictionary's destructor.
  void Remove(TLxDictionary* dictionary);

private:
  std::vector<TLxDictionary*> items_;
};

// The one list of the process (not owning its dictionaries). Its first use starts the engine
// and registers the dictionary classes for component streams.
TLxDictionaries& LxDictionaries();

// Index in LxDictionaries() of the dictionary TranslateString uses; 0 at start.
int& DefaultDictionaryIndex();
// The dictionary at DefaultDictionaryIndex() when there is one, else none (no check raised).
TLxDictionary* DefaultDictionary();

// `text` in the default dictionary's active language. With no dictionary the text itself;
// ERangeError "DefaultDictionaryIndex is out or range: <n>" when the index is past the list.
void TranslateString(const std::string& text, std::string& result);
std::string TranslateString(const std::string& text);

// `text` looked up in `dictionary` (none: the text), with its missing-translation rule
// applied; an empty text is never looked up.
void TranslateWithRule(TLxDictionary* dictionary, const std::string& text, std::string& result);
// The missing-translation rule: the translation when found and not empty, else what the
// dictionary's MissingTranslation says (ELxError under lxmtRaiseException).
std::string ApplyMissingTranslationRule(TLxDictionary& dictionary, const std::string& text,
                                        const std::string& translation, bool found);

// OnBeforeOpen, Open, OnAfterOpen; OnBeforeClose, Close, OnAfterClose.
void OpenWithEvents(TLxDictionary& dictionary);
void CloseWithEvents(TLxDictionary& dictionary);
