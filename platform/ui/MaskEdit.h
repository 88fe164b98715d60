#pragma once
// A one-line edit behind a three-field edit mask (EditMask.h). Keys overwrite the position at
// the cursor; Backspace and Delete blank positions; literals stay in place. With an empty
// mask it is a plain edit.
//
// DoExit runs when the focus moves to another control of the same window. Losing the focus
// to another window (a message box, a menu, another program) is no exit, so a warning shown
// from DoExit does not run it again.
#include <QLineEdit>
#include <string>

#include "Component.h"
#include "EditMask.h"
#include "NotifyEvent.h"

class TCustomMaskEdit : public QLineEdit, public TComponent {
public:
  explicit TCustomMaskEdit(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TCustomMaskEdit() override { Destroying(); }

  std::string EditMask() const { return mask_.Mask(); }
  // Keeps the current text, laid into the new mask.
  void SetEditMask(const std::string& mask);
  // The stored text, blanks included ("  :  " for a cleared "99:99;1; ").
  std::string Text() const { return mask_.Text(); }
  // Lays the text into the mask; raises OnChange when the text changed.
  void SetText(const std::string& text);

  void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
  bool Visible() const { return !isHidden(); }
  void SetVisible(bool visible) { setVisible(visible); }
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  // Whether the edit can take the focus: shown and enabled, its window included.
  bool CanFocus() const { return isVisible() && isEnabled(); }
  void SetFocus() { setFocus(Qt::OtherFocusReason); }

  TNotifyEvent OnChange;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

protected:
  // Raises OnExit; controls override it for their exit rules and call it at the end.
  virtual void DoExit() { OnExit(this); }
  // A typed character the mask has no place for (nothing changes): a beep.
  virtual void Refused(char typed);
  void Change() { OnChange(this); }
  // Lays the text into the mask without OnChange; whether the text changed.
  bool LayText(const std::string& text);
  // What the edit shows while it has no focus; the mask with its blanks by default. While it
  // has the focus it always shows the mask, so typing overwrites position by position.
  virtual std::string RestingText() const { return mask_.DisplayText(); }

  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void Show(int cursor);
  TEditMask mask_;
  std::string shown_;  // what Show last put in the line edit
};
