/*
 * Lays out a column of edit controls, a grid and a row of line buttons in one form, and reports
 * what happens to them in a status label. The constructor sets up each control, then attaches the
 * event handlers, then builds the layout. The handlers and buttons capture the form and reach the
 * controls through its fields when they run.
 */
#include "EditsDemo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Application.h"
#include "FileSave.h"
#include "LimitCB.h"
#include "LineGrid.h"
#include "NumEdit.h"

namespace {

QPushButton* Button(const char* caption, QWidget* parent, std::function<void()> click) {
  auto* button = new QPushButton(caption, parent);
  // The button takes the focus by the Tab key but not by a click, so clicking it does not pull the
  // focus out of the grid or a field.
  button->setFocusPolicy(Qt::TabFocus);
  QObject::connect(button, &QPushButton::clicked, button, [click] { Guarded(click); });
  return button;
}

}  // namespace

TEditsDemoForm::TEditsDemoForm(TComponent* owner) : TForm(owner) {
  SetCaption("Edit controls");
  auto* fields = new QGridLayout;
  auto row = [&](int r, const char* caption, QWidget* field) {
    fields->addWidget(new QLabel(caption, this), r, 0);
    fields->addWidget(field, r, 1);
  };

  Weight = new TNumEdit(this, this);
  Weight->SetMask("9999.99;1; ");
  // The default of 10 lies inside the range of 0.5 to 500 set just before it.
  Weight->SetMinimum(0.5);
  Weight->SetMaximum(500);
  Weight->SetDefVal(10);
  Weight->ShowMsg = true;
  row(0, "Sample weight (g), 0.5 to 500:", Weight);

  StartTime = new TTimeEdit(this, this);
  StartTime->SetDefVal("08:00");
  row(1, "Start time:", StartTime);

  Output = new TFileSave(this, this);
  Output->SetDesc("Raw data files");
  Output->SetExt("raw");
  Output->SetText("shear-test");
  Output->SetTitle("Save the raw data as");
  Output->setFixedSize(260, 21);
  row(2, "Raw data file:", Output);

  Material = new TLimitCB(this, this);
  for (const char* m : {"Limestone", "Flour", "Sugar", "Sand", "Cement"}) Material->AddItem(m);
  // The items have to be there before the first one can be selected.
  Material->SetItemIndex(0);
  row(3, "Material:", Material);

  Grid = new TLineGrid(this, this);
  // Row 0 holds the headings and column 0 is kept apart from the values, which leaves two columns
  // by three rows for the table below.
  Grid->SetColCount(3);
  Grid->SetRowCount(4);
  Grid->SetCells(1, 0, "Normal stress");
  Grid->SetCells(2, 0, "Time (s)");
  Grid->SetColWidths(0, 40);
  Grid->SetColWidths(1, 120);
  Grid->SetColWidths(2, 100);
  Grid->SetEditorKind(ekNumEdit);
  Grid->SetNumMask("9999.9;1; ");
  Grid->SetNumMin(0);
  Grid->SetNumMax(9999.9);
  Grid->SetMaxLines(10);
  const char* values[][2] = {{"1000.0", "60.0"}, {"2000.0", "120.0"}, {"4000.0", "240.0"}};
  // The offsets of 1 skip the first column and the heading row: values[2][1], "240.0", goes to
  // column 2, row 3.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) Grid->SetCells(c + 1, r + 1, values[r][c]);
  Grid->NumberLines();
  Grid->setMinimumSize(290, 150);

  Status = new QLabel("Tab between the fields; double-click a grid cell to edit it.", this);
  Weight->OnExit = [this](TComponent*) { Status->setText("Weight left: " + QString::fromStdString(Weight->Text())); };
  StartTime->OnExit = [this](TComponent*) {
    Status->setText("Start time left: " + QString::fromStdString(StartTime->Text()));
  };
  Output->OnExitSaveDlg = [this](TComponent*) {
    Status->setText("Chosen: " + QString::fromStdString(Output->Text()));
  };
  // Attached after the cells have been filled, so the starting values cannot replace the hint in
  // the status line.
  Grid->OnSetEditText = [this](int col, int row, const std::string& text) {
    // The cell's text is put in last, so a "%1" typed into a cell is shown as it is and not taken
    // for a placeholder.
    Status->setText(QString("Cell %1,%2 := %3").arg(col).arg(row).arg(QString::fromStdString(text)));
  };

  auto* lineButtons = new QHBoxLayout;
  lineButtons->addWidget(Button("Insert", this, [this] { Grid->InsertLine(true); }));
  lineButtons->addWidget(Button("Delete", this, [this] { Grid->DeleteLine(true); }));
  // The argument is the direction: true moves the line up, false moves it down.
  lineButtons->addWidget(Button("Up", this, [this] { Grid->MoveLine(true); }));
  lineButtons->addWidget(Button("Down", this, [this] { Grid->MoveLine(false); }));
  lineButtons->addWidget(Button("Clear", this, [this] { Grid->ClearLines(); }));

  auto* layout = new QVBoxLayout(this);
  // The nested layouts were made without a parent; adding them here hands them to the form's
  // layout.
  layout->addLayout(fields);
  layout->addWidget(Grid);
  layout->addLayout(lineButtons);
  layout->addWidget(Status);
  resize(420, 400);
}
