/*
 * Describes one language as a record and derives locale ids and display names from it. The
 * constructor, Assign or direct writes fill the fields; Complete then closes the gaps from the
 * locale data, looking up the locale that NameLocaleId picks. Sub-language ids are kept as decimal
 * strings, so the tests for them compare text, and several methods treat an empty list as a case
 * of its own. The two functions at the end form names from a base, a qualifier and a country, each
 * part translated separately on request.
 */
#include "LxLanguage.h"

#include "LxCodePages.h"
#include "LxDictionaries.h"
#include "LxLocaleIds.h"
#include "LxLocaleTable.h"
#include "LxParser.h"
#include "StrConvert.h"

namespace {

// Without the stop character the text comes back unchanged, trailing spaces included. "Chinese
// (Taiwan)" cut at "(" gives "Chinese", without the space before the bracket.
std::string UpTo(const std::string& text, char stop) {
  const auto at = text.find(stop);
  if (at == std::string::npos) return text;
  std::string head = text.substr(0, at);
  while (!head.empty() && head.back() == ' ') head.pop_back();
  return head;
}

std::string TranslatedIf(bool translate, TLxDictionary* dictionary, const std::string& text) {
  if (!translate) return text;
  std::string result;
  TranslateWithRule(dictionary ? dictionary : DefaultDictionary(), text, result);
  return result;
}

std::string Joined(const std::string& base, const std::string& qualifier) {
  return qualifier.empty() ? base : base + ", " + qualifier;
}

}  // namespace

TLxLanguage::TLxLanguage(int primary, int defaultSub, int codePage, const std::string& subLanguages,
                         const std::string& englishName, const std::string& nativeName,
                         const std::string& fontName, int fontSize, std::uint8_t flags) {
  Primary = primary;
  DefaultSubLanguage = defaultSub;
  SetCodePage(codePage);
  SetSubLanguagesText(subLanguages);
  EnglishName = englishName;
  NativeName = nativeName;
  FontName = fontName;
  FontSize = fontSize;
  Flags = flags;
}

// Sets the character set along with the code page. A direct write to CodePage leaves Charset as it
// was, and Complete derives it again only while it is 0.
void TLxLanguage::SetCodePage(int codePage) {
  CodePage = codePage;
  Charset = CharsetOfCodePage(codePage);
}

// Replaces the whole list. Ids of zero or below are dropped, so "1,0,2" gives 1 and 2; duplicates
// stay, unlike with AddSubLanguage.
void TLxLanguage::SetSubLanguagesText(const std::string& text) {
  SubLanguages.Clear();
  TLxStringParser parser(text, ',');
  while (!parser.AtEnd()) {
    const int sub = parser.NextInteger();
    if (sub > 0) SubLanguages.Add(IntToStr(sub));
  }
}

int TLxLanguage::SubLanguageAt(int index) const { return StrToInt(SubLanguages[index]); }

bool TLxLanguage::HasSubLanguage(int sub) const { return SubLanguages.IndexOf(IntToStr(sub)) >= 0; }

void TLxLanguage::AddSubLanguage(int sub) {
  if (!HasSubLanguage(sub)) SubLanguages.Add(IntToStr(sub));
}

// The default counts only while it is in the list: the list 2,3 with default 1 gives 2. An empty
// list gives 0 whatever the default is.
int TLxLanguage::EffectiveSubLanguage() const {
  if (SubLanguageCount() == 0) return 0;
  if (HasSubLanguage(DefaultSubLanguage)) return DefaultSubLanguage;
  return SubLanguageAt(0);
}

// An empty list accepts every id from 0 up. With a filled list an unlisted id falls back to the
// default: the list 1,2 with default 1 turns 5 into 1.
void TLxLanguage::ChooseSubLanguage(int sub) {
  if (sub == ChosenSubLanguage) return;
  if (HasSubLanguage(sub) || (SubLanguageCount() == 0 && sub >= 0))
    ChosenSubLanguage = sub;
  else
    ChosenSubLanguage = DefaultSubLanguage;
}

void TLxLanguage::SetDefaultSubLanguage(int sub) {
  // The comparison is with the effective id, not the stored one, so a default missing from the
  // list can still be set and is then added to it.
  if (Primary == 0 || sub == EffectiveSubLanguage()) return;
  // Zero empties the list, which alone makes the effective id 0; DefaultSubLanguage keeps its
  // value.
  if (sub == 0) {
    ClearSubLanguages();
    ClearExtraTexts();
    return;
  }
  DefaultSubLanguage = sub;
  AddSubLanguage(sub);
}

