#include "MaskEdit.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "Application.h"

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner, QWidget* parent) : QLineEdit(parent), TComponent(owner) {
  // Overwrite typing through the mask model; the line edit only shows and moves the cursor.
  setContextMenuPolicy(Qt::NoContextMenu);
  // Text written past the model (the line edit's own setter, reached through a QLineEdit
  // pointer) is laid into the mask too: the edit keeps one text, whoever writes it.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& shown) {
    const std::string text = shown.toStdString();
    if (text == shown_ || text == mask_.DisplayText()) return;
    mask_.SetText(text);
    if (!mask_.Empty()) Show(0);
    Change();
  });
}

void TCustomMaskEdit::SetEditMask(const std::string& mask) {
  const std::string before = mask_.Text();
  mask_.SetMask(mask);
  Show(0);
  if (mask_.Text() != before) Change();
}

void TCustomMaskEdit::SetText(const std::string& text) {
  if (LayText(text)) Change();
}

bool TCustomMaskEdit::LayText(const std::string& text) {
  const std::string before = mask_.Text();
  mask_.SetText(text);
  Show(0);
  return mask_.Text() != before;
}

void TCustomMaskEdit::Show(int cursor) {
  shown_ = hasFocus() || mask_.Empty() ? mask_.DisplayText() : RestingText();
  const QString shown = QString::fromStdString(shown_);
  if (QLineEdit::text() != shown) QLineEdit::setText(shown);
  setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
}

void TCustomMaskEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
  int from = cursorPosition(), to = from;
  if (hasSelectedText()) {
    from = selectionStart();
    to = from + static_cast<int>(selectedText().size());
  }
  const std::string before = mask_.Text();
  auto finish = [&](int cursor) {
    Show(cursor);
    if (mask_.Text() != before) Change();
    event->accept();
  };
  if (key == Qt::Key_Backspace) {
    if (to > from) {
      mask_.Clear(from, to);
      return finish(from);
    }
    const int at = mask_.Empty() ? from - 1 : mask_.PrevEditable(from - 1);
    if (at < 0) return finish(from);
    mask_.Clear(at, at + 1);
    return finish(at);
  }
  if (key == Qt::Key_Delete) {
    mask_.Clear(from, to > from ? to : from + 1);
    return finish(from);
  }
  if (event->matches(QKeySequence::Paste) && !mask_.Empty()) {
    // Pasted text is typed in character by character, so the mask judges it as keys; blanks
    // are passed over. A character the mask refuses refuses the whole paste: the selection
    // and the text stay as they were.
    const TEditMask kept = mask_;
    if (to > from) mask_.Clear(from, to);
    int at = from;
    for (QChar c : QGuiApplication::clipboard()->text()) {
      if (c.unicode() <= 32 || c.unicode() >= 127) continue;
      const int next = mask_.TypeAt(at, static_cast<char>(c.unicode()));
      if (next < 0) {
        mask_ = kept;
        event->accept();
        Refused(static_cast<char>(c.unicode()));
        return;
      }
      at = next;
    }
    return finish(at);
  }
  const QString typed = event->text();
  if (!command && typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() < 127) {
    // The key is judged before the selection goes: a refused key leaves text and selection.
    const TEditMask kept = mask_;
    if (to > from) mask_.Clear(from, to);
    const int next = mask_.TypeAt(from, static_cast<char>(typed[0].unicode()));
    if (next < 0) {
      mask_ = kept;
      event->accept();
      Refused(static_cast<char>(typed[0].unicode()));
      return;
    }
    return finish(mask_.Empty() ? next : std::min(mask_.NextEditable(next), mask_.Length()));
  }
  // Cursor keys, Home, End, Tab, Return and the rest.
  const bool editingKey = event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
                          event->matches(QKeySequence::Redo);
  if (editingKey && !mask_.Empty()) return event->accept();  // would break the mask
  // A plain edit's own typing reaches the model through the text-changed hook above.
  QLineEdit::keyPressEvent(event);
}

void TCustomMaskEdit::Refused(char) { QApplication::beep(); }

void TCustomMaskEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  Show(cursorPosition());
  Guarded([this] { OnEnter(this); });
}

void TCustomMaskEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Show(0);
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  // The focus went to another window (or nowhere): no exit.
  QWidget* next = QApplication::focusWidget();
  if (!next || next->window() != window()) return;
  Guarded([this] { DoExit(); });
}
