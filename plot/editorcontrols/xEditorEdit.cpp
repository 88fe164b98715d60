/*
 * Puts typed, programmed and stepped changes of a text edit through one comparison with the
 * committed text. Typing raises OnChange, while OnUpdate waits for Commit, which does nothing if
 * the text equals committed_. Silent writes set text and committed_ together, so a later Commit
 * finds no difference. The up-down has no value of its own: its timer and mouse handlers call
 * Step, which reads the number from the associated edit and writes it back as a user change.
 */
#include "xEditorEdit.h"

#include <QKeyEvent>
#include <QPalette>
#include <algorithm>

#include "Application.h"
#include "FloatFormat.h"
#include "PlotShapes.h"
#include "QtGraphics.h"
#include "StrConvert.h"
#include "Timer.h"
#include "xEditorForm.h"

namespace {

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

// QPalette::Base is the background behind the text, so the rest of the palette stays as it was.
void SetBaseColor(QWidget& w, TColor color) {
  QPalette p = w.palette();
  p.setColor(QPalette::Base, ToQColor(color));
  w.setPalette(p);
}

}  // namespace

TxComponentEditorEdit::TxComponentEditorEdit(TComponent* owner, QWidget* parent)
    : QLineEdit(parent), TComponent(owner) {
  resize(width(), 21);
  connect(this, &QLineEdit::textChanged, this, [this] {
    // setText emits textChanged as typing does, so silent_ is what tells the two apart.
    if (!silent_ && OnChange) Guarded([this] { OnChange(this); });
  });
}

int TxComponentEditorEdit::AsInteger() const {
  int v = 0;
  return TryStrToInt(Trimmed(text()), v) ? v : 0;
}

double TxComponentEditorEdit::AsFloat() const {
  double v = 0;
  return TryStrToFloat(Trimmed(text()), v) ? v : 0.0;
}

void TxComponentEditorEdit::SetTextSilently(const std::string& value) {
  silent_ = true;
  setText(QString::fromStdString(value));
  committed_ = value;
  silent_ = false;
}

void TxComponentEditorEdit::SetIntegerSilently(int value) { SetTextSilently(IntToStr(value)); }
void TxComponentEditorEdit::SetFloatSilently(double value) { SetTextSilently(FloatToStr(value)); }
void TxComponentEditorEdit::SetStringSilently(const std::string& value) { SetTextSilently(value); }

// The hook runs here whatever the value, and a second time from Commit if the text differs from
// the committed one. ChangeHook therefore has to bear repeated calls for one step.
void TxComponentEditorEdit::SetTextAsUser(const std::string& value) {
  setText(QString::fromStdString(value));
  NotifyEditorForm(*this, false);
  Commit();
}

void TxComponentEditorEdit::SetIntegerAsUser(int value) { SetTextAsUser(IntToStr(value)); }
void TxComponentEditorEdit::SetFloatAsUser(double value) { SetTextAsUser(FloatToStr(value)); }

void TxComponentEditorEdit::Commit() {
  const std::string now = text().toStdString();
  if (now == committed_) return;
  // Stored before the callbacks, so a Commit that comes in while OnUpdate runs, such as from a
  // loss of focus, returns at once.
  committed_ = now;
  if (OnUpdate) OnUpdate(this);
  NotifyEditorForm(*this, silent_);
}

// Differs from QWidget::setEnabled only in its first letter; calling that one directly leaves the
// colour unchanged.
void TxComponentEditorEdit::SetEnabled(bool enabled) {
  setEnabled(enabled);
  SetBaseColor(*this, enabled ? clWindow : clBtnFace);
}

void TxComponentEditorEdit::DisableAndClear() {
  SetEnabled(false);
  // The committed text is emptied as well, so Esc cannot bring the old value back after enabling.
  SetTextSilently("");
}

void TxComponentEditorEdit::EnableEditing() { SetEnabled(true); }

void TxComponentEditorEdit::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Guarded([this] { Commit(); });
      selectAll();
      e->accept();
      return;
    case Qt::Key_Escape:
      // Puts the committed text back; with nothing to put back it goes on to the form, which
      // closes.
      if (text().toStdString() == committed_) {
        e->ignore();
        return;
      }
      // Restored silently: OnChange is not raised for text that was committed before.
      SetTextSilently(committed_);
      selectAll();
      e->accept();
      return;
    default:
      if (e->text() == "\n") {
        e->accept();
        return;
      }
      QLineEdit::keyPressEvent(e);
  }
}

// After Enter the text is already committed, so leaving the edit does not report it twice.
void TxComponentEditorEdit::focusOutEvent(QFocusEvent* e) {
  Guarded([this] { Commit(); });
  QLineEdit::focusOutEvent(e);
}

