#pragma once
// The dictionary: stands between the user interface and a store of translations. It knows
// the store's languages and locales, chooses an active language and locale, applies them to
// the program's format settings (when asked to) and to the attached translators, and answers
// what a native text is in the active language. The store itself (how many languages, what
// they are, the lookup of one text) is left to a descendant.
//
// Applying a locale changes only the program's FormatSettings() (with
// lxdoUpdateLocaleVariables), the engine's own locale values and the attached translators;
// the C library's and Qt's locales, the layout direction and the windows stay as they are.
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "LxLanguage.h"
#include "LxLocale.h"
#include "NotifyEvent.h"

class TLxTranslatorLink;
class TStringList;

enum TLxBinding { lxbiNone, lxbiLocaleToLanguage, lxbiLanguageToLocale };

enum TLxDictionaryOption {
  lxdoConvertNativeString,
  lxdoUpdateLocaleVariables,
  lxdoAutoTranslate,
  lxdoYear2000,
  lxdoTranslateResourceStrings,
  lxdoRecreateMDIChild,
  lxdoUseFlatTranslation,
};
// A set of TLxDictionaryOption, bit n = option n.
using TLxDictionaryOptions = unsigned;
constexpr TLxDictionaryOptions LxOption(TLxDictionaryOption option) { return 1u << option; }
inline constexpr TLxDictionaryOptions kLxAllDictionaryOptions = 0x7F;

enum TLxMissingTranslation { lxmtUseNative, lxmtUseNull, lxmtTagNative, lxmtRaiseException };
enum TLxCheckLevel { lxclNone, lxclSystem, lxclCodePage };
enum TLxEuro { lxeNormal, lxeBusiness, lxeIgnore };

class TLxDictionary : public TComponent {
public:
  explicit TLxDictionary(TComponent* owner = nullptr);
  ~TLxDictionary() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Published properties.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  const std::string& DictionaryName() const { return dictionaryName_; }
  void SetDictionaryName(const std::string& name) { dictionaryName_ = name; }
  int PrimaryLanguage() const;
  void SetPrimaryLanguage(int primary);
  int SubLanguage() const;
  void SetSubLanguage(int sub);
  int Language() const { return language_; }
  // Stored while inactive; while active a value outside -2 .. LanguageCount()-1 raises
  // ERangeError, another value takes effect at once.
  void SetLanguage(int language);
  int MasterLanguage() const { return masterLanguage_; }
  void SetMasterLanguage(int index) { masterLanguage_ = index; }
  TLxBinding Binding() const { return binding_; }
  void SetBinding(TLxBinding binding) { binding_ = binding; }
  TLxDictionaryOptions Options() const { return options_; }
  void SetOptions(TLxDictionaryOptions options) { options_ = options & kLxAllDictionaryOptions; }
  bool HasOption(TLxDictionaryOption option) const { return (options_ & LxOption(option)) != 0; }
  TLxMissingTranslation MissingTranslation() const { return missingTranslation_; }
  void SetMissingTranslation(TLxMissingTranslation rule) { missingTranslation_ = rule; }
  TLxEuro Euro() const { return euro_; }
  void SetEuro(TLxEuro euro) { euro_ = euro; }
  TLxCheckLevel CheckLevel() const { return checkLevel_; }
  void SetCheckLevel(TLxCheckLevel level) { checkLevel_ = level; }

  TNotifyEvent OnBeforeOpen, OnAfterOpen, OnBeforeClose, OnAfterClose;
  TNotifyEvent OnLanguageChange, OnLocaleChange;

