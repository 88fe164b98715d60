/*
 * Connects a string grid to the line rules and to four editors that are laid over a cell. The
 * rules work on the grid through the Lines adapter and call back through three hooks. Opening an
 * editor goes through GetEditMask, which records the cell in editCol_ and editRow_, loads its text
 * and shows the editor that editorKind_ selects. Leaving the editor, changing the current cell or
 * calling CloseEditor leads to EditorExit, which writes the value to the recorded cell and hides
 * the editor. The recorded cell is cleared before hiding, because hiding moves the focus and can
 * start another exit.
 */
#include "LineGrid.h"

#include <algorithm>

#include <QApplication>

#include "Application.h"
#include "Dialogs.h"
#include "EditConsts.h"
#include "FileSave.h"
#include "LimitCB.h"
#include "NumEdit.h"
#include "Reader.h"
#include "Writer.h"

// The grid's cells as the line rules see them.
class TLineGrid::Lines : public TGridLines {
public:
  // Holds a plain reference, which stays valid because the grid owns this object.
  explicit Lines(TLineGrid& grid) : grid_(grid) {}
  int RowCount() const override { return grid_.RowCount(); }
  void SetRowCount(int rows) override { grid_.SetRowCount(rows); }
  int ColCount() const override { return grid_.ColCount(); }
  int FixedRows() const override { return grid_.FixedRows(); }
  int FixedCols() const override { return grid_.FixedCols(); }
  std::string Cells(int col, int row) const override { return grid_.Cells(col, row); }
  void SetCells(int col, int row, const std::string& text) override { grid_.SetCells(col, row, text); }
  int Row() const override { return grid_.Row(); }
  void SetRow(int row) override { grid_.SetRow(row); }
  int Col() const override { return grid_.Col(); }
  void SetCol(int col) override { grid_.SetCol(col); }

private:
  TLineGrid& grid_;
};

// rules_ is built from *lines_, so lines_ has to stay declared before it in the class.
TLineGrid::TLineGrid(TComponent* owner, QWidget* parent)
    : TStringGrid(owner, parent),
      ComboEditor(new TLimitCB(this, this)),
      NumEditor(new TNumEdit(this, this)),
      FileEditor(new TFileSave(this, this)),
      TimeEditor(new TTimeEdit(this, this)),
      lines_(std::make_unique<Lines>(*this)),
      rules_(*lines_) {
  ComboEditor->SetDropDownCount(4);
  const auto exit = [this](TComponent* sender) { EditorExit(sender); };
  ComboEditor->OnExit = exit;
  NumEditor->OnExit = exit;
  FileEditor->OnExit = exit;
  TimeEditor->OnExit = exit;
  // Hidden and disabled is the state EditorOpen reads as closed.
  for (QWidget* editor : std::initializer_list<QWidget*>{ComboEditor, NumEditor, FileEditor, TimeEditor}) {
    editor->setEnabled(false);
    editor->hide();
  }
  rules_.CloseEditor = [this] { CloseEditor(); };
  rules_.ConfirmDelete = [] {
    // Any answer but Yes keeps the line.
    return MessageDlg(LoadResString(SDeleteLineQuestion), mtConfirmation, {mbYes, mbNo}) == mrYes;
  };
  rules_.TakeFocus = [this] {
    if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
  };
  // The largest 32-bit int, in effect no limit.
  SetMaxLines(2147483647);
  SetAutoSize(true);
  SetOptions(kLineGridOptions);
  // Qt takes the row first here, while the grid's own methods take the column first.
  setCurrentCell(FixedRows(), FixedCols());
}

TLineGrid::~TLineGrid() {
  // The editors go before the grid, while it is whole.
  delete FileEditor;
  delete NumEditor;
  delete ComboEditor;
  delete TimeEditor;
}

const TClassInfo& TLineGrid::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassBuilder<TLineGrid> b("TLineGrid", &TComponent::StaticClassInfo());
    b.Integer("Options", &TLineGrid::Options, &TLineGrid::SetOptions).Default(kLineGridOptions)
        .Boolean("AutoSize", &TLineGrid::AutoSize, &TLineGrid::SetAutoSize).Default(1)
        .Integer("MaxLines", &TLineGrid::MaxLines, &TLineGrid::SetMaxLines).Default(2147483647)
        .String("SaveText", &TLineGrid::SaveText, &TLineGrid::SetSaveText)
        .String("SaveExt", &TLineGrid::SaveExt, &TLineGrid::SetSaveExt)
        .String("SaveDesc", &TLineGrid::SaveDesc, &TLineGrid::SetSaveDesc)
        .String("NumMask", &TLineGrid::NumMask, &TLineGrid::SetNumMask)
        .Float("NumDef", &TLineGrid::NumDef, &TLineGrid::SetNumDef)
        .Float("NumMax", &TLineGrid::NumMax, &TLineGrid::SetNumMax)
        .Float("NumMin", &TLineGrid::NumMin, &TLineGrid::SetNumMin)
        .String("TimeMask", &TLineGrid::TimeMask, &TLineGrid::SetTimeMask)
        .String("TimeDef", &TLineGrid::TimeDef, &TLineGrid::SetTimeDef)
        .Integer("CBIndex", &TLineGrid::CBIndex, &TLineGrid::SetCBIndex).Default(-1)
        .Factory([](TComponent* owner) { return new TLineGrid(owner); });
    return b.Build();
  }();
  return info;
}

