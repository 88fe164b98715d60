#pragma once
// The editor form's buttons and pickers (colour, font, open, save), its page control, group
// box and paint box. A picker shows its dialog through the plot's dialog wrappers; a value
// the user confirms there is stored, the owning editor form is told, and OnChange fires.
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <string>

#include "Controls.h"
#include "Graphics.h"
#include "StringList.h"

class TxComponentEditorButton : public QPushButton, public TComponent {
public:
  explicit TxComponentEditorButton(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxComponentEditorButton() override { Destroying(); }
  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
  std::function<void(TxComponentEditorButton* sender)> OnClick;

protected:
  // The button's own reaction to a click (the pickers open their dialogs); then OnClick.
  virtual void Click();
  bool focusNextPrevChild(bool next) override;
};

class TxComponentEditorColorPicker : public TCustomControl {
public:
  explicit TxComponentEditorColorPicker(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxComponentEditorColorPicker() override { Destroying(); }

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  void SetColorSilently(TColor color);
  void DisableEditing();
  void EnableEditing();
  // Opens the colour dialog; on OK stores the colour, tells the form, repaints, OnChange.
  void ChooseColor();
  QPushButton& Button() { return *button_; }

  std::function<void(TxComponentEditorColorPicker* sender)> OnChange;

protected:
  void Paint() override;
  void Resize() override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  TColor color_ = clRed;
  QPushButton* button_;
};

class TxComponentEditorFontPicker : public TxComponentEditorButton {
public:
  explicit TxComponentEditorFontPicker(TComponent* owner = nullptr, QWidget* parent = nullptr);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }
  void DisableEditing() { setEnabled(false); }
  void EnableEditing() { setEnabled(true); }
  std::function<void(TxComponentEditorFontPicker* sender)> OnChange;

protected:
  // The font dialog with a copy of Font; on OK takes it, tells the form, OnChange.
  void Click() override;

private:
  TFont font_;
};

class TxComponentEditorOpenPicker : public TxComponentEditorButton {
public:
  explicit TxComponentEditorOpenPicker(TComponent* owner = nullptr, QWidget* parent = nullptr);
  std::string FileName;
  std::string Filter;
  std::string DefaultExt;
  bool FileMustExist = false;
  bool AllowMultiSelect = false;
  const TStringList& Files() const { return files_; }
  void DisableEditing() { setEnabled(false); }
  void EnableEditing() { setEnabled(true); }
  std::function<void(TxComponentEditorOpenPicker* sender)> OnChange;

protected:
  void Click() override;

private:
  TStringList files_;
};

class TxComponentEditorSavePicker : public TxComponentEditorButton {
public:
  explicit TxComponentEditorSavePicker(TComponent* owner = nullptr, QWidget* parent = nullptr);
  std::string FileName;
  std::string Filter;
  std::string DefaultExt;
  // Passed to the save dialog: a typed extension the filter knows wins over the chosen filter.
  bool KeepKnownExtension = false;
  // The save dialog with FileName ("Untitled" added to a folder name), Filter and DefaultExt;
  // on OK FileName := the choice with the filter's extension rule, the form is told,
  // OnChange, True.
  bool Execute();
  std::function<void(TxComponentEditorSavePicker* sender)> OnChange;

protected:
  void Click() override { Execute(); }
};

class TxComponentEditorPageControl : public QTabWidget, public TComponent {
public:
  explicit TxComponentEditorPageControl(TComponent* owner = nullptr, QWidget* parent = nullptr)
      : QTabWidget(parent), TComponent(owner) {}
  ~TxComponentEditorPageControl() override { Destroying(); }
  int TabIndex() const { return currentIndex(); }
  void SetTabIndex(int index) { setCurrentIndex(index); }

protected:
  bool focusNextPrevChild(bool next) override;
};

class TxComponentEditorGroupBox : public QGroupBox, public TComponent {
public:
  explicit TxComponentEditorGroupBox(TComponent* owner = nullptr, QWidget* parent = nullptr)
      : QGroupBox(parent), TComponent(owner) {}
  ~TxComponentEditorGroupBox() override { Destroying(); }
};

class TxPaintBox : public TCustomControl {
public:
  explicit TxPaintBox(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxPaintBox() override { Destroying(); }
  // Called with the box's canvas on every paint.
  std::function<void(TxPaintBox* sender, TCanvas& canvas)> OnPaint;

protected:
  // A fill of the button face, while designing a dashed outline, then OnPaint.
  void Paint() override;
};

// "Untitled" appended to a name that ends in a folder separator.
std::string PickerFileName(const std::string& fileName);
