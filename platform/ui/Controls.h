#pragma once
// Base classes for custom-drawn controls and forms. Event handlers run inside the guard, so an
// exception reaches the application's handler and never Qt.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>

#include "Canvas.h"
#include "Component.h"
#include "Geometry.h"

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag : unsigned {
  ssShift = 1u, ssAlt = 2u, ssCtrl = 4u, ssLeft = 8u, ssRight = 16u, ssMiddle = 32u, ssDouble = 64u
};
using TShiftState = unsigned;

// Virtual key codes of the keys handlers compare with; letters and digits are their
// upper-case character codes.
constexpr int VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
              VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
              VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
              VK_F1 = 112;

// The virtual key code of a Qt key (0 for keys without one).
int VirtualKeyOf(int qtKey);

// A control that paints itself on a canvas.
class TCustomControl : public QWidget, public TComponent {
public:
  explicit TCustomControl(TComponent* owner = nullptr, QWidget* parent = nullptr);
  // Announces the teardown and tells the listeners while the control is whole.
  ~TCustomControl() override { Destroying(); }

  // Valid only while Paint runs.
  TCanvas& Canvas();
  // Asks for a repaint later; Repaint paints at once.
  void Invalidate() { update(); }
  void Repaint() { repaint(); }

  void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
  TRect ClientRect() const { return {0, 0, width(), height()}; }
  bool Visible() const { return !isHidden(); }
  void SetVisible(bool visible) { setVisible(visible); }
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }

protected:
  virtual void Paint() {}
  virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
  virtual void MouseMove(TShiftState, int, int) {}
  virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
  virtual void KeyDown(int& /*key*/, TShiftState) {}
  virtual void Resize() {}

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  TCanvas* canvas_ = nullptr;
};

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// A top-level window that can be shown modelessly or modally.
class TForm : public QDialog, public TComponent {
public:
  explicit TForm(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TForm() override { Destroying(); }

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetBorderStyle(TFormBorderStyle style);
  // Keeps the window above the program's other windows; a visible form stays visible.
  void SetStayOnTop(bool stayOnTop);
  bool StayOnTop() const;
  void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
  void SetClientSize(int width, int height) { resize(width, height); }
  void CenterOnScreen();

  void Show();
  void Hide() { hide(); }
  bool Visible() const { return isVisible(); }
  // Shows the form modally; returns its ModalResult once a handler sets one (Escape and the
  // close box give mrCancel).
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);
  void Close();

  std::function<void()> OnShow;
  std::function<void()> OnClose;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

private:
  int modalResult_ = 0;
  bool inModal_ = false;
};
