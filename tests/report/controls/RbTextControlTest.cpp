// The text controls: line breaking against the control's width, AutoSize, printing lines and
// continuing them on the next page, export, OnPrint, DB field texts through masks, the stored
// font size and the design view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/RbDBText.h"
#include "controls/RbExpr.h"
#include "controls/RbLabel.h"
#include "controls/RbSysData.h"
#include "Reader.h"
#include "RecordingCanvas.h"
#include "Streams.h"
#include "TextControlSupport.h"
#include "Writer.h"

namespace {
using rbtest::LoggingFilter;
using rbtest::TextControlFixture;
using Lines = std::vector<std::string>;

// The tests build a report from named controls, then either run it and read the recorded sheets or
// call the controls directly. Layout in the design works in screen pixels, printing in the 600 dpi
// pixels of the recording sheets, so the two sets of numbers differ.
class TextControlTest : public TextControlFixture {
public:
  // Makes a label unless another class is named. The name counts for more than lookup: a label
  // whose caption has not been set shows its name, and the stream tests find the copies by it.
  template <class C = TRbLabel>
  C* Add(TRbCustomBand* band, const std::string& name) {
    auto* control = new C(form.get());
    control->SetName(name);
    control->SetParent(band);
    return control;
  }
};

// A text fits when its length plus one is not above the width: "alpha beta-" has 11 characters,
// measures 12 and just fits a width of 12.
struct BreakCase {
  const char* text;
  int width;  // pixels: one per character, plus one
  bool wordWrap;
  Lines lines;
};

TEST_F(TextControlTest, BreaksTextAtBlanksHyphensAndLineBreaks) {
  TRbBand* band = Band(rbTitle, "Title", 100);
  TRbLabel* label = Add(band, "Label");
  // With AutoSize on, the label would take its width from the text, and the widths of the cases
  // would not hold.
  label->SetAutoSize(false);
  const BreakCase cases[] = {
      {"alpha beta-gamma", 12, true, {"alpha beta-", "gamma"}},
      // A word too wide alone keeps the characters that fit strictly inside the width.
      {"Supercalifragilistic", 9, true, {"Superca", ""}},
      // After a line, a word too wide is cut from its end until it fits and stands alone.
      {"ab Supercalifragilistic cd", 9, true, {"ab ", "Supercal", "cd"}},
      // Without WordWrap a word that does not fit is dropped and so is all that follows it.
      {"aa bb cc dd ee", 7, false, {"aa bb "}},
      {"A\r\nB", 50, true, {"A", "B"}},
      // A line feed alone breaks the line as well, and CR LF is one break, not two.
      {"A\nB", 50, true, {"A", "B"}},
      {"A\n\nB", 50, true, {"A", "", "B"}},
      {"A\r\n\r\nB\n", 50, true, {"A", "", "B", ""}},
      {"ab cde\nf", 5, true, {"ab ", "cde", "f"}},
      {"A\r\rB", 50, true, {"A", "", "B"}},
      {"A\r", 50, true, {"A", ""}},
      {"", 50, true, {""}},
  };
  // One label serves all the cases. WordWrap and the width are set before the caption, so the
  // lines compared are those broken under the settings of the same case.
  for (const BreakCase& c : cases) {
    label->SetWordWrap(c.wordWrap);
    label->SetWidth(c.width);
    label->SetCaption(c.text);
    EXPECT_EQ(label->WrappedLines, c.lines) << c.text;
  }
  // The same rule as for a single word too wide, taken to its limit: no character is kept, and the
  // empty line after the cut word still follows.
  label->SetWidth(0);
  label->SetCaption("abc");
  EXPECT_EQ(label->WrappedLines, (Lines{"", ""}));  // nothing fits a width of 0
}

TEST_F(TextControlTest, AutoSizeKeepsTheRightEdgeOfARightAlignedLabel) {
  TRbBand* band = Band(rbTitle, "Title", 100);
  TRbLabel* label = Add(band, "Label");
  label->SetAlignment(taRightJustify);
  // Places the right edge at 100 + 50 = 150, the value the label has to keep while its width
  // changes.
  label->SetBounds(100, 5, 50, 12);
  label->SetCaption("abcdefghij");  // 11 pixels wide
  EXPECT_EQ(label->Width(), 11);
  // The right edge stays at 150, so a text 11 pixels wide starts at 150 - 11 = 139.
  EXPECT_EQ(label->Left(), 139);
  label->SetCaption("abc\rabcdefghijklmnopqrs");  // each paragraph one line, the longest 20 wide
  EXPECT_EQ(label->WrappedLines, (Lines{"abc", "abcdefghijklmnopqrs"}));
  EXPECT_EQ(label->Left() + label->Width(), 150);
  label->SetAlignment(taCenter);
  label->SetCaption("abcdefghij");
  // Centring keeps the middle of the former box, which ran from 130 to 150. The spare 9 pixels are
  // halved to 4, so the label starts at 134.
  EXPECT_EQ(label->Left(), 130 + (20 - 11) / 2);
}

TEST_F(TextControlTest, RightAlignedFieldTextsEndAtTheSameEdgeOnEveryRecord) {
  // The third number of a row is its Value. The lengths differ on purpose, one, five and two
  // digits, so that a left edge carried over from the record before would show.
  MakeData({{1, 0, 7}, {2, 0, 12345}, {3, 0, 42}});
  TRbBand* detail = Band(rbDetail, "Detail", 50);
  auto* text = Add<TRbDBText>(detail, "ValueText");
  text->SetDataSet(data.get());
  text->SetDataField("Value");
  text->SetAlignment(taRightJustify);
  text->Size().Set(TRbPrintableSize::LeftIx, 500);
  text->Size().Set(TRbPrintableSize::WidthIx, 300);
  report->RunReport();
  const auto calls = recorder->Sheets()[0]->CallsNamed("TextOut");
  ASSERT_EQ(calls.size(), 3u);
  // Recording sheets measure 8 pixels per character: each text ends where the first one ended.
  const int right = calls[0].Args[0] + 8;
  EXPECT_EQ(calls[1].Text, "12345");
  // The start moves left as the text grows: five characters take 40 pixels where the first
  // record's one digit took 8.
  EXPECT_EQ(calls[1].Args[0] + 5 * 8, right);
  EXPECT_EQ(calls[2].Args[0] + 2 * 8, right);
  // The control's right edge, up to the design pixel (0.26 mm) its AutoSize moves it by.
  EXPECT_NEAR(right, printer->HorzPos(100 + 500 + 300), 3);
}

TEST_F(TextControlTest, NameBecomesTheCaptionOnlyWhileTheCaptionFollowsTheName) {
  TRbBand* band = Band(rbTitle, "Title", 100);
  TRbLabel* label = Add(band, "Label1");
  EXPECT_EQ(label->Caption(), "Label1");
  label->SetName("Heading");
  EXPECT_EQ(label->Caption(), "Heading");
  // A caption that differs from the name ends the link, so the next SetName leaves it alone.
  label->SetCaption("Sample");
  label->SetName("Other");
  EXPECT_EQ(label->Caption(), "Sample");
}

TEST_F(TextControlTest, LinesPrintFromTheTopOfTheirCellsWithTheirAlignment) {
  TRbBand* band = Band(rbTitle, "Title", 200);
  TRbMemo* memo = Add<TRbMemo>(band, "Memo");
  // Keeps the 400 x 100 box set below, which the alignment and the background are measured
  // against.
  memo->SetAutoSize(false);
  memo->Size().Set(TRbPrintableSize::LeftIx, 100);
  memo->Size().Set(TRbPrintableSize::TopIx, 10);
  memo->Size().Set(TRbPrintableSize::WidthIx, 400);
  memo->Size().Set(TRbPrintableSize::HeightIx, 100);
  memo->SetLines({"one", "", "three"});
  memo->SetAlignment(taRightJustify);
  memo->SetColor(clYellow);
  report->RunReport();
  // Recording sheets measure 8 pixels per character and 16 per line at 600 dpi.
  const auto texts = recorder->Sheets()[0]->CallsNamed("TextOut");
  ASSERT_EQ(texts.size(), 2u);  // an empty line is not written
  const int right = printer->HorzPos(100 + 100 + 400);
  // "one" is 3 x 8 = 24 pixels wide and so starts 24 pixels before the right edge.
  EXPECT_EQ(texts[0].Args, (std::vector<int>{right - 24, printer->VertPos(100 + 10)}));
  EXPECT_EQ(texts[1].Text, "three");
  // The empty line is not written but still takes its height, so "three" lies two line heights
  // below the top. ScaleY turns the 32 device pixels into layout units before they are added.
  EXPECT_EQ(texts[1].Args[1], printer->VertPos(100 + 10 + 2 * 16 / printer->ScaleY()));
  const auto fills = recorder->Sheets()[0]->CallsNamed("FillRect");
  // The memo's background is expected as the second fill on the sheet, so its index depends on
  // what is filled before it.
  ASSERT_GE(fills.size(), 2u);
  EXPECT_EQ(fills[1].Color, clYellow);
  // The background covers the whole box, not just the lines: 100 + 100 to 600 across and 100 + 10
  // to 210 down.
  EXPECT_EQ(fills[1].Args, (std::vector<int>{printer->HorzPos(200), printer->VertPos(110), printer->HorzPos(600),
                                             printer->VertPos(210)}));
  EXPECT_EQ(memo->Caption(), "Memo");  // a memo's caption is its name after printing
}

TEST_F(TextControlTest, TenLinesOnABandThatCanGrowByThreeContinueOnTheNextPage) {
  // The title uses up most of the first page, so the detail band starts at 100 + 759 = 859 with
  // little room left below it.
  Band(rbTitle, "Title", 759);
  TRbBand* detail = Band(rbDetail, "Detail", 20);
  TRbMemo* memo = Add<TRbMemo>(detail, "Memo");
  memo->SetAutoSize(false);  // keeps the size it is given
  memo->SetAutoStretch(true);
  memo->Size().Set(TRbPrintableSize::WidthIx, 100);
  // A line of 16 device pixels is about 6.8 units high, so 10 units hold one line but not two,
  // which would need about 13.5.
  memo->Size().Set(TRbPrintableSize::HeightIx, 10);  // one line fits without growing
  Lines lines;
  for (int i = 1; i <= 10; ++i) lines.push_back("L" + std::to_string(i));
  memo->SetLines(lines);
  report->RunReport();
  ASSERT_EQ(Pages(), 2);
  // One line fits the memo's own height and three more come from the growth the page allows. The
  // other six are kept for the continuation.
  EXPECT_EQ(Texts(1), (Lines{"L1", "L2", "L3", "L4"}));
  EXPECT_EQ(Texts(2), (Lines{"L5", "L6", "L7", "L8", "L9", "L10"}));
  // The rest starts at the top of the band's continuation: the top margin of page 2.
  const double top = memo->Size().Stored(TRbPrintableSize::TopIx);
  EXPECT_EQ(recorder->Sheets()[0]->CallsNamed("TextOut")[0].Args[1], printer->VertPos(859 + top));
  EXPECT_EQ(recorder->Sheets()[1]->CallsNamed("TextOut")[0].Args[1], printer->VertPos(100 + top));
  // The memo counts as complete once its last line is out, on the second page.
  EXPECT_TRUE(memo->PrintComplete());

  memo->SetAutoStretch(false);  // without AutoStretch the lines below the control are dropped
  report->RunReport();
  // The recorder keeps the two sheets of the first run, so the single page of this run is the
  // third.
  ASSERT_EQ(Pages(), 3);
  EXPECT_EQ(Texts(3), (Lines{"L1"}));
}

TEST_F(TextControlTest, GrowingControlsTellTheBandTheHeightOfTheirLines) {
  MakeData({{1, 0, 5}});
  TRbBand* band = Band(rbTitle, "Title", 100);
  auto* memo = Add<TRbMemo>(band, "Memo");
  memo->SetLines({"a", "b", "c"});
  double height = 0;
  // The height comes back in screen pixels at the current zoom, not in layout units.
  memo->GetExpandedHeight(height);
  EXPECT_EQ(height, 30);  // three lines of 10 pixels
  auto* text = Add<TRbDBText>(band, "Text");
  text->SetDataSet(data.get());
  text->SetDataField("Value");
  // PrepareToPrint fetches the field's text into PrintText, which the height is worked out from.
  // EndPrinting below ends that state.
  text->PrepareToPrint();
  report->SetZoom(200);
  // The variable still holds the memo's 30. Getting 20 shows that the call sets the height and
  // does not keep the larger of the two.
  text->GetExpandedHeight(height);
  EXPECT_EQ(height, 20);  // one line at 200 %
  EXPECT_EQ(text->PrintText, "5");
  text->EndPrinting();
}

TEST_F(TextControlTest, ALineThatFitsNoPageIsPrintedClippedInsteadOfOpeningPagesWithoutEnd) {
  TRbBand* detail = Band(rbDetail, "Detail", 795);  // no room to grow on any page
  TRbMemo* memo = Add<TRbMemo>(detail, "Memo");
  memo->SetAutoSize(false);
  memo->SetAutoStretch(true);
  memo->Size().Set(TRbPrintableSize::WidthIx, 100);
  // A line needs about 6.8 units, so not even the first one fits into 5.
  memo->Size().Set(TRbPrintableSize::HeightIx, 5);  // lower than one line
  memo->SetLines({"L1", "L2", "L3"});
  report->RunReport();
  // The line is moved to a new page once. When it does not fit there either, it is printed anyway
  // and the rest is dropped; otherwise the run would go on opening pages.
  ASSERT_EQ(Pages(), 2);
  EXPECT_TRUE(Texts(1).empty());
  EXPECT_EQ(Texts(2), (Lines{"L1"}));
  EXPECT_TRUE(memo->PrintComplete());
}

TEST_F(TextControlTest, OnPrintReplacesTheTextOfThisOccurrenceOnly) {
  MakeData({{1, 0, 7}, {2, 0, 8}});
  TRbBand* detail = Band(rbDetail, "Detail", 50);
  auto* text = Add<TRbDBText>(detail, "ValueText");
  text->SetDataSet(data.get());
  text->SetDataField("Value");
  int calls = 0;
  // The handler gets the text by reference and changes it on its first call. The second record
  // must then show its own 8, so the replacement does not stick to the control.
  text->OnPrint = [&](TRbCustomLabel&, std::string& value) {
    if (calls++ == 0) value = "seven";
  };
  report->RunReport();
  EXPECT_EQ(Texts(1), (Lines{"seven", "8"}));
  EXPECT_EQ(text->Caption(), "Value");  // the field name again after the run
}

TEST_F(TextControlTest, ExportHandsOverOneBackgroundShapeAndEveryLine) {
  TRbBand* band = Band(rbTitle, "Title", 200);
  // Sets up three memos with the same lines that differ in colour and transparency. The red one
  // should give a background shape, while the white one and the transparent one should give none.
  auto place = [&](TRbMemo* memo, double top, TColor color) {
    memo->Size().Set(TRbPrintableSize::LeftIx, 50);
    memo->Size().Set(TRbPrintableSize::TopIx, top);
    memo->Size().Set(TRbPrintableSize::HeightIx, 40);
    memo->SetColor(color);
    memo->SetLines({"a", "", "b"});
  };
  TRbMemo* red = Add<TRbMemo>(band, "Red");
  place(red, 0, clRed);
  TRbMemo* white = Add<TRbMemo>(band, "White");
  place(white, 60, clWhite);
  TRbMemo* clear = Add<TRbMemo>(band, "Clear");
  place(clear, 120, clRed);
  // The colour is still red, so it is the transparency that suppresses the background here.
  clear->SetTransparent(true);
  LoggingFilter filter;
  report->Exporting = true;
  report->ExportFilter = &filter;
  report->RunReport();
  Lines shapes, texts;
  // Sorts the log by its prefix: rfind with position 0 looks for "shape" at the start of the line
  // and nowhere else.
  for (const std::string& line : filter.Log) (line.rfind("shape", 0) == 0 ? shapes : texts).push_back(line);
  // The red memo's background in device units, with a clear pen.
  ASSERT_EQ(shapes.size(), 1u);
  // The width is read back from the memo because place does not set one.
  EXPECT_EQ(shapes[0], "shape " + std::to_string(printer->HorzPos(150)) + "," + std::to_string(printer->VertPos(100)) +
                           " " + std::to_string(printer->HorzPos(red->Size().Stored(TRbPrintableSize::WidthIx))) +
                           "x" + std::to_string(printer->VertPos(40)) + " brush " + std::to_string(clRed) +
                           " no pen");
  ASSERT_EQ(texts.size(), 9u);  // three lines of three memos, the empty ones too
  // The red memo was added first, so its lines lead the log. The 100 is the top margin plus the
  // memo's top of 0, in layout units.
  EXPECT_EQ(texts[0], "text \"a\" 100 0");
  // The empty line is handed over here, although printing skips it. It lies one line lower, and
  // 100 + 6.8 is truncated to 106.
  EXPECT_EQ(texts[1], "text \"\" " + std::to_string(static_cast<int>(100 + 16 / printer->ScaleY())) + " 0");
}

TEST_F(TextControlTest, FieldTextsGoThroughTheMaskOfTheirTypeFamily) {
  TDataSet table("Samples");
  table.AddField("Count", ftInteger);
  table.AddField("Name", ftString);
  table.AddField("Flag", ftBoolean);
  table.AddField("Big", ftLargeint);
  table.AddField("Ratio", ftFloat);
  table.AddField("Taken", ftDate);
  table.AddField("Notes", ftMemo);
  table.CreateDataSet();
  // The date is stored as a count of days: 45000 is the 2023-03-15 expected below. The large
  // integer is beyond 32 bits, so a narrowing on the way would change its digits.
  table.AppendRecord({7, "Kaolin", true, std::int64_t{5000000000}, 0.125, 45000.0, "first\r\nsecond"});
  TRbDbDataSet source(table);
  TRbBand* band = Band(rbTitle, "Title", 100);
  auto* text = Add<TRbDBText>(band, "Text");
  text->SetDataSet(&source);
  // The masks are chosen to show whether they took effect: 0.125 under "0.0#" keeps at most two
  // decimals and becomes 0.13, while "Kaolin" comes through a number mask unchanged.
  struct Case {
    const char* field;
    const char* mask;
    std::string expected;
  } cases[] = {
      {"Count", "0.00", "7.00"},
      {"Count", "", "7"},
      {"Name", "0.00", "Kaolin"},  // a string field ignores the mask
      {"Ratio", "0.0#", "0.13"},
      {"Taken", "yyyy-mm-dd", "2023-03-15"},
      // No mask applies to these: they print their display text, not the caption.
      {"Flag", "0.00", table.FieldByName("Flag").DisplayText()},
      {"Big", "0.00", "5000000000"},
      {"Missing", "0.00", ""},
  };
  for (const Case& c : cases) {
    text->SetDataField(c.field);
    text->Mask = c.mask;
    // The field is looked up anew for each case between PrepareToPrint and EndPrinting, so the
    // field name and mask are set before that.
    text->PrepareToPrint();
    // The text starts out filled, so the missing field shows that GetFieldString empties it and
    // does not leave the old value.
    std::string value = "previous";
    text->GetFieldString(value);
    EXPECT_EQ(value, c.expected) << c.field << " " << c.mask;
    text->EndPrinting();
    // After EndPrinting the caption is the field name again, even for a field the table does not
    // have.
    EXPECT_EQ(text->Caption(), c.field);
  }
  text->SetDataField("Notes");
  text->PrepareToPrint();
  EXPECT_TRUE(text->HoldsMemo());
  // A memo takes another path: its text is split at the line break into Lines, and the string
  // passed in stays untouched.
  std::string value = "kept";
  text->GetFieldString(value);
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(text->Lines, (Lines{"first", "second"}));
  text->EndPrinting();
}

TEST_F(TextControlTest, AMemoFieldPrintsItsLinesForEachRecord) {
  TDataSet table("Notes");
  table.AddField("Text", ftMemo);
  table.CreateDataSet();
  table.AppendRecord({"loose\r\ndry"});
  table.AppendRecord({"caked"});
  TRbDbDataSet source(table);
  // The report steps through the same dataset the control reads from, so the detail band prints
  // once per record.
  report->SetDataSet(&source);
  TRbBand* detail = Band(rbDetail, "Detail", 50);
  auto* text = Add<TRbDBText>(detail, "Text");
  text->SetDataSet(&source);
  text->SetDataField("Text");
  report->RunReport();
  // The second record has fewer lines than the first. "dry" must not appear again, so the lines
  // are replaced for each record and not added to.
  EXPECT_EQ(Texts(1), (Lines{"loose", "dry", "caked"}));
  EXPECT_EQ(text->Caption(), "Text");
  report->SetDataSet(nullptr);  // the dataset goes before the report
  text->SetDataSet(nullptr);
}

TEST_F(TextControlTest, RightToLeftMirrorsTheAlignmentExceptForNumbersAndDates) {
  MakeData({{1, 2, 3}});
  TRbBand* band = Band(rbTitle, "Title", 100);
  auto* text = Add<TRbDBText>(band, "Text");
  text->SetBiDiMode(rbBdRightToLeft);
  EXPECT_EQ(text->DrawAlignment(), taRightJustify);  // no field: mirrored
  text->SetDataSet(data.get());
  text->SetDataField("Value");
  // The exception for numbers depends on the field, which the control knows once it is prepared.
  // Value is a number, so its left alignment is not mirrored.
  text->PrepareToPrint();
  EXPECT_EQ(text->DrawAlignment(), taLeftJustify);
  text->EndPrinting();
  TRbLabel* label = Add(band, "Label");
  label->SetBiDiMode(rbBdRightToLeft);
  label->SetAlignment(taRightJustify);
  EXPECT_EQ(label->DrawAlignment(), taLeftJustify);
}

TEST_F(TextControlTest, TheStoredFontSizeIsAppliedAfterLoading) {
  TRbBand* band = Band(rbTitle, "Title", 100);
  TRbLabel* label = Add(band, "Heading");
  // A changed copy of the font is handed back through SetFont, so the label learns of the new
  // size.
  TFont font = label->Font();
  font.SetSize(14);
  label->SetFont(font);
  label->SetCaption("Shear cell");
  TMemoryStream stream;
  TWriter(stream).WriteRootComponent(*report);
  TComponent owner;
  // The new report is not deleted here because it is given to owner, as usual for components of
  // this kind.
  auto* read = new TBandReport(&owner);
  stream.SetPosition(0);
  TReader(stream).ReadRootComponent(*read);
  // FindComponent may find nothing or something of another class. Either way the cast gives null,
  // and the assertion stops the test before the pointer is used.
  auto* copy = dynamic_cast<TRbLabel*>(read->FindComponent("Heading"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->StoredFontSize, 14);
  EXPECT_EQ(copy->Font().Size(), 14);
  EXPECT_EQ(copy->Caption(), "Shear cell");
}

TEST_F(TextControlTest, EveryTextControlReadsBackFromAStream) {
  TRbBand* band = Band(rbSummary, "Summary", 100);
  auto* memo = Add<TRbMemo>(band, "Notes");
  memo->SetLines({"first", "", "third"});
  memo->SetAutoStretch(true);
  auto* field = Add<TRbDBText>(band, "Stress");
  field->SetDataField("Sigma1");
  field->Mask = "0.00";
  field->SetAlignment(taRightJustify);
  auto* total = Add<TRbExpr>(band, "Total");
  total->SetExpression("SUM(Data.Value)");
  total->SetMask("%m");
  // The expression names the report as its master, so the report gets a name of its own before it
  // is written.
  report->SetName("AnalysisReport");
  total->SetMaster(report);
  total->ResetAfterPrint = true;
  auto* page = Add<TRbSysData>(band, "PageNo");
  page->SetData(rbsPageNumber);
  page->SetText("Page ");
  page->SetTransparent(true);
  TMemoryStream stream;
  TWriter(stream).WriteRootComponent(*report);
  TComponent owner;
  auto* read = new TBandReport(&owner);
  stream.SetPosition(0);
  TReader(stream).ReadRootComponent(*read);
  auto* memoCopy = dynamic_cast<TRbMemo*>(read->FindComponent("Notes"));
  auto* fieldCopy = dynamic_cast<TRbDBText*>(read->FindComponent("Stress"));
  auto* totalCopy = dynamic_cast<TRbExpr*>(read->FindComponent("Total"));
  auto* pageCopy = dynamic_cast<TRbSysData*>(read->FindComponent("PageNo"));
  // All four copies are checked before the first is used, since a class the reader did not restore
  // would leave its pointer null.
  ASSERT_TRUE(memoCopy && fieldCopy && totalCopy && pageCopy);
  // The empty line in the middle has to survive, or "third" would move up.
  EXPECT_EQ(memoCopy->Lines, (Lines{"first", "", "third"}));
  EXPECT_TRUE(memoCopy->AutoStretch());
  EXPECT_EQ(fieldCopy->DataField(), "Sigma1");
  EXPECT_EQ(fieldCopy->Mask, "0.00");
  EXPECT_EQ(fieldCopy->Alignment(), taRightJustify);
  EXPECT_EQ(totalCopy->Expression(), "SUM(Data.Value)");
  EXPECT_EQ(totalCopy->Mask(), "%m");
  // The reference must lead to the report just read, not to the one that was written.
  EXPECT_EQ(totalCopy->Master(), read);
  EXPECT_TRUE(totalCopy->ResetAfterPrint);
  EXPECT_EQ(pageCopy->Data(), rbsPageNumber);
  // Outside a run there is no page number, so the caption shows the text followed by a
  // placeholder.
  EXPECT_EQ(pageCopy->Caption(), "Page (Page#)");
  EXPECT_TRUE(pageCopy->Transparent());
  EXPECT_EQ(pageCopy->Parent(), read->FindComponent("Summary"));
}

// Labels placed in pixels on a band keep their places and captions through the stream: at the
// band's left edge (a left of 0 is the default and is not written), right-aligned at its right
// half, and with an empty caption that code fills at run time (not written either).
TEST_F(TextControlTest, LabelsKeepTheirPlacesAndCaptionsThroughTheStream) {
  TRbBand* band = Band(rbTitle, "Title", 100);
  // The positions are pixels on a band 720 wide: the right-aligned label fills 360 to 720 and the
  // centred one the whole width.
  struct Place {
    const char* name;
    const char* caption;
    int left, top, width, height;
    TAlignment alignment;
  } places[] = {{"AtEdge", "Product:", 0, 2, 60, 17, taLeftJustify},
                {"Company", "Vantorq", 360, 2, 360, 22, taRightJustify},
                {"Centred", "REPORT", 0, 26, 720, 22, taCenter},
                {"FileName", "", 100, 50, 453, 17, taLeftJustify}};
  for (const Place& p : places) {
    TRbLabel* label = Add(band, p.name);
    // Turned off first, because AutoSize would let the caption change the width and, for
    // right-aligned text, the left edge as well.
    label->SetAutoSize(false);
    label->SetAlignment(p.alignment);
    label->SetCaption(p.caption);
    // Selects the unit for the four Set calls that follow, so it has to come before them.
    label->Size().SelectUnits(TRbUnit::Pixels);
    label->Size().Set(TRbPrintableSize::LeftIx, p.left);
    label->Size().Set(TRbPrintableSize::TopIx, p.top);
    label->Size().Set(TRbPrintableSize::WidthIx, p.width);
    label->Size().Set(TRbPrintableSize::HeightIx, p.height);
  }
  TMemoryStream stream;
  TWriter(stream).WriteRootComponent(*report);
  TComponent owner;
  auto* read = new TBandReport(&owner);
  stream.SetPosition(0);
  TReader(stream).ReadRootComponent(*read);
  for (const Place& p : places) {
    auto* label = dynamic_cast<TRbLabel*>(read->FindComponent(p.name));
    ASSERT_NE(label, nullptr) << p.name;
    // The originals are found through the form, which Add gave them as their owner, and the copies
    // through the report that was read.
    auto* original = dynamic_cast<TRbLabel*>(form->FindComponent(p.name));
    for (int ix : {TRbPrintableSize::LeftIx, TRbPrintableSize::TopIx, TRbPrintableSize::WidthIx,
                   TRbPrintableSize::HeightIx})
      EXPECT_DOUBLE_EQ(label->Size().Stored(ix), original->Size().Stored(ix)) << p.name << " " << ix;
    // The pixel positions are worked out from the stored sizes, so they are compared too, against
    // the original label and not against the table.
    EXPECT_EQ(label->Left(), original->Left()) << p.name;
    EXPECT_EQ(label->Width(), original->Width()) << p.name;
    EXPECT_EQ(label->Caption(), p.caption);
  }
}

TEST_F(TextControlTest, DesignViewWritesTheLinesWithTheZoomedFontInsideTheFrame) {
  TRbBand* band = Band(rbTitle, "Title", 100);
  TRbLabel* label = Add(band, "Label");
  label->SetCaption("Yield locus");
  // Just the left side of the frame is drawn. The text therefore moves right by the line's width
  // but not down.
  label->Frame().SetDrawLeft(true);
  label->Frame().SetWidth(2);
  report->SetZoom(150);
  TRecordingCanvas canvas;
  label->PaintDesign(canvas);
  const auto texts = canvas.CallsNamed("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "Yield locus");
  EXPECT_EQ(texts[0].Args, (std::vector<int>{4, 0}));  // 150 x (2 / 72 x 96) / 100 = 4
  EXPECT_EQ(texts[0].Font.Size(), 15);                 // 10 points at 150 %

  auto* field = Add<TRbDBText>(band, "FieldText");
  field->SetDataField("Result1");
  // The canvas collects calls until it is cleared, so without this the label's text would be
  // counted again.
  canvas.Clear();
  field->PaintDesign(canvas);
  ASSERT_EQ(canvas.CallsNamed("TextOut").size(), 1u);
  // No dataset is attached, and the design view shows the field's name in place of a value.
  EXPECT_EQ(canvas.CallsNamed("TextOut")[0].Text, "Result1");

  auto* memo = Add<TRbMemo>(band, "Memo");
  memo->SetLines({"first", "second"});
  canvas.Clear();
  memo->PaintDesign(canvas);
  ASSERT_EQ(canvas.CallsNamed("TextOut").size(), 2u);
  EXPECT_EQ(canvas.CallsNamed("TextOut")[1].Args[1], 16);  // the canvas's height of "W"
}

}  // namespace