  // The store's operations.
  virtual void Open();
  virtual void Close();
  virtual int LanguageCount() const = 0;
  virtual void ReadLanguage(int index, TLxLanguage& language) = 0;
  virtual int LocaleCount() const = 0;
  virtual void ReadLocale(int index, TLxLocale& locale) = 0;
  virtual void ApplyChange(bool languageChanged, bool localeChanged);
  // True when the store holds an entry for the native text; `translation` receives it in the
  // active language (an empty translation counts as missing).
  virtual bool Lookup(const std::string& text, const std::string& scope, const std::string& context,
                      std::string& translation) = 0;
  virtual bool CanOpen() { return true; }
  virtual void GetLanguages(std::vector<std::unique_ptr<TLxLanguage>>& list);
  virtual void GetLocales(std::vector<std::unique_ptr<TLxLocale>>& list);
  virtual bool LookupFlat(const std::string& text, std::string& translation);
  virtual void SyncLocale();
  virtual void SyncLanguage();
  // One name per primary language (its first occurrence), with the primary id as object.
  virtual void GetLanguageNames(TStringList& strings, bool nativeNames);
  virtual bool IsLocaleAvailable(int localeId);

  // Choosing language and locale.
  void SelectLanguage(int index);
  void SelectLocale(int localeId);
  void FindLocaleInfo(int localeId, TLxLocale& locale);
  int FirstSupportedLanguage();
  int FindLanguage(int localeId);
  // The active language for its index, else the language read into the cache (valid until
  // the next call); ERangeError "Out of language range" past the last one.
  TLxLanguage& LanguageAt(int index);

  // State.
  bool Active() const { return active_; }
  bool ScopedLookups() const { return scopedLookups_; }
  int ActiveLanguageIndex() const { return activeLanguageIndex_; }
  int ParentLanguageIndex() const { return parentLanguageIndex_; }
  int RequestedLanguage() const { return requestedLanguage_; }
  int RequestedLocale() const { return requestedLocale_; }
  int ActiveLocale() const { return activeLocale_; }
  int LanguageLocale() const { return languageLocale_; }
  int NativeInputLanguage() const { return nativeInputLanguage_; }
  int NativeCodePage() const { return nativeCodePage_; }
  TLxLanguage& ActiveLanguage() { return *activeLanguage_; }
  TLxLocale& ActiveLocaleInfo() { return *activeLocaleInfo_; }

  // Attached translators (not owned).
  void RegisterTranslator(TLxTranslatorLink* translator);
  void UnregisterTranslator(TLxTranslatorLink* translator);
  // Closes the first attached translator until none is left.
  void CloseTranslators();
  const std::vector<TLxTranslatorLink*>& Translators() const { return translators_; }

protected:
  void SetScopedLookups(bool scoped) { scopedLookups_ = scoped; }
  // Reads and drops the stream property "DictionaryCode" of older forms.
  void DefineProperties(TFiler& filer) override;

private:
  bool LanguageAccepted(const TLxLanguage& language) const;
  void ChooseLanguageForLocale();
  void ApplyFormatSettings();

  bool enabled_ = true;
  std::string dictionaryName_;
  int language_ = -1;
  int masterLanguage_ = 0;
  TLxBinding binding_ = lxbiLocaleToLanguage;
  TLxDictionaryOptions options_ = kLxAllDictionaryOptions;
  TLxMissingTranslation missingTranslation_ = lxmtUseNative;
  TLxEuro euro_ = lxeNormal;
  TLxCheckLevel checkLevel_ = lxclCodePage;

  bool scopedLookups_ = false;
  bool active_ = false;
  int activeLanguageIndex_ = 0;
  int parentLanguageIndex_ = 0;
  int requestedLanguage_ = -1;
  int requestedLocale_ = 0x400;
  int activeLocale_ = 0;
  int languageLocale_ = 0;
  int nativeInputLanguage_ = 0;
  int nativeCodePage_ = 1252;
  std::unique_ptr<TLxLanguage> activeLanguage_;
  std::unique_ptr<TLxLanguage> languageCache_;
  std::unique_ptr<TLxLocale> activeLocaleInfo_;
  std::vector<TLxTranslatorLink*> translators_;
};
