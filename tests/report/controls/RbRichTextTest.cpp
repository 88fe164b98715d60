// Rich-text controls in a report run on the recording print device (600 dpi): growing the band
// in steps of 50 until the text fits, continuing on the next page at the resume index, empty
// fields, the exported pictures' names, the expanded height and the RTF reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "DataSet.h"
#include "Metafile.h"
#include "common/RbError.h"
#include "controls/RbImage.h"
#include "output/RbPrinter.h"
#include "controls/RbRichText.h"
#include "common/RbUnits.h"
#include "xls/RbXLSFilter.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "pdf/PdfTestSupport.h"
#include "ReportFixture.h"
#include "PrivateTempFolder.h"
#include <unistd.h>

namespace {

std::string RichLines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += (i > from ? "\n" : "") + std::string("line ") + std::to_string(i);
  return text;
}

class RichTextReport : public rbtest::ReportFixture {
public:
  void SetUp() override {
    ReportFixture::SetUp();
    notes = std::make_unique<TDataSet>("Samples");
    notes->AddField("Notes", ftMemo);
    notes->CreateDataSet();
  }
  TRbDBRichText* Rich(TRbCustomBand* band, double height) {
    auto* rich = new TRbDBRichText(form.get());
    rich->SetName("notes");
    rich->SetParent(band);
    rich->Size().Set(TRbPrintableSize::LeftIx, 100);
    rich->Size().Set(TRbPrintableSize::WidthIx, 1000);
    rich->Size().Set(TRbPrintableSize::HeightIx, height);
    rich->Font.Name = "DejaVu Sans";
    rich->Font.SetSize(10);
    rich->DataSet = notes.get();
    rich->DataField = "Notes";
    rich->AutoStretch = true;
    return rich;
  }
  // Runs the notes, one detail band per record.
  void RunNotes(const std::vector<std::string>& records) {
    for (const auto& r : records) notes->AppendRecord({r});
    notes->First();
    data = std::make_unique<TRbDbDataSet>(*notes);
    report->SetDataSet(data.get());
    report->RunReport();
  }
  // The texts drawn per sheet with their device y.
  std::vector<std::vector<std::pair<std::string, int>>> Texts() const {
    std::vector<std::vector<std::pair<std::string, int>>> sheets;
    for (const auto& sheet : recorder->Sheets()) {
      sheets.emplace_back();
      for (const auto& call : sheet->CallsNamed("TextOut")) sheets.back().emplace_back(call.Text, call.Args[1]);
    }
    return sheets;
  }
  std::unique_ptr<TDataSet> notes;
};

}  // namespace

TEST_F(RichTextReport, ALongTextGrowsTheBandByFiftyAndContinuesOnTheNextPage) {
  TRbBand* detail = Band(rbDetail, "Detail", 200);
  Rich(detail, 200);
  Band(rbSummary, "After", 20);
  RunNotes({RichLines(1, 30)});
  const auto sheets = Texts();
  ASSERT_GE(sheets.size(), 2u);
  // Every line once, in order, across the pages; the first page holds more than the box's five.
  std::vector<std::string> all;
  for (const auto& sheet : sheets)
    for (const auto& [text, y] : sheet) all.push_back(text);
  std::vector<std::string> expected;
  for (int i = 1; i <= 30; ++i) expected.push_back("line " + std::to_string(i));
  EXPECT_EQ(all, expected);
  EXPECT_GT(sheets[0].size(), 5u);
  EXPECT_LT(sheets[0].size(), 30u);
  // The rest starts at the top of the next page's band.
  ASSERT_FALSE(sheets[1].empty());
  EXPECT_EQ(sheets[1][0].second, printer->VertPos(100));
}

