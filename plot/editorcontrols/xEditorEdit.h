#pragma once
// The editor form's text edit and its up-down. The edit keeps a committed text: Enter,
// leaving the edit and losing the focus commit the typed text (OnUpdate, then the form's
// ChangeHook), Esc restores the committed text (and, with none to restore, goes on to the form,
// which closes). The up-down steps the number in its associated edit, once at a press, again
// after 500 ms and then every 50 ms while held.
#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Controls.h"

class TTimer;

class TxComponentEditorEdit : public QLineEdit, public TComponent {
public:
  explicit TxComponentEditorEdit(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxComponentEditorEdit() override { Destroying(); }

  // StrToInt / StrToFloat of the trimmed text; 0 for empty text or text that does not convert.
  int AsInteger() const;
  double AsFloat() const;
  std::string AsString() const { return text().toStdString(); }
  const std::string& CommittedText() const { return committed_; }

  // Text and committed text := the value's text; OnChange, OnUpdate and the form hear nothing.
  void SetIntegerSilently(int value);
  void SetFloatSilently(double value);
  void SetStringSilently(const std::string& value);
  // Text := the value's text, the form's ChangeHook, then Commit (the up-down and the value
  // converter write through these).
  void SetIntegerAsUser(int value);
  void SetFloatAsUser(double value);

  // When the text differs from the committed text: commit it, OnUpdate, the form's hook.
  void Commit();

  // Disabled, empty (committed text too) and grey; EnableEditing: enabled and white.
  void DisableAndClear();
  void EnableEditing();
  // Enabled state with its colour: the window colour enabled, the button face disabled.
  void SetEnabled(bool enabled);
  bool Silent() const { return silent_; }

  std::function<void(TxComponentEditorEdit* sender)> OnUpdate;
  // Each change of the text (not while set silently).
  std::function<void(TxComponentEditorEdit* sender)> OnChange;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  void SetTextSilently(const std::string& text);
  void SetTextAsUser(const std::string& text);

  std::string committed_;
  bool silent_ = false;
};

class TxUpDown : public TCustomControl {
public:
  explicit TxUpDown(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxUpDown() override;

  TxComponentEditorEdit* Associate() const { return associate_; }
  // Places the up-down at the associate's right edge with its top and height.
  void SetAssociate(TxComponentEditorEdit* edit);
  std::int16_t Min = 0;
  std::int16_t Max = 100;
  int Increment = 1;

  // Itself and its associate (which is cleared when disabled).
  void DisableWithAssociate();
  void EnableWithAssociate();

  // One step up or down: the associate's number +/- Increment, clamped to Min..Max unless
  // both are 0, written as a user change. Nothing without an associate.
  void Step(bool up);
  bool Pressed() const { return pressedUp_ || pressedDown_; }

  void Notification(TComponent* component, TOperation operation) override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  bool InUpperHalf(int y) const { return y < (height() - 1) / 2; }
  void Tick();

  TxComponentEditorEdit* associate_ = nullptr;
  std::unique_ptr<TTimer> timer_;
  bool firstTick_ = false;
  bool pressedUp_ = false;
  bool pressedDown_ = false;
  TPoint lastMouse_{0, 0};
};
