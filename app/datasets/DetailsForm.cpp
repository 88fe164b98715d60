/*
 * Shows one data set's details in a modal window and lets its notes be edited. ShowDataDetails
 * sets DetailsSampleID and opens the form, whose show handler fills the grids and memos from the
 * database or, when the row is gone, from the copy kept in memory. Saving and cancelling make the
 * same choice again at the time of the click, since the row can disappear while the window is
 * open. The notes memo's read-only flag is the editing state: Edit clears it, and a finished save,
 * a cancel, a refill or hiding the window sets it.
 */
#include "DetailsForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "DataModule.h"
#include "Dialogs.h"
#include "SqlStatement.h"
#include "DataSetDetails.h"
#include "DatasetHelpers.h"
#include "RunStore.h"
#include "StringGrid.h"
#include "LxTranslator.h"
#include "TranslationHook.h"

namespace {

// Makes a two-column, read-only grid of names and values whose size is fixed to its content. The
// row count given here must match the rows Refill writes.
TStringGrid* MakeGrid(QWidget* parent, const char* name, int rows) {
  auto* grid = new TStringGrid(nullptr, parent);
  grid->setObjectName(name);
  grid->SetName(name);
  // The grid starts with a fixed heading row and column; emptied first, so that only the name
  // column keeps the fixed cells' look.
  grid->SetRowCount(0);
  // Both counts go to zero before the fixed counts are cleared, and the one fixed column is set
  // after the columns exist again.
  grid->SetColCount(0);
  grid->SetFixedRows(0);
  grid->SetFixedCols(0);
  grid->SetColCount(2);
  grid->SetRowCount(rows);
  grid->SetFixedCols(1);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->setColumnWidth(0, 150);
  grid->setColumnWidth(1, 170);
  // Exactly as large as the cells plus 4 pixels: 150 + 170 + 4 = 324 wide, and for 5 rows 5 * 20 +
  // 4 = 104 high. With the scroll bars off, a change to a column width or the row height must be
  // carried over here, or cells are cut off.
  grid->setFixedSize(324, rows * 20 + 4);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return grid;
}

QToolButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(QString::fromUtf8(caption));
  b->setToolTip(QString::fromUtf8(hint));
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// Makes a bold heading and ties it to the control it names, which therefore has to exist already.
QLabel* MakeHeading(QWidget* parent, const char* text, QWidget* names) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setBuddy(names);
  // A table takes no name from a buddy: it is given the heading's text.
  if (qobject_cast<QAbstractItemView*>(names)) names->setAccessibleName(label->text());
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

Tfrm_Details::Tfrm_Details(TData_Module& module, TComponent* owner, QWidget* parent)
    : TForm(owner, parent), m_(module) {
  SetName("frm_Details");
  SetCaption("Data Set Details");
  SetBorderStyle(bsDialog);

  SampInfoGrid = MakeGrid(this, "SampInfoGrid", 5);
  TestInfoGrid = MakeGrid(this, "TestInfoGrid", 13);
  NotesMemo = new QPlainTextEdit(this);
  NotesMemo->setObjectName("NotesMemo");
  NotesMemo->setReadOnly(true);
  NotesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  OptsMemo = new QPlainTextEdit(this);
  OptsMemo->setObjectName("OptsMemo");
  // The options box shows no heading of its own: its text starts "Options:", its name says it.
  // Nobody writes tabs into it, so Tab goes on to the next control.
  OptsMemo->setAccessibleName(QStringLiteral("Options"));
  OptsMemo->setTabChangesFocus(true);
  EditNotes_bitem = MakeButton(this, "EditNotes_bitem", "Edit Notes", "");
  SaveNotes_bitem = MakeButton(this, "SaveNotes_bitem", "Save Notes", "Save changes to the Notes");
  CancelNotes_bitem = MakeButton(this, "CancelNotes_bitem", "Cancel", "Cancel the Notes changes");
  QObject::connect(EditNotes_bitem, &QToolButton::clicked, this, [this] { EditNotes(); });
  QObject::connect(SaveNotes_bitem, &QToolButton::clicked, this, [this] { SaveNotesClick(); });
  QObject::connect(CancelNotes_bitem, &QToolButton::clicked, this, [this] { CancelNotes(); });

  // Each heading names the table or box under it for a screen reader (its buddy).
  auto* left = new QVBoxLayout;
  left->addWidget(MakeHeading(this, "Sample Information", SampInfoGrid));
  left->addWidget(SampInfoGrid);
  left->addSpacing(6);
  left->addWidget(MakeHeading(this, "Test Method", TestInfoGrid));
  left->addWidget(TestInfoGrid);
  left->addStretch();

  auto* notesBar = new QHBoxLayout;
  notesBar->addWidget(MakeHeading(this, "Notes", NotesMemo));
  notesBar->addStretch();
  notesBar->addWidget(EditNotes_bitem);
  notesBar->addWidget(SaveNotes_bitem);
  notesBar->addWidget(CancelNotes_bitem);
  auto* right = new QVBoxLayout;
  right->addLayout(notesBar);
  right->addWidget(NotesMemo, 2);
  right->addWidget(OptsMemo, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(right, 1);
  resize(640, 480);
  // Filled at show time and not here, because DetailsSampleID is set after construction and
  // changes between uses of the same window.
  OnShow = [this] { Refill(); };
  // The form's translator for dictionary "Dictionary1" (captions, hints, grid cells, memo
  // texts and lines of every control); it opens only when a dictionary exists, so as shipped
  // no text changes.
  AddFormTranslator(*this, "Dictionary1",
                    {{"", "Hint"}, {"", "Caption"}, {"", "Cells"}, {"TMemo", "Text"}, {"", "Lines"}});
  // Comes last, after all captions, hints and controls are in place for the translator to find.
  TranslateForm(*this, "Dictionary1");
}

// Null when no hook is bound or the hook has nothing for this data set. The rows belong to whoever
// answers the hook; the form just reads them.
const std::vector<std::pair<std::string, Variant>>* Tfrm_Details::Kept() const {
  return KeptDataSet ? KeptDataSet(DetailsSampleID) : nullptr;
}

// Reads the data set again and fills every control. If the query fails, or the data set is neither
// stored nor kept, it returns before touching a control, so the earlier contents remain.
void Tfrm_Details::Refill() {
  TDataSet& q = m_.Qry_SampInfo;
  if (!RequeryWithParams(q, {DetailsSampleID})) return;
  std::optional<TDataSetDetails> details = ReadDataSetDetails(q);
  // Missing from the database, but kept to be stored again: shown as it is kept.
  if (const auto* kept = details ? nullptr : Kept()) details = KeptDataSetDetails(q, *kept);
  if (!details) return;
  // The first of each pair is the name for the fixed column, the second its value. The limits 5
  // and 13 here and below are the row counts given to MakeGrid.
  for (int r = 0; r < 5; ++r) {
    SampInfoGrid->SetCells(0, r, details->SampleInfo[static_cast<std::size_t>(r)].first);
    SampInfoGrid->SetCells(1, r, details->SampleInfo[static_cast<std::size_t>(r)].second);
  }
  for (int r = 0; r < 13; ++r) {
    TestInfoGrid->SetCells(0, r, details->TestInfo[static_cast<std::size_t>(r)].first);
    TestInfoGrid->SetCells(1, r, details->TestInfo[static_cast<std::size_t>(r)].second);
  }
  NotesMemo->setPlainText(QString::fromStdString(details->Notes));
  NotesMemo->setReadOnly(true);
  QString options;
  for (const std::string& line : details->Options) options += QString::fromStdString(line) + '\n';
  OptsMemo->setPlainText(options);
}

void Tfrm_Details::EditNotes() {
  NotesMemo->setReadOnly(false);
  NotesMemo->setFocus();
}

// Stores the typed notes in memory for a data set that is kept but no longer in the database,
// otherwise in the database.
void Tfrm_Details::SaveNotesClick() {
  const std::string notes = NotesMemo->toPlainText().toStdString();
  // All three conditions must hold. With no KeepNotes hook, or with the row still in the database,
  // the save goes through SaveNotes below even if a kept copy exists.
  if (const auto* kept = Kept(); kept && KeepNotes && !NotesStored()) {
    // The notes typed stay with the data set in memory and go to the database with it.
    KeepNotes(DetailsSampleID, notes);
    // Gives a field of the kept row as text, empty when it is absent or null. It reads the rows
    // after KeepNotes has run, so that hook must leave them valid.
    const auto text = [kept](const char* name) {
      const Variant* value = SampleRowValue(*kept, name);
      return value && !value->IsNull() ? value->AsString() : std::string();
    };
    const std::string said = "The data set " + text("ProductName") + " / " + text("BatchNumber") + " / " +
                             text("SampleNumber") +
                             " is no longer in the test database: it was removed while its test was running.\rThe "
                             "notes are kept in memory with its step results, and Save stores the data set again "
                             "with them.";
    ProgramLog().LogLine(said);
    MessageDlg(said, mtWarning, {mbOK});
    NotesMemo->setReadOnly(true);
    return;
  }
  // The memo is locked only after a successful save; otherwise it stays editable with the typed
  // text still in it.
  if (SaveNotes(m_, DetailsSampleID, notes)) NotesMemo->setReadOnly(true);
}

// Asks whether the sample's row exists, whatever its notes contain: a stored data set with empty
// notes still answers true. It queries at each call, because the row may have been removed since
// the form was filled.
bool Tfrm_Details::NotesStored() const {
  TSqlStatement stored(m_.SX_Connect.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = ?");
  stored.Bind(1, Variant(DetailsSampleID));
  return stored.Step() && stored.Column(0).AsInteger() > 0;
}

// Puts back the last saved notes from the same place a save would use: the kept rows if the
// database row is gone, otherwise the database. When the database gives no answer, the typed text
// stays and remains editable.
void Tfrm_Details::CancelNotes() {
  if (const auto* kept = Kept(); kept && !NotesStored()) {
    const Variant* notes = SampleRowValue(*kept, "Notes");
    NotesMemo->setPlainText(QString::fromStdString(notes && !notes->IsNull() ? notes->AsString() : ""));
    NotesMemo->setReadOnly(true);
    return;
  }
  if (const auto stored = StoredNotes(m_, DetailsSampleID)) {
    NotesMemo->setPlainText(QString::fromStdString(*stored));
    NotesMemo->setReadOnly(true);
  }
}

// Closing the window ends editing without saving; the next show fills the memo again when its data
// set is found.
void Tfrm_Details::hideEvent(QHideEvent* event) {
  NotesMemo->setReadOnly(true);
  TForm::hideEvent(event);
}

// The ID has to be set before ShowModal, whose show handler reads it. Zero and negative IDs stand
// for no data set, and no window opens for them.
void ShowDataDetails(Tfrm_Details& form, int sampleID, const std::string& caption) {
  if (sampleID <= 0) return;
  form.DetailsSampleID = sampleID;
  form.SetCaption(caption);
  form.ShowModal();
}
