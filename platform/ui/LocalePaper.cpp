/*
 * Finds the paper a locale prints on without asking a printer. UserLocalePaperSize picks a locale
 * name from the environment and passes it to LocalePaperSize, which asks the C library first and
 * falls back to a choice by country. An empty result means the name settles nothing and the caller
 * must choose.
 */
#include "LocalePaper.h"

#include <QLocale>
#include <QPageSize>
#include <QSizeF>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The prefix test also catches names such as "C.UTF-8".
bool NamesNoCountry(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// The paper the C library gives the locale, when the locale is installed.
std::optional<QPageSize::PageSizeId> LibraryPaper(const std::string& name) {
  // Loads only the paper category, into a locale object of its own, so the program's current
  // locale stays as it is.
  const locale_t locale = ::newlocale(LC_PAPER_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
  // The paper's lengths are numbers in millimetres, handed back in place of the string.
  union {
    const char* string;
    unsigned int number;
  } height{}, width{};
  height.string = ::nl_langinfo_l(_NL_PAPER_HEIGHT, locale);
  width.string = ::nl_langinfo_l(_NL_PAPER_WIDTH, locale);
  ::freelocale(locale);
  if (height.number == 0 || width.number == 0) return std::nullopt;
  // Whole millimetres rarely match exactly: Letter is 215.9 x 279.4, so 216 x 279 needs the fuzzy
  // match. A size that fits no known paper is turned down, and the country decides.
  const QPageSize size(QSizeF(width.number, height.number), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  if (!size.isValid() || size.id() == QPageSize::Custom) return std::nullopt;
  return size.id();
}

// The countries whose locales print on Letter, as the C library's locale data has them.
bool UsesLetter(QLocale::Territory territory) {
  static const QLocale::Territory kLetter[] = {
      QLocale::UnitedStates, QLocale::Canada,     QLocale::Mexico,      QLocale::Chile,
      QLocale::Colombia,     QLocale::CostaRica,  QLocale::Guatemala,   QLocale::Nicaragua,
      QLocale::Panama,       QLocale::PuertoRico, QLocale::ElSalvador,  QLocale::Venezuela,
      QLocale::Philippines,  QLocale::DominicanRepublic};
  return std::find(std::begin(kLetter), std::end(kLetter), territory) != std::end(kLetter);
}

}  // namespace

std::optional<QPageSize::PageSizeId> LocalePaperSize(const std::string& name) {
  if (NamesNoCountry(name)) return std::nullopt;
  if (std::optional<QPageSize::PageSizeId> installed = LibraryPaper(name)) return installed;
  // Cuts off encoding and modifier, so "de_DE.UTF-8" becomes "de_DE"; a name with neither is kept
  // whole.
  const QLocale locale(QString::fromStdString(name.substr(0, name.find_first_of(".@"))));
  // QLocale falls back to C for a name it does not know.
  if (locale.language() == QLocale::C) return std::nullopt;
  return UsesLetter(locale.territory()) ? QPageSize::Letter : QPageSize::A4;
}

std::optional<QPageSize::PageSizeId> UserLocalePaperSize() {
  // The first variable that is not empty decides, even if it yields no paper: LC_ALL=C hides
  // LANG=de_DE.
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return LocalePaperSize(value);
  return std::nullopt;
}
