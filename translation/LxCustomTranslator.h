#pragma once
// The base of every translator component: its link to a dictionary (found by name in the
// process's list) and the events a translation raises. The translator component itself
// (LxTranslator.h) walks a form and replaces its texts.
#include <cstdint>
#include <functional>
#include <string>

#include "Component.h"
#include "LxTranslatorLink.h"
#include "NotifyEvent.h"

class QWidget;
class TLxDictionary;
class TLxCustomTranslator;

using TLxTranslateEvent = std::function<void(TLxCustomTranslator* translator)>;

class TLxCustomTranslator : public TComponent, public TLxTranslatorLink {
public:
  // State flags.
  static constexpr std::uint8_t kOpen = 1;      // attached to its dictionary
  static constexpr std::uint8_t kScaled = 2;    // the form is scaled for a multi-byte language
  static constexpr std::uint8_t kMirrored = 4;  // the form is mirrored for a right-to-left language

  // While designed and with a dictionary present, the default one (ERangeError when the
  // default index is past the list).
  explicit TLxCustomTranslator(TComponent* owner = nullptr);
  ~TLxCustomTranslator() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& DictionaryName() const { return dictionaryName_; }
  // Looks the dictionary up by name (none when there is no such dictionary) and keeps the name.
  void SetDictionaryName(const std::string& name);
  TLxDictionary* Dictionary() const { return dictionary_; }
  // An open translator is first detached from its old dictionary.
  void SetDictionary(TLxDictionary* dictionary);

  TLxTranslateEvent OnBeforeTranslate, OnAfterTranslate;
  TNotifyEvent OnLocaleChange, OnLanguageChange;

  std::uint8_t Flags() const { return flags_; }
  bool IsOpen() const { return (flags_ & kOpen) != 0; }

  // The window of what the translator translates, or none.
  virtual QWidget* WindowHandle() const { return nullptr; }
  virtual void Translate() {}
  void Changed(bool /*languageChanged*/, bool /*localeChanged*/) override {}
  virtual void Open() { flags_ |= kOpen; }
  // Unregisters from the dictionary when open, forgets it and clears every flag.
  void Close() override;
  virtual void Detach() { Close(); }

  // Qt draws no system menu of its own for the program's windows, so there is nothing to
  // translate: a no-op kept for callers that translate a window as a whole.
  void TranslateSystemMenu(QWidget* window);

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void SetFlag(std::uint8_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }

private:
  std::string dictionaryName_;
  TLxDictionary* dictionary_ = nullptr;
  std::uint8_t flags_ = 0;
};
