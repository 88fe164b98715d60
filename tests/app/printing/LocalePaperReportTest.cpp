// With no printer known, the report's page is the paper of the user's locale (the variable the C
// library reads for paper: LC_ALL, LC_PAPER, LANG): Letter in the United States and Canada, A4
// elsewhere, and the preview's pages lie on that paper.
#include "PrintCommandsFixture.h"

#include <cmath>

#include "layout/RbBandReport.h"
#include "reports/AnalysisRepForm.h"
#include "output/RbPaperTables.h"

namespace localepaperreporttest {
namespace {

using namespace printcommands;

class LocalePaperReportTest : public PrintWindowFixture {
protected:
  void SetUp() override {
    PrintWindowFixture::SetUp();
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      kept_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kept_.size(); ++i)
      if (kept_[i])
        ::setenv(kVariables[i], kept_[i]->c_str(), 1);
      else
        ::unsetenv(kVariables[i]);
    PrintWindowFixture::TearDown();
  }

  // The locale variables as a user's session sets them; the ones not given are unset.
  static void UseLocale(const char* lang, const char* paper) {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_PAPER");
    ::setenv("LANG", lang, 1);
    if (paper) ::setenv("LC_PAPER", paper, 1);
  }

  struct Shown {
    TRbPaperSize paper = TRbPaperSize::Default;
    long width = 0, length = 0;  // the previewed paper, in tenths of a millimetre
  };
  // The paper of the analysis report's page and the preview's paper, as View Report shows them.
  Shown ViewReport() {
    Shown shown;
    EXPECT_TRUE(WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
      shown.paper = AnalysisReportForm()->DataRep->Page().PaperSize();
      shown.width = std::lround(preview.PreviewedPrinter()->PaperWidth());
      shown.length = std::lround(preview.PreviewedPrinter()->PaperLength());
    }));
    return shown;
  }

  static constexpr const char* kVariables[] = {"LC_ALL", "LC_PAPER", "LANG"};
  std::vector<std::optional<std::string>> kept_;
};

TEST_F(LocalePaperReportTest, WithNoPrinterKnownTheReportLiesOnThePaperOfTheUsersLocale) {
  StartWithDataSet();
  server->RemoveQueue(kQueue);
  ProcessPrinter()->Refresh();
  ASSERT_TRUE(ProcessPrinter()->Printers().empty());

  const struct {
    const char* lang;
    const char* paper;  // LC_PAPER, when the session sets it
    TRbPaperSize shown;
    long width, length;
  } cases[] = {
      {"de_DE.UTF-8", nullptr, TRbPaperSize::A4, 2100, 2970},
      {"en_US.UTF-8", nullptr, TRbPaperSize::Letter, 2159, 2794},
      {"fr_FR.UTF-8", nullptr, TRbPaperSize::A4, 2100, 2970},
      {"en_CA.UTF-8", nullptr, TRbPaperSize::Letter, 2159, 2794},
      {"en_US.UTF-8", "de_DE.UTF-8", TRbPaperSize::A4, 2100, 2970},
      {"en_GB.UTF-8", "en_US.UTF-8", TRbPaperSize::Letter, 2159, 2794},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("LANG=") + c.lang + (c.paper ? std::string(" LC_PAPER=") + c.paper : std::string()));
    UseLocale(c.lang, c.paper);
    const Shown shown = ViewReport();
    EXPECT_EQ(static_cast<int>(shown.paper), static_cast<int>(c.shown));
    EXPECT_NEAR(shown.width, c.width, 2);
    EXPECT_NEAR(shown.length, c.length, 2);
  }
}

}  // namespace
}  // namespace localepaperreporttest
