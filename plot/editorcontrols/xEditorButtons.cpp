/*
 * Turns a click on a picker into a stored value: the click handler runs a dialog wrapper from
 * xDialogs, and a cancelled dialog ends the matter there. On confirmation the value is stored
 * first, then NotifyEditorForm is called and a repaint requested, and OnChange comes last, so the
 * form and the handler both read the new value. Setting a colour, font or file name from code
 * bypasses this path and notifies nobody. Keyboard focus moves are handed to
 * EditorFocusNextPrevious instead of Qt's own order.
 */
#include "xEditorButtons.h"

#include <QFont>

#include "Application.h"
#include "xDialogs.h"
#include "xEditorForm.h"

std::string PickerFileName(const std::string& fileName) {
  // "plots/" becomes "plots/Untitled", so the file dialog starts with a name inside that folder;
  // an empty name stays empty.
  if (!fileName.empty() && (fileName.back() == '\\' || fileName.back() == '/')) return fileName + "Untitled";
  return fileName;
}

// ---- button ----

TxComponentEditorButton::TxComponentEditorButton(TComponent* owner, QWidget* parent)
    : QPushButton(parent), TComponent(owner) {
  // In a dialog, Qt lets an auto-default button with the focus answer the Enter key; this turns
  // that off.
  setAutoDefault(false);
  // Click is virtual, so this one connection also serves the pickers that override it.
  connect(this, &QPushButton::clicked, this, [this] { Guarded([this] { Click(); }); });
}

void TxComponentEditorButton::Click() {
  if (OnClick) OnClick(this);
}

bool TxComponentEditorButton::focusNextPrevChild(bool next) { return EditorFocusNextPrevious(*this, *this, next); }

// ---- colour picker ----

TxComponentEditorColorPicker::TxComponentEditorColorPicker(TComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), button_(new QPushButton("...", this)) {
  QFont bold = button_->font();
  bold.setBold(true);
  button_->setFont(bold);
  button_->setAutoDefault(false);
  button_->setFocusPolicy(Qt::StrongFocus);
  connect(button_, &QPushButton::clicked, this, [this] { Guarded([this] { ChooseColor(); }); });
  resize(47, 21);
  // Called directly because Qt holds back resize events while a widget is hidden, and the button
  // needs its place from the start.
  Resize();
}

void TxComponentEditorColorPicker::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Invalidate();
}

// Unlike SetColor this repaints even for an equal colour. Neither of them tells the form or fires
// OnChange.
void TxComponentEditorColorPicker::SetColorSilently(TColor color) {
  color_ = color;
  Invalidate();
}

void TxComponentEditorColorPicker::DisableEditing() {
  setEnabled(false);
  Invalidate();
}

void TxComponentEditorColorPicker::EnableEditing() {
  setEnabled(true);
  Invalidate();
}

void TxComponentEditorColorPicker::ChooseColor() {
  TxColorDialog dialog(this);
  dialog.SetColor(color_);
  if (!dialog.Execute()) return;
  // There is no comparison with the old colour, so confirming the same one still notifies the form
  // and fires OnChange.
  color_ = dialog.Color();
  NotifyEditorForm(*this, false);
  Invalidate();
  if (OnChange) OnChange(this);
}

void TxComponentEditorColorPicker::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Pen = TPen{clBlack, 1, psSolid, pmCopy};
  // A disabled picker shows the button face, but color_ is kept and reappears once editing is
  // enabled.
  canvas.Brush = TBrush{isEnabled() ? color_ : clBtnFace, bsSolid};
  // The swatch ends one pixel before the button: at the initial width of 47 it is 47 - 21 - 1 = 25
  // wide.
  canvas.Rectangle(0, 0, width() - button_->width() - 1, height());
}

void TxComponentEditorColorPicker::Resize() { button_->setGeometry(width() - 21, 0, 21, height()); }

void TxComponentEditorColorPicker::mouseDoubleClickEvent(QMouseEvent*) {
  if (isEnabled()) Guarded([this] { ChooseColor(); });
}

