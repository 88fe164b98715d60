/*
 * Provides a dictionary held in memory and filled from a tab-separated text file or by code. Open
 * leads through LoadFromFile and LoadFromText to Parse, whose result replaces the languages and
 * texts only after the whole input has been accepted. Translations are tied to languages by
 * position: the first language is the native one and has no column, so the order of the languages
 * must match the order of the translations. Lookup then serves the active language, falling back
 * from the most specific key to the plain text.
 */
#include "LxTextDictionary.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Exceptions.h"
#include "LxError.h"
#include "LxParser.h"
#include "StrConvert.h"

namespace {

// Collects a parse result apart from the dictionary, so an error halfway leaves the loaded content
// alone. The map key is scope, context and native text, in that order.
struct ParsedStore {
  std::vector<std::unique_ptr<TLxLanguage>> languages;
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::string>> texts;
  bool scoped = false;
};

[[noreturn]] void Malformed(const std::string& source, int line, const std::string& reason) {
  throw ELxError("Dictionary file \"" + source + "\", line " + IntToStr(line) + ": " + reason);
}

// A missing or empty field means 0; only a field with content that is not a number is an error.
int NumberField(const std::vector<std::string>& fields, std::size_t index, const char* what,
                const std::string& source, int line) {
  if (index >= fields.size() || fields[index].empty()) return 0;
  int value = 0;
  if (!TryStrToInt(fields[index], value)) Malformed(source, line, std::string(what) + " is not a number");
  return value;
}

std::string Field(const std::vector<std::string>& fields, std::size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

// With three languages, the tab-separated fields text, Open, Oeffnen, Ouvrir are stored under the
// key ("", "", "Open") with two translations, belonging to languages 1 and 2. Any malformed line
// rejects the whole input.
ParsedStore Parse(const std::string& text, const std::string& source) {
  ParsedStore store;
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    // Files are read in binary mode, so the "\r" of a CRLF line end is still here and would
    // otherwise stick to the last field.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.empty() || raw.front() == ';') continue;
    TLxStringParser parser(raw, '\t');
    parser.DecodeEscapes = true;
    std::vector<std::string> fields;
    while (!parser.AtEnd()) fields.push_back(parser.NextToken());
    const std::string kind = Field(fields, 0);
    if (kind == "language") {
      // Each text is checked against the number of languages known so far, so the language list
      // must be finished before the first text.
      if (!store.texts.empty()) Malformed(source, lineNo, "a language follows the texts");
      // Needs its own test because NumberField would quietly turn the empty field into 0.
      if (Field(fields, 1).empty()) Malformed(source, lineNo, "the language has no primary language id");
      auto language = std::make_unique<TLxLanguage>();
      language->Primary = NumberField(fields, 1, "the primary language id", source, lineNo);
      language->DefaultSubLanguage = NumberField(fields, 2, "the default sub-language", source, lineNo);
      // Turns the conversion error into one that names the source and line.
      try {
        language->SetSubLanguagesText(Field(fields, 3));
      } catch (const EConvertError&) {
        Malformed(source, lineNo, "the sub-language list is not a list of numbers");
      }
      language->SetCodePage(NumberField(fields, 4, "the code page", source, lineNo));
      language->EnglishName = Field(fields, 5);
      language->NativeName = Field(fields, 6);
      store.languages.push_back(std::move(language));
    } else if (kind == "text" || kind == "scoped") {
      const bool scoped = kind == "scoped";
      // A scoped line carries scope and context in fields 1 and 2, which moves the native text
      // from field 1 to field 3.
      const std::size_t nativeAt = scoped ? 3 : 1;
      if (store.languages.empty()) Malformed(source, lineNo, "a text comes before any language");
      if (Field(fields, nativeAt).empty()) Malformed(source, lineNo, "the text has no native text");
      // The native field was found non-empty just above, so this start position is at most the
      // end; a line without translations gives an empty list.
      std::vector<std::string> translations(fields.begin() + static_cast<std::ptrdiff_t>(nativeAt) + 1, fields.end());
      // The native language takes no column, so three languages allow at most two translations.
      // Fewer are accepted, and Lookup answers the missing ones with an empty string.
      if (translations.size() + 1 > store.languages.size())
        Malformed(source, lineNo, "the text has more translations than the dictionary has languages");
      store.scoped = store.scoped || scoped;
      const std::string scope = scoped ? Field(fields, 1) : std::string();
      const std::string context = scoped ? Field(fields, 2) : std::string();
      // A later line with the same scope, context and native text replaces the earlier one.
      store.texts[{scope, context, fields[nativeAt]}] = std::move(translations);
    } else {
      Malformed(source, lineNo, "unknown kind of line \"" + kind + "\"");
    }
  }
  return store;
}

}  // namespace

