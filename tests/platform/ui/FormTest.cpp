// Forms, custom-drawn controls, the screen's cursor, grid and combo box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>

#include "Application.h"
#include "BorderIcons.h"
#include "ComboBox.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Screen.h"
#include "ScriptedDialogService.h"
#include "StringGrid.h"
#include "UiTestEnvironment.h"

namespace {

// Paints red with a short blue line along the top edge, so a grabbed image shows both the fill and
// the line. With fail set it throws only after drawing, while the canvas is still in use.
struct Swatch : TCustomControl {
  using TCustomControl::TCustomControl;
  void Paint() override {
    Canvas().Brush.Color = clRed;
    Canvas().FillRect(ClientRect());
    Canvas().Pen.Color = clBlue;
    Canvas().MoveTo(0, 0);
    Canvas().LineTo(5, 0);
    if (fail) throw EInvalidOperation("paint failed");
  }
  bool fail = false;
};

TEST(FormTest, ShowModalReturnsTheResultAHandlerSets) {
  TApplication app;
  TForm form(&app);
  // ShowModal blocks, so the result is queued first; the zero timer fires once the form's own
  // event loop runs.
  QTimer::singleShot(0, [&] { form.SetModalResult(mrOk); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  // The same form is shown again, so the earlier mrOk must not leak into this second result.
  QTimer::singleShot(0, [&] { form.reject(); });  // Escape or the close box
  EXPECT_EQ(form.ShowModal(), mrCancel);
}

// Single and sizeable borders make a normal top-level window with its title-bar buttons; only
// dialog borders make a dialog.
TEST(FormTest, BorderStylesMakeTheirKindOfWindow) {
  const struct {
    TFormBorderStyle style;
    Qt::WindowType type;
    TBorderIcons icons;
  } cases[] = {
      {bsSingle, Qt::Window, kDefaultBorderIcons},   {bsSizeable, Qt::Window, kDefaultBorderIcons},
      {bsDialog, Qt::Dialog, 0},                     {bsToolWindow, Qt::Tool, 0},
      {bsNone, Qt::Dialog, 0},
  };
  for (const auto& c : cases) {
    TForm form;
    form.SetBorderStyle(c.style);
    EXPECT_EQ(form.windowType(), c.type) << c.style;
    // Icons are compared only for normal windows; the zeros in the other rows are never checked.
    if (c.type == Qt::Window) {
      EXPECT_EQ(BorderIcons(form), c.icons) << c.style;
    }
  }
  // The icons are the window's buttons: without the system menu there are none.
  TForm form;
  form.SetBorderStyle(bsSingle);
  for (TBorderIcons icons : {TBorderIcons(biSystemMenu), TBorderIcons(biSystemMenu | biMinimize), TBorderIcons(0)}) {
    SetBorderIcons(form, icons);
    EXPECT_EQ(BorderIcons(form), icons);
    EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), (icons & biMinimize) != 0);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form.windowType(), Qt::Window);
  }
  // A shown window stays shown.
  form.show();
  // Qt hides a widget when its window flags change, so SetBorderIcons has to show a visible form
  // again.
  SetBorderIcons(form, kDefaultBorderIcons);
  EXPECT_TRUE(form.isVisible());
}

TEST(FormTest, CustomControlPaintsThroughItsCanvas) {
  TApplication app;
  Swatch swatch;
  swatch.resize(10, 6);
  // grab() renders at once, without the control being shown or an event loop running.
  const QImage image = swatch.grab().toImage();
  EXPECT_EQ(QColor(image.pixel(4, 0)), QColor(Qt::blue));
  EXPECT_EQ(QColor(image.pixel(5, 0)), QColor(Qt::red));  // end point left out
  EXPECT_EQ(QColor(image.pixel(9, 5)), QColor(Qt::red));
  EXPECT_THROW(swatch.Canvas(), EInvalidOperation);  // only while painting
}

TEST(FormTest, AnExceptionWhilePaintingReachesTheHandler) {
  TApplication app;
  std::vector<std::string> errors;
  // The exception has to be caught inside the paint event, since Qt does not support exceptions
  // passing through its event delivery. The exact comparison below also demands a single report
  // for one grab.
  app.OnException = [&](const std::exception& e) { errors.push_back(e.what()); };
  Swatch swatch;
  swatch.fail = true;
  swatch.resize(4, 4);
  swatch.grab();
  EXPECT_EQ(errors, std::vector<std::string>{"paint failed"});
}

TEST(ScreenTest, BusyCursorsNestAndRestore) {
  EXPECT_EQ(Screen->Cursor(), crDefault);
  {
    TBusyCursor outer;
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      // Leaving this scope must bring back the outer cursor, not the default one.
      TBusyCursor inner(crSQLWait);
      EXPECT_EQ(Screen->Cursor(), crSQLWait);
    }
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
  }
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // A null override cursor proves that Qt's cursor stack is empty again, with each push matched by
  // a pop.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_GT(Screen->Width(), 0);
  EXPECT_FALSE(Screen->WorkAreaRect().IsEmpty());
}

TEST(ControlsTest, GridAndComboChangesFromCodeFireNoHandler) {
  TStringGrid grid;
  grid.SetRowCount(3);
  grid.SetColCount(2);
  // Arguments are column, then row: with 2 columns and 3 rows, (1, 2) is the last cell, while (2,
  // 0) is one column too far and throws. A cell never set reads as empty.
  grid.SetCells(1, 2, "x");
  EXPECT_EQ(grid.Cells(1, 2), "x");
  EXPECT_EQ(grid.Cells(0, 1), "");
  EXPECT_THROW(grid.Cells(2, 0), EInvalidOperation);
  TComboBox combo;
  int changes = 0;
  combo.OnChange = [&] { ++changes; };
  combo.AddItem("a");
  combo.AddItem("b");
  // Adding items selects nothing, so the index stays at -1 until it is set.
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.Text(), "b");
  EXPECT_EQ(changes, 0);
}

}  // namespace
