// The plot table: rows shown within RowsMax and the rectangle with the scroll buttons' states,
// the space an empty table takes, title band, automatic column widths, missing cells, and the
// table in the plot's stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "PlotComponent.h"
#include "Reader.h"
#include "RecordingCanvas.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

class PlotTableTest : public testing::Test {
protected:
  void SetUp() override {
    table = plot.Table(plot.AddTable());
    table->SetRect(TRect{400, 20, 600, 580});
  }
  void AddRows(int count) {
    for (int i = 0; i < count; ++i) table->AddRow("row " + std::to_string(i) + "\n" + std::to_string(i * 1.5));
  }
  // The texts drawn, in order.
  std::vector<std::string> Texts() {
    canvas.Clear();
    table->Draw(canvas, clBlack);
    std::vector<std::string> texts;
    for (const TCanvasCall& call : canvas.CallsNamed("TextOut")) texts.push_back(call.Text);
    return texts;
  }
  int Height0(const TPersistentFont& font) {
    canvas.Font = font.Value();
    return canvas.TextHeight("0");
  }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  TRecordingCanvas canvas;
  TxPlotTable* table = nullptr;
};

TEST_F(PlotTableTest, TenRowsFourAtATimeScrollWithTheButtons) {
  table->AddColumn("Sample", 0, xahCenter, xahLeft);
  table->AddColumn("Value", 8, xahCenter, xahRight);
  AddRows(10);
  table->SetRowsMax(4);
  struct Step {
    int clicksDown;
    int first, last;
    bool upEnabled, downEnabled;
  };
  const Step steps[] = {{0, 0, 3, false, true}, {3, 3, 6, true, true}, {3, 6, 9, true, false}, {1, 6, 9, true, false}};
  for (const Step& step : steps) {
    for (int i = 0; i < step.clicksDown; ++i) {
      TxPlotTableButton& down = table->DownButton();
      ASSERT_EQ(table->ObjectAt((down.Left + down.Right) / 2, (down.Top + down.Bottom) / 2), &down);
      if (down.OnClick) down.OnClick(&down);
    }
    const std::vector<std::string> texts = Texts();
    EXPECT_EQ(table->FirstRow(), step.first);
    EXPECT_EQ(table->LastRow(), step.last);
    EXPECT_EQ(table->UpButton().Enabled(), step.upEnabled) << step.first;
    EXPECT_EQ(table->DownButton().Enabled(), step.downEnabled) << step.first;
    // Titles, then the shown rows' cells.
    ASSERT_EQ(texts.size(), 2u + 2u * 4u);
    EXPECT_EQ(texts[2], "row " + std::to_string(step.first));
    EXPECT_EQ(texts.back(), std::to_string(step.last * 1.5));
  }
  // The buttons stand right of the grid, the up button by the first row, the down by the last.
  EXPECT_TRUE(table->UpButton().Visible());
  EXPECT_EQ(table->UpButton().Left, table->GridRect().Right + 5);
  EXPECT_EQ(table->DownButton().Left, table->UpButton().Left);
  EXPECT_GT(table->DownButton().Top, table->UpButton().Top);
  EXPECT_EQ(table->GridRect().Bottom, table->TitleRect().Bottom + 4 * table->RowHeight());
}

TEST_F(PlotTableTest, EmptyTablesTakeNoRoomAndDrawNothing) {
  AddRows(3);
  EXPECT_EQ(table->RequiredThickness(canvas), 0);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(canvas.Calls().empty());
  table->ClearRows();
  table->AddColumn("Sample", 0, xahCenter, xahLeft);
  EXPECT_EQ(table->RequiredThickness(canvas), 0);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(canvas.Calls().empty());
}