TEST_F(RichTextReport, ATextOfManyPagesPrintsEveryLineOnceToItsEnd) {
  TRbBand* detail = Band(rbDetail, "Detail", 200);
  Rich(detail, 200);
  Band(rbSummary, "After", 20);
  RunNotes({RichLines(1, 90)});
  const auto sheets = Texts();
  EXPECT_GE(sheets.size(), 4u);
  std::vector<std::string> all;
  for (const auto& sheet : sheets)
    for (const auto& [text, y] : sheet) all.push_back(text);
  EXPECT_EQ(all, [] {
    std::vector<std::string> expected;
    for (int i = 1; i <= 90; ++i) expected.push_back("line " + std::to_string(i));
    return expected;
  }());
  // The band after it follows on the last page.
  EXPECT_NE(std::find_if(trace.begin(), trace.end(),
                         [&](const std::string& line) {
                           return line.rfind("After@" + std::to_string(sheets.size()) + ":", 0) == 0;
                         }),
            trace.end());
}

TEST_F(RichTextReport, ALineThatFitsNoPageIsReportedNotDropped) {
  TRbBand* detail = Band(rbDetail, "Detail", 200);
  auto* rich = Rich(detail, 200);
  rich->Font.SetSize(400);  // one line is taller than the page's printable height
  try {
    RunNotes({RichLines(1, 3)});
    FAIL() << "the text was dropped without a word";
  } catch (const ERbError& e) {
    EXPECT_STREQ(e.what(), "The text of notes cannot continue: its next line does not fit on an empty page");
  }
}

TEST_F(RichTextReport, GrowthStopsAtTheFirstStepThatHoldsTheText) {
  TRbBand* detail = Band(rbDetail, "Detail", 100);
  Rich(detail, 100);
  Band(rbSummary, "After", 20);
  RunNotes({RichLines(1, 8)});
  const auto sheets = Texts();
  ASSERT_EQ(sheets[0].size(), 8u);
  const int step = sheets[0][1].second - sheets[0][0].second;
  // Where the band after it starts: 100 + 100 + growth.
  std::string after;
  for (const auto& line : trace)
    if (line.rfind("After@", 0) == 0) after = line;
  ASSERT_EQ(after.substr(0, 8), "After@1:");
  const int growth = std::stoi(after.substr(8)) - 200;
  EXPECT_EQ(growth % 50, 0);
  const double unitsPerPixel = 254.0 / 600.0;
  EXPECT_GE(100 + growth, 8 * step * unitsPerPixel - 1);
  EXPECT_LT(100 + growth - 50, 8 * step * unitsPerPixel);
}

TEST_F(RichTextReport, AnEmptyFieldPrintsNothingAndCompletes) {
  TRbBand* detail = Band(rbDetail, "Detail", 100);
  auto* rich = Rich(detail, 100);
  Band(rbSummary, "After", 20);
  RunNotes({""});
  EXPECT_TRUE(Texts()[0].empty());
  EXPECT_TRUE(rich->PrintComplete());
  EXPECT_NE(std::find(trace.begin(), trace.end(), "After@1:200"), trace.end());
}

