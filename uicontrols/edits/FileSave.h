#pragma once
// A one-line panel holding an edit for a file name and an ellipsis button that opens a save
// dialog (through the dialog service). The name's extension follows Ext (FileSaveRules.h) and
// the edit's hint shows the whole name.
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>
#include <string>

#include "Component.h"
#include "Dialogs.h"
#include "NotifyEvent.h"
#include "TypeInfo.h"

class TSpecialFolders;

class TFileSave : public QFrame, public TComponent {
public:
  explicit TFileSave(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TFileSave() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // The edit's text; the setter conforms the extension ("" becomes "*.*" with Ext "*").
  virtual void SetText(const std::string& text);
  virtual std::string Text() const { return Edit->text().toStdString(); }
  // Points removed, cut to three characters, "*" for empty; rebuilds the filter and conforms Text.
  virtual void SetExt(const std::string& ext);
  virtual std::string Ext() const { return Dialog->DefaultExt; }
  // Trailing pairs of blanks removed; empty with Ext "*" is "All Files (*.*)".
  virtual void SetDesc(const std::string& desc);
  const std::string& Desc() const { return desc_; }
  virtual void SetTitle(const std::string& title) { Dialog->Title = title; }
  virtual std::string Title() const { return Dialog->Title; }
  virtual void SetInitDir(const std::string& dir) { Dialog->InitialDir = dir; }
  virtual std::string InitDir() const { return Dialog->InitialDir; }
  // Whether the dialog asks before overwriting an existing file.
  virtual void SetConfWrite(bool confirm);
  virtual bool ConfWrite() const { return (Dialog->Options & ofOverwritePrompt) != 0; }
  virtual void SetColor(TColor color);
  virtual TColor Color() const { return color_; }
  int Width() const { return width(); }
  void SetWidth(int w) { resize(w, height()); }
  int Height() const { return height(); }
  void SetHeight(int h) { resize(width(), h); }
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  bool Visible() const { return !isHidden(); }
  void SetVisible(bool visible) { setVisible(visible); }
  void SetBounds(int left, int top, int w, int h) { setGeometry(left, top, w, h); }

  // Only when the parent can take the focus: bounds, enabled, shown, the edit focused.
  virtual void ShowAt(int left, int top, int width, int height);
  // The ellipsis button: conforms Text, runs the save dialog, takes the chosen name.
  virtual void ButtonClick();
  virtual void DoExitSaveDlg() { OnExitSaveDlg(this); }

  // Raised after the user accepted the save dialog.
  TNotifyEvent OnExitSaveDlg;
  // Raised when the focus moves from the panel to another control of the same window.
  TNotifyEvent OnExit;

  QLineEdit* const Edit;
  QToolButton* const Button;
  TSaveDialog* const Dialog;
  TSpecialFolders* const Folders;

protected:
  // Conforms Text, then raises OnExit.
  virtual void DoExit();
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PlaceParts();
  std::string desc_;
  TColor color_ = clWindow;
};
