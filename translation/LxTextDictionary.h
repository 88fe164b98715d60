#pragma once
// A dictionary held in memory and filled from a small text file (or from code). The file is
// UTF-8, one record a line, fields separated by tabs, "#" escapes in fields ("##", "#C",
// "#L", "#T"); blank lines and lines starting with ";" are skipped:
//
//   language <primary> <default sub-language> <sub-languages "1,2"> <code page> <English name> <native name>
//   text     <native text> <translation 1> <translation 2> ...
//   scoped   <scope> <context> <native text> <translation 1> ...
//
// Every language line comes before the first text. Language 0 is the native language; a
// text carries one translation per further language, in the order of the language lines
// (missing or empty ones count as missing). A scoped text applies to a form class (scope)
// and a component name or resource identifier (context); a lookup tries the exact scope and
// context first, then the scope alone, then the text without scope.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "LxDictionary.h"

class TLxTextDictionary : public TLxDictionary {
public:
  explicit TLxTextDictionary(TComponent* owner = nullptr);

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // The file Open reads (empty: the store as filled from code).
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }

  // Replaces the store with what the file holds. ELxError naming the file when it cannot be
  // read, or naming the file and the line of a malformed line; the store is then unchanged.
  void LoadFromFile(const std::string& fileName);
  void LoadFromText(const std::string& text, const std::string& source);

  void Clear();
  // The language as described; ReadLanguage completes a copy of it.
  void AddLanguage(std::unique_ptr<TLxLanguage> language);
  void AddLocale(std::unique_ptr<TLxLocale> locale);
  void AddText(const std::string& native, const std::vector<std::string>& translations,
               const std::string& scope = "", const std::string& context = "");

  // Reads FileName first when one is set; a failure leaves the dictionary closed.
  void Open() override;
  int LanguageCount() const override { return static_cast<int>(languages_.size()); }
  void ReadLanguage(int index, TLxLanguage& language) override;
  int LocaleCount() const override { return static_cast<int>(locales_.size()); }
  void ReadLocale(int index, TLxLocale& locale) override;
  bool Lookup(const std::string& text, const std::string& scope, const std::string& context,
              std::string& translation) override;

private:
  using Key = std::tuple<std::string, std::string, std::string>;  // scope, context, native

  std::string fileName_;
  std::vector<std::unique_ptr<TLxLanguage>> languages_;
  std::vector<std::unique_ptr<TLxLocale>> locales_;
  std::map<Key, std::vector<std::string>> texts_;
};