// While the report exports, the lines printed go to the filter as text values in the control's
// font, each once, at the control's left edge and one below the other, and no picture goes with
// them.
TEST_F(RichTextReport, ExportedLinesGoToTheFilterAsText) {
  struct Put {
    std::string text;
    double x, y;
    std::string font;
    bool value;  // put as a text value: a sheet keeps it a text
  };
  class Lines : public TRbXLSFilter {
  public:
    using TRbXLSFilter::TRbXLSFilter;
    void PutText(const TFont& font, TColor color, double x, double y, TAlignment alignment,
                 const std::string& text) override {
      puts.push_back({text, x, y, font.Name, false});
      TRbXLSFilter::PutText(font, color, x, y, alignment, text);
    }
    void PutTextValue(const TFont& font, TColor color, double x, double y, TAlignment alignment,
                      const std::string& text) override {
      puts.push_back({text, x, y, font.Name, true});
      TRbXLSFilter::PutTextValue(font, color, x, y, alignment, text);
    }
    void PutGraphic(TRbPrintable* control, double, double) override { graphics.push_back(control->Name()); }
    std::vector<Put> puts;
    std::vector<std::string> graphics;
  };
  TRbBand* detail = Band(rbDetail, "Detail", 100);
  Rich(detail, 100);
  const std::string path = (testsupport::ProgramTempPath("sarnix_rich.xls")).string();
  {
    Lines filter(path);
    filter.OwnerReport = report;
    report->ExportFilter = &filter;
    report->Exporting = true;
    RunNotes({"first\nsecond line", "third"});
    report->Exporting = false;
    report->ExportFilter = nullptr;
    std::vector<std::string> texts;
    for (const Put& put : filter.puts)
      if (put.font == "DejaVu Sans") texts.push_back(put.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second line", "third"}));
    EXPECT_TRUE(filter.graphics.empty());
    ASSERT_EQ(filter.puts.size(), 3u);
    for (const Put& put : filter.puts) EXPECT_NEAR(put.x, 200, 1) << put.text;  // margin 100 + left 100
    for (const Put& put : filter.puts) EXPECT_TRUE(put.value) << put.text;     // written prose
    EXPECT_GT(filter.puts[1].y, filter.puts[0].y);
  }
  std::filesystem::remove(path);
}

// A stretched rich text of eight pages exported to PDF: every line reaches the PDF's text, read
// back by poppler's pdftotext, once and in order, not only the lines of the box as stored.
TEST_F(RichTextReport, AStretchedTextOfEightPagesReachesThePdfWhole) {
  TRbBand* detail = Band(rbDetail, "Detail", 60);
  Rich(detail, 60);  // three lines as stored
  constexpr int kLines = 150;
  const std::string pdf = (testsupport::ProgramTempPath("sarnix_rich_pages.pdf")).string();
  notes->AppendRecord({RichLines(1, kLines)});
  notes->First();
  data = std::make_unique<TRbDbDataSet>(*notes);
  report->SetDataSet(data.get());
  {
    TRbPDFDocumentFilter filter(pdf);
    report->ExportToFilter(filter);
  }
  if (!pdftest::Require("pdftotext")) return;
  const pdftest::Output out = pdftest::Exec("pdftotext -layout '" + pdf + "' -");
  ASSERT_EQ(out.Status, 0) << out.Text;
  EXPECT_GE(std::count(out.Text.begin(), out.Text.end(), '\f'), 8) << "pages";
  std::vector<std::string> lines;
  std::istringstream in(out.Text);
  for (std::string line; std::getline(in, line);) {
    line.erase(0, line.find_first_not_of(" \f"));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.rfind("line ", 0) == 0) lines.push_back(line);
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= kLines; ++i) expected.push_back("line " + std::to_string(i));
  EXPECT_EQ(lines, expected);
  std::filesystem::remove(pdf);
}

TEST_F(RichTextReport, ExpandedHeightCoversTheTextAndStopsAtThePrintableHeight) {
  TRbBand* detail = Band(rbDetail, "Detail", 100);
  auto* rich = Rich(detail, 100);
  notes->AppendRecord({RichLines(1, 8)});
  notes->AppendRecord({RichLines(1, 300)});
  notes->First();
  report->RunReport();  // attaches the controls and sets the printer's scale
  rich->PrepareToPrint();
  double height = 0;
  rich->GetExpandedHeight(height);
  EXPECT_GT(height, rich->Height());
  EXPECT_LT(height, 800 / 254.0 * 96);
  notes->Next();
  rich->GetExpandedHeight(height);
  EXPECT_DOUBLE_EQ(height, 800 / 254.0 * 96);
}

TEST(RbRtfToPlainText, KeepsTextAndLineBreaks) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"plain\ntext", "plain\ntext"},
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}\f0\fs20 First line\par Second \b bold\b0\line third\par})",
       "First line\nSecond bold\nthird"},
      {R"({\rtf1 20 \'b0C and \u8364?uro \{x\}})", "20 \xC2\xB0" "C and \xE2\x82\xAC" "uro {x}"},
      {R"({\rtf1{\*\generator Writer;}text})", "text"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RbRtfToPlainText(in), out) << in;
}