void TLineGrid::SetEditorKind(TEditorKind kind) {
  // Has to run under the old kind: ShownEditor and EditorExit choose the editor by editorKind_, so
  // a kind changed first would leave the old editor on screen with its value unwritten.
  CloseEditor();
  editorKind_ = kind;
}

void TLineGrid::SetSaveText(const std::string& v) { FileEditor->SetText(v); }
std::string TLineGrid::SaveText() const { return FileEditor->Text(); }
void TLineGrid::SetSaveExt(const std::string& v) { FileEditor->SetExt(v); }
std::string TLineGrid::SaveExt() const { return FileEditor->Ext(); }
void TLineGrid::SetSaveDesc(const std::string& v) { FileEditor->SetDesc(v); }
std::string TLineGrid::SaveDesc() const { return FileEditor->Desc(); }
void TLineGrid::SetCBItems(const std::vector<std::string>& items) {
  ComboEditor->ClearItems();
  for (const std::string& item : items) ComboEditor->AddItem(item);
}
std::vector<std::string> TLineGrid::CBItems() const {
  std::vector<std::string> items;
  for (int i = 0; i < ComboEditor->ItemCount(); ++i) items.push_back(ComboEditor->Items(i));
  return items;
}
void TLineGrid::SetCBIndex(int index) {
  // While loading, the items may not be in yet, so the index is also kept for Loaded to set again.
  if (IsLoading()) pendingCBIndex_ = index;
  ComboEditor->SetItemIndex(index);
}
int TLineGrid::CBIndex() const { return ComboEditor->ItemIndex(); }
void TLineGrid::SetNumMask(const std::string& v) { NumEditor->SetMask(v); }
std::string TLineGrid::NumMask() const { return NumEditor->Mask(); }
void TLineGrid::SetNumDef(double v) { NumEditor->SetDefVal(v); }
double TLineGrid::NumDef() const { return NumEditor->DefVal(); }
void TLineGrid::SetNumMax(double v) { NumEditor->SetMaximum(v); }
double TLineGrid::NumMax() const { return NumEditor->Maximum(); }
void TLineGrid::SetNumMin(double v) { NumEditor->SetMinimum(v); }
double TLineGrid::NumMin() const { return NumEditor->Minimum(); }
void TLineGrid::SetTimeMask(const std::string& v) { TimeEditor->SetMask(v); }
std::string TLineGrid::TimeMask() const { return TimeEditor->Mask(); }
void TLineGrid::SetTimeDef(const std::string& v) { TimeEditor->SetDefVal(v); }
std::string TLineGrid::TimeDef() const { return TimeEditor->DefVal(); }

bool TLineGrid::SelectCell(int col, int row) {
  return TStringGrid::SelectCell(col, row) && col >= FixedCols() && row >= FixedRows();
}

// More than a query: the base class's request for a mask is the point where an editor opens. An
// empty cell passes no text on, so the editor's present value is left alone here.
std::string TLineGrid::GetEditMask(int col, int row) {
  const std::string mask = TStringGrid::GetEditMask(col, row);
  if (editorKind_ == ekNone) {
    SetCol(col);
    SetRow(row);
    return mask;
  }
  const TRect r = CellRect(col, row);
  const std::string text = Cells(col, row);
  // Recorded before ShowAt moves the focus, so that a later exit finds the right cell.
  editCol_ = col;
  editRow_ = row;
  switch (editorKind_) {
    case ekFileSave:
      if (!text.empty()) SetSaveText(text);
      FileEditor->ShowAt(r.Left, r.Top, r.Width(), r.Height());
      break;
    case ekLimitCB:
      if (!text.empty()) {
        const std::vector<std::string> items = CBItems();
        const auto it = std::find(items.begin(), items.end(), text);
        // An exact, case-sensitive match, the first one among duplicates. With items "A", "B", "C"
        // the text "B" gives 1; "X" gives -1, and EditorExit then leaves "X" in the cell unless an
        // entry is chosen.
        SetCBIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
      }
      ComboEditor->ShowAt(r.Left, r.Top, r.Width(), r.Height());
      break;
    case ekNumEdit:
      if (!text.empty()) NumEditor->SetText(text);
      NumEditor->ShowAt(r.Left, r.Top, r.Width(), r.Height());
      break;
    case ekTimeEdit:
      if (!text.empty()) TimeEditor->SetText(text);
      TimeEditor->ShowAt(r.Left, r.Top, r.Width(), r.Height());
      break;
    case ekNone:
      break;
  }
  return {};
}

