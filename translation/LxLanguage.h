#pragma once
// A dictionary's description of one of its languages: primary language, the sub-languages it
// covers, its code page and character set, names and the font it needs on forms. Missing
// parts are completed from the platform's locale data (Complete).
#include <cstdint>
#include <memory>
#include <string>

#include "StringList.h"

class TLxDictionary;

// Flags bit: the language counts as supported on every system.
inline constexpr std::uint8_t kLxLanguageSupportedEverywhere = 2;

// Kinds of name GetName forms.
enum TLxNameKind { lxnkEnglish = 0, lxnkNative = 1, lxnkEnglishTranslated = 2 };

class TLxLanguage {
public:
  TLxLanguage() = default;
  // sub-languages: a comma-separated list of ids ("1,2"); EConvertError when malformed.
  TLxLanguage(int primary, int defaultSub, int codePage, const std::string& subLanguages,
              const std::string& englishName, const std::string& nativeName, const std::string& fontName,
              int fontSize, std::uint8_t flags);
  virtual ~TLxLanguage() = default;
  TLxLanguage(const TLxLanguage&) = delete;
  TLxLanguage& operator=(const TLxLanguage&) = delete;

  void SetCodePage(int codePage);
  void SetSubLanguagesText(const std::string& text);
  int SubLanguageCount() const { return SubLanguages.Count(); }
  int SubLanguageAt(int index) const;
  void ClearSubLanguages() { SubLanguages.Clear(); }
  void AddSubLanguage(int sub);
  void ClearExtraTexts() { ExtraTexts.Clear(); }
  bool HasSubLanguage(int sub) const;

  int EffectiveSubLanguage() const;
  void ChooseSubLanguage(int sub);
  int DefaultLocaleId() const;
  int ChosenLocaleId() const;
  int NameLocaleId() const;
  int LayoutKind() const;

  virtual void SetDefaultSubLanguage(int sub);
  virtual void Assign(const TLxLanguage& source);
  virtual std::unique_ptr<TLxLanguage> Clone() const;
  virtual void Complete();
  virtual bool SameAs(const TLxLanguage& other) const;
  // Kind 0 the decorated English name, 1 the decorated native name, 2 the English one
  // translated through `dictionary` (the default dictionary when none); other kinds leave
  // `name` untouched.
  virtual void GetName(int kind, TLxDictionary* dictionary, std::string& name) const;

  int CodePage = 0;
  int Primary = 0;
  std::string TagText;
  int ChosenSubLanguage = 0;
  int DefaultSubLanguage = 0;
  TStringList SubLanguages;
  std::string IsoLanguageName;
  std::string IsoCountryName;
  TStringList ExtraTexts;
  std::string EnglishName;
  std::string NativeName;
  std::string FontName;
  int FontSize = 0;
  std::uint8_t Flags = 0;
  std::uint8_t Charset = 0;
};

// The name of a language with its qualifier ("Chinese, Traditional"); with `translate` the
// base name and the qualifier pass through `dictionary` (the default dictionary when none).
std::string DecoratedLanguageName(const std::string& name, int primary, int codePage, bool translate,
                                  TLxDictionary* dictionary);
// The name of a locale: the decorated language name and, with a sub-language, its country
// in brackets ("German (Austria)").
std::string DecoratedLocaleName(const std::string& languageName, const std::string& countryName, int primary,
                                int sub, int codePage, bool translate, TLxDictionary* dictionary);