TLxTextDictionary::TLxTextDictionary(TComponent* owner) : TLxDictionary(owner) {}

const TClassInfo& TLxTextDictionary::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TLxTextDictionary>("TLxTextDictionary", &TLxDictionary::StaticClassInfo())
          .String("FileName", &TLxTextDictionary::FileName, &TLxTextDictionary::SetFileName)
          .Factory([](TComponent* owner) { return new TLxTextDictionary(owner); })
          .Build();
  return info;
}

void TLxTextDictionary::LoadFromFile(const std::string& fileName) {
  std::error_code error;
  std::ifstream in;
  // The check keeps directories and other special files from being opened, and the error code
  // overload reports a failed check as false instead of throwing.
  if (std::filesystem::is_regular_file(fileName, error)) in.open(fileName, std::ios::binary);
  if (!in.is_open()) throw ELxError("Cannot read the dictionary file \"" + fileName + "\"");
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ELxError("Cannot read the dictionary file \"" + fileName + "\"");
  LoadFromText(content, fileName);
}

void TLxTextDictionary::LoadFromText(const std::string& text, const std::string& source) {
  // Throws before any member is touched. Locales are not part of the text format, so those added
  // by code survive a load.
  ParsedStore store = Parse(text, source);
  languages_ = std::move(store.languages);
  texts_ = std::move(store.texts);
  SetScopedLookups(store.scoped);
}

// Keeps the file name, so a later Open loads the file again.
void TLxTextDictionary::Clear() {
  languages_.clear();
  locales_.clear();
  texts_.clear();
  SetScopedLookups(false);
}

void TLxTextDictionary::AddLanguage(std::unique_ptr<TLxLanguage> language) { languages_.push_back(std::move(language)); }

void TLxTextDictionary::AddLocale(std::unique_ptr<TLxLocale> locale) { locales_.push_back(std::move(locale)); }

// The first translation belongs to the second language, as in the file. Scoped lookups are
// switched on by the first scoped text and stay on until Clear or a load.
void TLxTextDictionary::AddText(const std::string& native, const std::vector<std::string>& translations,
                                const std::string& scope, const std::string& context) {
  texts_[{scope, context, native}] = translations;
  if (!scope.empty() || !context.empty()) SetScopedLookups(true);
}

void TLxTextDictionary::Open() {
  // Loading comes before the inherited Open, so the new content is in place by then and a bad file
  // raises first. Without a file name, the content added by code is used; with one, the file's
  // languages and texts replace it.
  if (!fileName_.empty()) LoadFromFile(fileName_);
  TLxDictionary::Open();
}

void TLxTextDictionary::ReadLanguage(int index, TLxLanguage& language) {
  language.Assign(*languages_.at(static_cast<std::size_t>(index)));
  // Works on the caller's copy, so the stored language stays as it was loaded or added.
  language.Complete();
}

void TLxTextDictionary::ReadLocale(int index, TLxLocale& locale) {
  const TLxLocale& source = *locales_.at(static_cast<std::size_t>(index));
  locale.Assign(source);
  // Set after Assign, so both end up with the source's values whatever Assign does with them.
  locale.SortId = source.SortId;
  locale.Charset = source.Charset;
}

// Tries the full key, then the scope without context, then neither. For scope "Form1" and context
// "Hint" the keys are ("Form1", "Hint"), ("Form1", ""), ("", ""); the context without the scope is
// not tried.
bool TLxTextDictionary::Lookup(const std::string& text, const std::string& scope, const std::string& context,
                               std::string& translation) {
  auto entry = texts_.find({scope, context, text});
  if (entry == texts_.end() && !context.empty()) entry = texts_.find({scope, "", text});
  if (entry == texts_.end() && !scope.empty()) entry = texts_.find({"", "", text});
  if (entry == texts_.end()) return false;
  const int index = ActiveLanguageIndex();
  if (index == 0) {
    translation = text;
  } else {
    const auto& translations = entry->second;
    // Language 2 reads translations[1], as the native language at index 0 has no column. A missing
    // translation gives an empty string and still returns true, so the caller can tell a known but
    // untranslated text from an unknown one.
    const auto at = static_cast<std::size_t>(index - 1);
    translation = at < translations.size() ? translations[at] : std::string();
  }
  return true;
}
