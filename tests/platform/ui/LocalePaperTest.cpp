// The paper a page takes from the user's locale when no printer names one: Letter for the
// countries that use it, A4 elsewhere, whether or not the locale is installed; nothing for a
// locale that names no country; the variable the C library reads for paper decides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "LocalePaper.h"

namespace {

using Paper = std::optional<QPageSize::PageSizeId>;

TEST(LocalePaperTest, EachLocaleHasThePaperOfItsCountry) {
  const struct {
    const char* locale;
    Paper paper;
  } cases[] = {
      {"en_US.UTF-8", QPageSize::Letter}, {"en_US", QPageSize::Letter},        {"en_CA.UTF-8", QPageSize::Letter},
      {"fr_CA.UTF-8", QPageSize::Letter}, {"es_MX.UTF-8", QPageSize::Letter},  {"en_PH", QPageSize::Letter},
      {"de_DE.UTF-8", QPageSize::A4},     {"de_DE@euro", QPageSize::A4},       {"en_GB.UTF-8", QPageSize::A4},
      {"fr_FR", QPageSize::A4},           {"ja_JP.UTF-8", QPageSize::A4},      {"es_ES.UTF-8", QPageSize::A4},
      {"C", std::nullopt},                {"C.UTF-8", std::nullopt},           {"POSIX", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalePaperSize(c.locale), c.paper) << '"' << c.locale << '"';
}

// Sets the locale variables for one test and puts back what was there.
class LocaleVariables {
public:
  LocaleVariables() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      kept_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  ~LocaleVariables() {
    for (std::size_t i = 0; i < kept_.size(); ++i)
      if (kept_[i])
        ::setenv(kNames[i], kept_[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
  }
  static void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_PAPER", "LANG"};
  std::vector<std::optional<std::string>> kept_;
};

TEST(LocalePaperTest, TheUsersPaperIsTheLocaleTheLibraryReadsForPaper) {
  LocaleVariables variables;
  EXPECT_EQ(UserLocalePaperSize(), std::nullopt);
  variables.Set("LANG", "de_DE.UTF-8");
  EXPECT_EQ(UserLocalePaperSize(), QPageSize::A4);
  variables.Set("LC_PAPER", "en_US.UTF-8");
  EXPECT_EQ(UserLocalePaperSize(), QPageSize::Letter);
  variables.Set("LC_ALL", "fr_FR.UTF-8");
  EXPECT_EQ(UserLocalePaperSize(), QPageSize::A4);
  variables.Set("LC_ALL", "C");
  EXPECT_EQ(UserLocalePaperSize(), std::nullopt);
}

}  // namespace