// With primary 0 the default sub-language number takes the place of the primary language in the
// id.
int TLxLanguage::DefaultLocaleId() const {
  if (Primary == 0) return MakeLocaleId(MakeLangId(DefaultSubLanguage, 0), 0);
  return MakeLocaleId(MakeLangId(Primary, DefaultSubLanguage), 0);
}

int TLxLanguage::ChosenLocaleId() const { return MakeLocaleId(MakeLangId(Primary, ChosenSubLanguage), 0); }

// The first listed sub-language goes before the default. Only when both give 0 does the code page
// decide: primary 4 with 936 gives 2, with 950 gives 1, and a pair not named here stays at 0.
int TLxLanguage::NameLocaleId() const {
  if (Primary == 0) return 0;
  int sub = SubLanguageCount() > 0 ? SubLanguageAt(0) : DefaultSubLanguage;
  if (sub == 0) {
    if (Primary == 4 && CodePage == 936) sub = 2;
    else if (Primary == 4 && CodePage == 950) sub = 1;
    else if (Primary == 26 && CodePage == 1250) sub = 1;
    else if (Primary == 26 && CodePage == 1251) sub = 3;
  }
  return MakeLocaleId(MakeLangId(Primary, sub), 0);
}

int TLxLanguage::LayoutKind() const { return LayoutKindOfLocale(NameLocaleId()); }

void TLxLanguage::Assign(const TLxLanguage& source) {
  if (&source == this) return;
  CodePage = source.CodePage;
  Primary = source.Primary;
  TagText = source.TagText;
  ChosenSubLanguage = source.ChosenSubLanguage;
  DefaultSubLanguage = source.DefaultSubLanguage;
  SubLanguages = source.SubLanguages;
  IsoLanguageName = source.IsoLanguageName;
  IsoCountryName = source.IsoCountryName;
  ExtraTexts = source.ExtraTexts;
  EnglishName = source.EnglishName;
  NativeName = source.NativeName;
  FontName = source.FontName;
  FontSize = source.FontSize;
  Flags = source.Flags;
  Charset = source.Charset;
}

// Makes a plain TLxLanguage whatever the object's class, so a descendant with fields of its own
// has to override this as well as Assign.
std::unique_ptr<TLxLanguage> TLxLanguage::Clone() const {
  auto copy = std::make_unique<TLxLanguage>();
  copy->Assign(*this);
  return copy;
}

void TLxLanguage::Complete() {
  if (Primary < 0) Primary = 0;
  // The neutral language is reset rather than completed: its names, flags and list are overwritten
  // even when they were filled.
  if (Primary == 0) {
    DefaultSubLanguage = 0;
    ClearSubLanguages();
    Flags = kLxLanguageSupportedEverywhere;
    EnglishName = "Native";
    NativeName = "Native";
  } else {
    // A list of 3,4 without a default makes 3 the default; an empty list makes it 1.
    // ChosenSubLanguage takes this value over at the end if it is still 0.
    if (DefaultSubLanguage <= 0) DefaultSubLanguage = SubLanguageCount() > 0 ? SubLanguageAt(0) : 1;
    const int nameLocale = NameLocaleId();
    const auto locale = QLocaleOfLocaleId(nameLocale);
    if (locale) {
      const QStringList parts = locale->name().split(u'_');
      if (IsoLanguageName.empty() && !parts.isEmpty()) IsoLanguageName = parts.front().toStdString();
      if (IsoCountryName.empty() && parts.size() > 1) IsoCountryName = parts.back().toStdString();
      if (EnglishName.empty()) {
        // CodePage may still be 0 here, as it is filled only further down, so the qualifier is
        // chosen by the locale's own code page in that case.
        const int codePage = CodePage != 0 ? CodePage : LocaleCodePage(nameLocale);
        EnglishName = DecoratedLanguageName(QLocale::languageToString(locale->language()).toStdString(), Primary,
                                            codePage, false, nullptr);
      }
      if (NativeName.empty()) {
        NativeName = NativeLanguageNameOf(*locale).toStdString();
        // The territory is added only when the list holds a sub-language; a default without a list
        // leaves the bare language name.
        if (EffectiveSubLanguage() != 0)
          NativeName += " (" + locale->nativeTerritoryName().toStdString() + ")";
      }
    }
    if (CodePage == 0) CodePage = LocaleCodePage(nameLocale);
    if (CodePage == 0) CodePage = 1252;
  }
  if (ChosenSubLanguage == 0) ChosenSubLanguage = DefaultSubLanguage;
  // Has to come after the code page is settled, because the character set is derived from it.
  if (Charset == 0) Charset = CharsetOfCodePage(CodePage);
}

