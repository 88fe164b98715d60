// The export filter base: the position grid, text lookup on a processed page, and the
// process-wide filter library with its save-dialog filter string.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "export/RbAbstractExportFilter.h"
#include "export/RbExportFilterLibrary.h"
#include "export/RbPositions.h"
#include <unistd.h>
#include "PrivateTempFolder.h"

namespace {

// Ranks are settled only after every position has been added, since a slot's number depends on all
// the smaller ones. They are then asked for in input order, so 30, 10, 20 gives 3, 1, 2.
std::vector<int> Ranks(const std::vector<double>& positions) {
  TRbPositions grid;
  grid.BeginCollect();
  for (double p : positions) grid.AddPosition(p);
  grid.AssignRanks();
  std::vector<int> ranks;
  for (double p : positions) ranks.push_back(grid.RankOf(p));
  return ranks;
}

TEST(RbPositions, NumbersSlotsByAscendingPosition) {
  struct Row {
    std::vector<double> positions;
    std::vector<int> ranks;
  } rows[] = {
      {{100.2, 99.8}, {1, 1}},         // both come to 100
      {{100, 101, 200}, {1, 1, 3}},    // 101 lies within 4.0 of the first slot; 2 stays empty
      {{30, 10, 20}, {3, 1, 2}},
      {{0, 50, 20}, {0, 2, 1}},        // a slot at 0 is never numbered and shifts nothing
      {{-5, 10}, {0, 1}},
      {{}, {}},
  };
  // Rank 0 means that a position has no number, which holds for 0 and for negative ones. In 0, 50,
  // 20 the numbering therefore starts at 20 with 1 and goes on to 50 with 2.
  for (const auto& row : rows) EXPECT_EQ(Ranks(row.positions), row.ranks);
}

TEST(RbPositions, AddsOnlyWhileCollecting) {
  TRbPositions grid;
  // Ignored, because collecting has not begun.
  grid.AddPosition(10);
  EXPECT_TRUE(grid.Slots().empty());
  grid.BeginCollect();
  // 10.4 and 9.6 both round to 10 and share one slot. It counts two uses and keeps the unrounded
  // value of the first one added, 10.4.
  grid.AddPosition(10.4);
  grid.AddPosition(9.6);
  ASSERT_EQ(grid.Slots().size(), 1u);
  EXPECT_EQ(grid.Slots()[0].Uses, 2);
  EXPECT_DOUBLE_EQ(grid.Slots()[0].Value, 10.4);
}

// Keeps what WritePage saw.
class GridFilter : public TRbAbstractExportFilter {
public:
  using TRbAbstractExportFilter::TRbAbstractExportFilter;
  // Runs from within FinishPage, when the ranks are known and the page's entries are still there.
  // The results are copied into members because the entries are cleared before FinishPage returns.
  void WritePage() override {
    ++pages;
    lines = LineTotal;
    columns = ColumnTotal;
    first = FindText(1, 1).Text;
    const auto found = FindText(3, 4);
    third = found.Text;
    thirdFontSize = found.Font ? found.Font->Size() : 0;
    // A null font is how FindText reports a cell without text.
    missing = FindText(5, 5).Font == nullptr;
  }
  // The totals start at -1 so that the 0 expected for an empty page can only come from WritePage.
  int pages = 0, lines = -1, columns = -1, thirdFontSize = 0;
  std::string first, third;
  bool missing = false;
};

// A folder of this process's own (made once, removed when the tests end): nobody else can make
// a name in it first or put a link there.
std::filesystem::path ExportFilterTestFolder() {
  static const testsupport::ProgramTempFolder folder("export-filter");
  return folder.Path();
}

TEST(RbAbstractExportFilter, ProcessesPagesIntoAGrid) {
  const std::string name = (ExportFilterTestFolder() / "grid.out").string();
  GridFilter filter(name);
  TFont font;
  font.SetSize(10);
  filter.BeginExport(2100, 2970, font);
  EXPECT_TRUE(filter.Running());
  // 10 points are 10 * 254 / 72 = 35.2778 tenths of a millimetre. The page is 2970 high, so 84
  // whole lines fit (2970 / 35.2778 is about 84.2).
  EXPECT_NEAR(filter.LineHeight, 35.2778, 1e-3);
  EXPECT_EQ(filter.LineTotal, 84);
  EXPECT_TRUE(FileExists(name));

  filter.FinishPage();  // before the first page: an empty page
  EXPECT_EQ(filter.pages, 1);
  // The total of 84 set by BeginExport is replaced by the number of slots the page really uses,
  // here none.
  EXPECT_EQ(filter.lines, 0);
  EXPECT_EQ(filter.columns, 0);

  filter.StartPage();
  TFont big;
  big.SetSize(14);
  filter.PutText(font, clBlack, 100, 50, taLeftJustify, "first");
  // One unit off the first text in both directions, so it gets the same ranks. FindText(1, 1)
  // still has to return the text that was put first.
  filter.PutText(font, clBlack, 101, 51, taLeftJustify, "second at the same cell");
  filter.PutText(big, clBlack, 300, 90, taRightJustify, "third");
  filter.PutText(font, clBlack, 200, 90, taCenter, "middle");
  filter.FinishPage();
  // Slots 100, 101, 200, 300 across and 50, 51, 90 down; the second text takes the first's.
  EXPECT_EQ(filter.columns, 4);
  EXPECT_EQ(filter.lines, 3);
  EXPECT_EQ(filter.first, "first");
  EXPECT_EQ(filter.third, "third");
  EXPECT_EQ(filter.thirdFontSize, 14);
  EXPECT_TRUE(filter.missing);
  // Entries belong to one page only. Left in place, they would turn up again on the next one.
  EXPECT_TRUE(filter.PageEntries().empty());

  filter.EndExport();
  EXPECT_FALSE(filter.Running());
  // The stream is let go at the end of the export, before the file is deleted below.
  EXPECT_EQ(filter.TargetStream(), nullptr);
  DeleteFile(name);
}

// Supplies only the two texts the save dialog needs: the name and the extension become "Excel
// spreadsheet (*.XLS)|*.XLS".
class SheetFilter : public TRbAbstractExportFilter {
public:
  using TRbAbstractExportFilter::TRbAbstractExportFilter;
  std::string GetFilterName() const override { return "Excel spreadsheet"; }
  std::string GetExtension() const override { return "XLS"; }
};
// Derives from the base filter directly, so the library has to accept filters that do not use the
// position grid.
class DocumentFilter : public TRbExportFilter {
public:
  using TRbExportFilter::TRbExportFilter;
  std::string GetFilterName() const override { return "Acrobat PDF"; }
  std::string GetExtension() const override { return "PDF"; }
};

TEST(RbExportFilterLibrary, KeepsOneEntryPerClassAndBuildsTheDialogFilter) {
  TRbExportFilterLibrary library;
  // The report's own format is offered first even when no filter is registered.
  EXPECT_EQ(library.SaveDialogFilter(), "BandReport file(*.RBP)|*.RBP");
  library.AddFilter(RbFilterClass<SheetFilter>("TRbXLSFilter"));
  // Adding the same class again under the same name must leave a single entry, or the dialog would
  // list the format twice.
  library.AddFilter(RbFilterClass<SheetFilter>("TRbXLSFilter"));
  ASSERT_EQ(library.Filters().size(), 1u);
  EXPECT_EQ(library.SaveDialogFilter(), "BandReport file(*.RBP)|*.RBP|Excel spreadsheet (*.XLS)|*.XLS");
  library.AddFilter(RbFilterClass<DocumentFilter>("TRbPDFFilter"));
  EXPECT_EQ(library.SaveDialogFilter(),
            "BandReport file(*.RBP)|*.RBP|Excel spreadsheet (*.XLS)|*.XLS|Acrobat PDF (*.PDF)|*.PDF");

  // Removing a class that was never added changes nothing, even though it is the base class of
  // both listed filters.
  library.RemoveFilter(RbFilterClass<TRbExportFilter>("TRbExportFilter"));  // not listed
  EXPECT_EQ(library.Filters().size(), 2u);
  library.RemoveFilter(RbFilterClass<SheetFilter>("TRbXLSFilter"));
  ASSERT_EQ(library.Filters().size(), 1u);
  // The display name is the text from GetFilterName, not the class name given at registration.
  EXPECT_EQ(library.Filters()[0].DisplayName, "Acrobat PDF");
}

TEST(RbExportFilter, BaseTexts) {
  // The texts can be read from a filter that has only been constructed, without starting an
  // export.
  TRbExportFilter filter("x");
  EXPECT_EQ(filter.GetDescription(), "Abstract non-working export filter");
  EXPECT_EQ(filter.GetFilterName(), "Abstract filter");
  EXPECT_EQ(filter.GetVendor(), "Built-in");
  EXPECT_EQ(filter.GetExtension(), "");
  EXPECT_FALSE(filter.GetUnpaged());
  EXPECT_EQ(TRbAbstractExportFilter("y").GetFilterName(), "RbAbstract");
}

}  // namespace