bool TxComponentEditorEdit::focusNextPrevChild(bool next) { return EditorFocusNextPrevious(*this, *this, next); }

// ---- up-down ----

TxUpDown::TxUpDown(TComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
  resize(15, 21);
  timer_ = std::make_unique<TTimer>(nullptr);
  timer_->SetEnabled(false);
  timer_->OnTimer = [this] { Tick(); };
}

TxUpDown::~TxUpDown() {
  Destroying();
  if (associate_) associate_->RemoveFreeNotification(this);
}

// Coordinates are relative to the parent, so reparenting comes before placing: an edit at x 10
// with width 80 puts the up-down at x 90. QWidget::setParent hides the widget, hence the show() at
// the end. The position is taken once; later moves of the edit are not followed here.
void TxUpDown::SetAssociate(TxComponentEditorEdit* edit) {
  if (associate_) associate_->RemoveFreeNotification(this);
  associate_ = edit;
  if (!edit) return;
  edit->FreeNotification(this);
  if (edit->parentWidget() != parentWidget()) setParent(edit->parentWidget());
  setGeometry(edit->x() + edit->width(), edit->y(), width(), edit->height());
  if (!edit->isHidden()) show();
}

void TxUpDown::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Step and the destructor use this pointer, so it must be dropped when the edit goes.
  if (operation == opRemove && component == associate_) associate_ = nullptr;
}

void TxUpDown::DisableWithAssociate() {
  setEnabled(false);
  if (associate_) associate_->DisableAndClear();
}

void TxUpDown::EnableWithAssociate() {
  setEnabled(true);
  if (associate_) associate_->EnableEditing();
}

void TxUpDown::Step(bool up) {
  if (!associate_) return;
  int value = associate_->AsInteger() + (up ? Increment : -Increment);
  // With the default 0..100 and Increment 1, 99 steps to 100 and stays there; text that is no
  // number counts as 0 and steps up to 1. The inner maximum keeps the bounds in order for
  // std::clamp, which requires low <= high, when Max is below Min.
  if (Min != 0 || Max != 0) value = std::clamp<int>(value, Min, std::max<int>(Min, Max));
  associate_->SetIntegerAsUser(value);
}

void TxUpDown::Tick() {
  if (firstTick_) {
    firstTick_ = false;
    timer_->SetInterval(50);
  }
  // The direction follows the latest mouse position, not the half first pressed, so dragging from
  // the upper to the lower half while holding turns the count round.
  Step(InUpperHalf(lastMouse_.Y) && lastMouse_.Y >= 0 && lastMouse_.X >= 0 && lastMouse_.X < width());
}

void TxUpDown::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft || !isEnabled()) return;
  lastMouse_ = {x, y};
  pressedUp_ = InUpperHalf(y);
  pressedDown_ = !pressedUp_;
  firstTick_ = true;
  timer_->SetInterval(500);
  timer_->SetEnabled(true);
  Invalidate();
  // The first step is taken at the press itself; the timer only supplies the repeats.
  Step(pressedUp_);
}

void TxUpDown::MouseMove(TShiftState, int x, int y) { lastMouse_ = {x, y}; }

void TxUpDown::MouseUp(TMouseButton, TShiftState, int, int) {
  timer_->SetEnabled(false);
  pressedUp_ = pressedDown_ = false;
  Invalidate();
}

void TxUpDown::Paint() {
  TCanvas& canvas = Canvas();
  const int w = width(), h = height();
  // At a height of 21 each half is 10 high, 0 to 10 and 11 to 21, with one pixel row between them.
  // InUpperHalf uses the same formula and has to change along with it.
  const int half = (h - 1) / 2;
  const TRect upper{0, 0, w, half};
  const TRect lower{0, h - half, w, h};
  const int size = std::min(h / 2, w) / 7;
  const TColor arrow = isEnabled() ? clBlack : clGray;
  auto drawHalf = [&](const TRect& r, bool pressed, bool up) {
    canvas.Brush = TBrush{clBtnFace, bsSolid};
    canvas.FillRect(r);
    DrawBevel(canvas, r, pressed ? 0 : 1);
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    canvas.Brush = TBrush{arrow, bsSolid};
    canvas.Pen = TPen{arrow, 1, psSolid, pmCopy};
    if (up)
      canvas.Polygon({{cx - 2 * size, cy + size}, {cx + 2 * size, cy + size}, {cx, cy - size}});
    else
      canvas.Polygon({{cx - 2 * size, cy - size}, {cx + 2 * size, cy - size}, {cx, cy + size}});
  };
  drawHalf(upper, pressedUp_, true);
  drawHalf(lower, pressedDown_, false);
}