// Sub-languages and names don't count. Primary 4 with 936 and with 950 are two languages, while
// two neutral ones are the same whatever their code pages.
bool TLxLanguage::SameAs(const TLxLanguage& other) const {
  return Primary == other.Primary && (Primary == 0 || CodePage == other.CodePage);
}

void TLxLanguage::GetName(int kind, TLxDictionary* dictionary, std::string& name) const {
  switch (kind) {
    case lxnkEnglish: name = DecoratedLanguageName(EnglishName, Primary, CodePage, false, nullptr); break;
    case lxnkNative: name = DecoratedLanguageName(NativeName, Primary, CodePage, false, nullptr); break;
    case lxnkEnglishTranslated:
      name = DecoratedLanguageName(EnglishName, Primary, CodePage, true, dictionary);
      break;
    default: break;
  }
}

std::string DecoratedLanguageName(const std::string& name, int primary, int codePage, bool translate,
                                  TLxDictionary* dictionary) {
  std::string base = name;
  if (primary == 10 || primary == 20 || primary == 26 || primary == 44 || primary == 67)
    base = UpTo(name, ' ');
  else if (primary == 4 || primary == 18)
    base = UpTo(name, '(');
  std::string qualifier;
  // A code page not named here adds no qualifier: "Chinese" with 950 becomes "Chinese,
  // Traditional", with 0 it stays "Chinese".
  if (primary == 4 && codePage == 950) qualifier = "Traditional";
  else if (primary == 4 && codePage == 936) qualifier = "Simplified";
  else if (primary == 18 && codePage == 1361) qualifier = "Johab";
  else if (primary == 26 && codePage == 1250) qualifier = "Latin";
  else if (primary == 26 && codePage == 1251) qualifier = "Cyrillic";
  else if ((primary == 44 || primary == 67) && codePage == 1254) qualifier = "Latin";
  else if ((primary == 44 || primary == 67) && codePage == 1251) qualifier = "Cyrillic";
  // Base and qualifier are looked up one by one, so the dictionary needs "Chinese" and
  // "Traditional" as separate entries, not the joined name.
  base = TranslatedIf(translate, dictionary, base);
  if (!qualifier.empty()) qualifier = TranslatedIf(translate, dictionary, qualifier);
  return Joined(base, qualifier);
}

std::string DecoratedLocaleName(const std::string& languageName, const std::string& countryName, int primary,
                                int sub, int codePage, bool translate, TLxDictionary* dictionary) {
  std::string base = languageName;
  if (primary == 10 || primary == 20 || primary == 26 || primary == 44 || primary == 67)
    base = UpTo(languageName, ' ');
  else if (primary == 4 || primary == 18)
    base = UpTo(languageName, '(');
  std::string qualifier;
  // Unlike in DecoratedLanguageName, for primary 4 any code page other than 0 and 950 counts as
  // Simplified, and for 26, 44 and 67 any other than 0 and 1251 as Latin. Sub-language 1 of
  // primary 26 gets no qualifier.
  if (primary == 4 && codePage != 0) qualifier = codePage == 950 ? "Traditional" : "Simplified";
  else if (primary == 18 && codePage == 1361) qualifier = "Johab";
  else if (primary == 26 && sub != 1 && codePage != 0) qualifier = codePage == 1251 ? "Cyrillic" : "Latin";
  else if ((primary == 44 || primary == 67) && codePage != 0) qualifier = codePage == 1251 ? "Cyrillic" : "Latin";
  std::string country = countryName;
  // For these pairs the name of the variant replaces the country: "Norwegian Bokmal" with
  // sub-language 2 is cut to "Norwegian" and gives "Norwegian (Nynorsk)".
  if (primary == 20 && sub == 1) country = "Bokmal";
  else if (primary == 20 && sub == 2) country = "Nynorsk";
  else if (primary == 18 && sub == 2) country = "Johab";
  base = TranslatedIf(translate, dictionary, base);
  if (!qualifier.empty()) qualifier = TranslatedIf(translate, dictionary, qualifier);
  std::string result = Joined(base, qualifier);
  if (sub != 0) result += " (" + TranslatedIf(translate, dictionary, country) + ")";
  return result;
}