bool TxComponentEditorColorPicker::focusNextPrevChild(bool next) {
  return EditorFocusNextPrevious(*this, *this, next);
}

// ---- font, open and save pickers ----

TxComponentEditorFontPicker::TxComponentEditorFontPicker(TComponent* owner, QWidget* parent)
    : TxComponentEditorButton(owner, parent) {
  resize(75, 25);
  SetCaption("Font");
}

// The dialog edits a copy, so cancelling leaves font_ alone. The inherited Click runs in both
// cases: OnClick fires even after a cancel, and after OnChange when the user confirmed.
void TxComponentEditorFontPicker::Click() {
  TxFontDialog dialog(this);
  dialog.SetFont(font_);
  if (dialog.Execute()) {
    font_ = dialog.Font();
    NotifyEditorForm(*this, false);
    update();
    if (OnChange) OnChange(this);
  }
  TxComponentEditorButton::Click();
}

TxComponentEditorOpenPicker::TxComponentEditorOpenPicker(TComponent* owner, QWidget* parent)
    : TxComponentEditorButton(owner, parent) {
  resize(75, 25);
  SetCaption("Open");
  setFocusPolicy(Qt::StrongFocus);
}

void TxComponentEditorOpenPicker::Click() {
  TxOpenDialog dialog(this);
  dialog.FileMustExist = FileMustExist;
  dialog.FileName = PickerFileName(FileName);
  dialog.Filter = Filter;
  dialog.DefaultExt = DefaultExt;
  dialog.AllowMultiSelect = AllowMultiSelect;
  if (dialog.Execute()) {
    FileName = dialog.FileName;
    // The list is copied because the dialog is local to this call. After a cancel the picker keeps
    // its earlier list, although the dialog has cleared its own.
    files_.Clear();
    files_.AddStrings(dialog.Files());
    NotifyEditorForm(*this, false);
    update();
    if (OnChange) OnChange(this);
  }
  TxComponentEditorButton::Click();
}

TxComponentEditorSavePicker::TxComponentEditorSavePicker(TComponent* owner, QWidget* parent)
    : TxComponentEditorButton(owner, parent) {
  resize(75, 25);
  SetCaption("Save");
  setFocusPolicy(Qt::StrongFocus);
}

// Can be called from code as well as by a click; the result tells whether FileName was confirmed.
// The filter choice is not remembered, so each call starts at the dialog's default index of 1.
bool TxComponentEditorSavePicker::Execute() {
  TxSaveDialog dialog(this);
  dialog.FileName = PickerFileName(FileName);
  dialog.Filter = Filter;
  dialog.DefaultExt = DefaultExt;
  dialog.KeepKnownExtension = KeepKnownExtension;
  if (!dialog.Execute()) return false;
  FileName = dialog.FileName;
  NotifyEditorForm(*this, false);
  update();
  if (OnChange) OnChange(this);
  return true;
}

// ---- page control and paint box ----

bool TxComponentEditorPageControl::focusNextPrevChild(bool next) {
  return EditorFocusNextPrevious(*this, *this, next);
}

TxPaintBox::TxPaintBox(TComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
  // Tells Qt not to erase the background before painting, which obliges Paint to cover the whole
  // area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TxPaintBox::Paint() {
  TCanvas& canvas = Canvas();
  // Opaque: nothing of an earlier image may show where OnPaint draws nothing.
  canvas.Brush = TBrush{clBtnFace, bsSolid};
  canvas.FillRect(ClientRect());
  if (IsDesigning()) {
    canvas.Pen = TPen{clBlack, 1, psDash, pmCopy};
    // A clear brush draws just the outline and leaves the fill above intact.
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(0, 0, width(), height());
  }
  // Runs last, so the handler draws over the fill and the outline. It inherits the pen and brush
  // as left here and should set its own.
  if (OnPaint) OnPaint(this, canvas);
}