TEST_F(PlotTableTest, LayoutOfTitlesAutoSizeAndMissingCells) {
  table->AddColumn("Id", 0, xahCenter, xahLeft);
  table->AddColumn("Stress / kPa", 0, xahLeft, xahRight);
  table->AddColumn("Note", 6, xahCenter, xahCenter);
  table->AddRow("1\n2.75");  // no note
  table->AddRow("22\n12.5\nwet");
  const int required = table->RequiredThickness(canvas);
  canvas.Font = table->ColumnTitlesFont()->Value();
  const int wt = canvas.TextWidth("0"), ht = canvas.TextHeight("0");
  const int titleWidth = canvas.TextWidth("Stress / kPa");
  canvas.Font = table->DataFont()->Value();
  const int wd = canvas.TextWidth("0");
  // The widest of title and cells, plus ColumnSpacing (2) widths of "0" and one more.
  const int stress = std::max(titleWidth + 3 * wt, canvas.TextWidth("12.5") + 3 * wd);
  EXPECT_EQ(table->ColumnItem(1).PixelWidth, stress);
  EXPECT_EQ(table->ColumnItem(2).PixelWidth, 6 * wd);
  const int columns = table->ColumnItem(0).PixelWidth + stress + 6 * wd;
  EXPECT_EQ(required, wt + columns + wt);  // margins of one "0" each side, all rows fit
  EXPECT_EQ(table->GridRect().Right - table->GridRect().Left, columns);
  EXPECT_FALSE(table->UpButton().Visible());

  // A row with fewer lines shows empty cells (drawn as empty texts).
  EXPECT_EQ(table->CellText(2, 0), "");
  EXPECT_EQ(table->CellText(2, 1), "wet");
  const std::vector<std::string> texts = Texts();
  EXPECT_EQ(texts, (std::vector<std::string>{"Id", "Stress / kPa", "Note", "1", "2.75", "", "22", "12.5", "wet"}));

  // Without titles the first row starts at the top margin.
  EXPECT_EQ(table->TitleRect().Height(), ht);
  table->SetColumnTitlesVisible(false);
  Texts();
  EXPECT_EQ(table->TitleRect().Height(), 0);
  EXPECT_EQ(table->TitleRect().Bottom, table->GetRect().Top + ht);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "2.75", "", "22", "12.5", "wet"}));
}

TEST_F(PlotTableTest, AShortRectangleShowsTheRowsThatFitAndTheButtons) {
  table->AddColumn("Sample", 0, xahCenter, xahLeft);
  AddRows(10);
  Texts();
  const int rowHeight = table->RowHeight();
  const int titleBottom = table->TitleRect().Bottom;
  const int ht = Height0(*table->ColumnTitlesFont());
  // Room for three rows and a half below the titles and above the bottom margin.
  table->SetRect(TRect{400, 20, 600, titleBottom + 3 * rowHeight + rowHeight / 2 + ht});
  EXPECT_EQ(table->RowsMax(), 0);
  EXPECT_EQ(Texts().size(), 1u + 3u);
  EXPECT_EQ(table->LastRow(), 2);
  EXPECT_TRUE(table->UpButton().Visible());
  EXPECT_TRUE(table->DownButton().Visible());
  EXPECT_TRUE(table->DownButton().Enabled());
  // A rectangle with no room at all shows no row and fails nothing.
  table->SetRect(TRect{400, 20, 600, 20});
  EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(PlotTableTest, APlotWithATableSurvivesAStream) {
  table->SetRowsMax(4);
  table->SetGridLinesColor(clRed);
  table->SetColumnTitlesVisible(false);
  table->SetMarginLeft(2.5);
  table->DataFont()->SetSize(12);
  table->SetName("Results");
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteRootComponent(plot);
  }
  stream.SetPosition(0);
  TxXYPlot target;
  TReader reader(stream);
  reader.ReadRootComponent(target);
  ASSERT_EQ(target.TableCount(), 1);
  const TxPlotTable* read = target.Table(0);
  EXPECT_EQ(read->Name(), "Results");
  EXPECT_EQ(read->RowsMax(), 4);
  EXPECT_EQ(read->GridLinesColor(), clRed);
  EXPECT_FALSE(read->ColumnTitlesVisible());
  EXPECT_EQ(read->MarginLeft(), 2.5);
  EXPECT_EQ(read->DataFont()->Size(), 12);
  EXPECT_EQ(read->ColumnTitlesFont()->Color(), clAqua);
}

}  // namespace