void TLineGrid::EditCell(int col, int row) {
  if (!SelectCell(col, row)) return;
  // Closed before the current cell moves, so the old value is written first.
  CloseEditor();
  SetRow(row);
  SetCol(col);
  // Called for its effect of opening the editor; the mask is not used.
  GetEditMask(col, row);
}

void TLineGrid::EditorExit(TComponent* sender) {
  bool hasValue = true;
  std::string value;
  switch (editorKind_) {
    case ekFileSave: value = FileEditor->Text(); break;
    case ekLimitCB:
      // No entry chosen: nothing to write, the cell stays as it was.
      if (CBIndex() < 0 || CBIndex() >= ComboEditor->ItemCount())
        hasValue = false;
      else
        value = ComboEditor->Items(CBIndex());
      break;
    case ekNumEdit: value = NumEditor->Text(); break;
    case ekTimeEdit: value = TimeEditor->Text(); break;
    case ekNone: hasValue = false; break;
  }
  // The cell the editor was opened on, also when the grid's current cell moved meanwhile. An
  // editor already closed (its focus leaving as it is hidden) writes nothing more.
  const auto* editor = dynamic_cast<QWidget*>(sender);
  const bool open = editCol_ >= 0 || !editor || (!editor->isHidden() && editor->isEnabled());
  // Without a recorded cell the value goes to the grid's current one.
  const int col = editCol_ >= 0 ? editCol_ : Col();
  const int row = editRow_ >= 0 ? editRow_ : Row();
  // Cleared before the editor is disabled and hidden: that can move the focus and re-enter this
  // method, which must then find no open cell.
  editCol_ = editRow_ = -1;
  // The range test covers a cell that has gone since the editor opened, for example through a
  // smaller row count.
  if (hasValue && open && row >= 0 && col >= 0 && row < RowCount() && col < ColCount()) SetEditText(col, row, value);
  // TComponent and QWidget are unrelated bases of the editors, so only dynamic_cast can cross
  // between them; a null or non-widget sender skips the hiding.
  if (auto* widget = dynamic_cast<QWidget*>(sender)) {
    widget->setEnabled(false);
    widget->hide();
  }
  DoExit();
}

// Chosen by kind alone, whether or not the editor is on screen; EditorOpen adds that test.
QWidget* TLineGrid::ShownEditor() const {
  switch (editorKind_) {
    case ekFileSave: return FileEditor;
    case ekLimitCB: return ComboEditor;
    case ekNumEdit: return NumEditor;
    case ekTimeEdit: return TimeEditor;
    case ekNone: return nullptr;
  }
  return nullptr;
}

bool TLineGrid::EditorOpen() const {
  const QWidget* editor = ShownEditor();
  // An editor can take the focus only while it is shown and enabled.
  return editor && !editor->isHidden() && editor->isEnabled();
}

void TLineGrid::CloseEditor() {
  // Without an overlay editor there is no value to fetch here, and DoExit runs on each call. With
  // one, a second call does nothing.
  if (editorKind_ == ekNone) {
    DoExit();
    return;
  }
  if (EditorOpen()) EditorExit(dynamic_cast<TComponent*>(ShownEditor()));
}

void TLineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (editorKind_ != ekNone && EditorOpen()) {
    // The focus comes back to the grid: the editor's exit writes its cell and hides it.
    QWidget* editor = ShownEditor();
    // The focus may sit in a child, as with the file editor's line edit, hence the ancestor test.
    // Taking the focus normally ends the editing through OnExit.
    if (editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
    // Catches an editor that is still open, such as one that did not hold the focus.
    if (EditorOpen()) Guarded([this] { EditorExit(dynamic_cast<TComponent*>(ShownEditor())); });
  }
  TStringGrid::currentChanged(current, previous);
}

void TLineGrid::DefineProperties(TFiler& filer) {
  TStringGrid::DefineProperties(filer);
  filer.DefineProperty(
      "CBItems",
      [this](TReader& reader) {
        std::vector<std::string> items;
        reader.ReadListBegin();
        while (!reader.EndOfList()) items.push_back(reader.ReadString());
        reader.ReadListEnd();
        // Set only after the whole list is read, so a read that throws leaves the old items in
        // place.
        SetCBItems(items);
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (const std::string& item : CBItems()) writer.WriteString(item);
        writer.WriteListEnd();
      },
      ComboEditor->ItemCount() > 0);
}

void TLineGrid::Loaded() {
  TStringGrid::Loaded();
  // With index 2 read ahead of the items, the first attempt met an empty list; by now the entries
  // exist. A negative index needs no second attempt.
  if (pendingCBIndex_ >= 0) ComboEditor->SetItemIndex(pendingCBIndex_);
  // Reset so that a later load does not apply a stale index.
  pendingCBIndex_ = -1;
}
