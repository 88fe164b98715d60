/*
 * Translates Qt events into the virtual handlers that derived controls override, and keeps the
 * modal state of forms. A mouse or key event passes through ShiftOf, ButtonOf or VirtualKeyOf, and
 * the handler then runs under Guarded with plain numbers. A paint event lends the control a canvas
 * for the length of one Paint call. In forms, ShowModal, SetModalResult and done share
 * modalResult_ and inModal_, so the first of them to store a result decides what ShowModal
 * returns.
 */
#include "Controls.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "Application.h"
#include "BorderIcons.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "QtCanvas.h"

namespace {
// Ctrl with the left button down gives 4 + 8 = 12. Qt leaves the released button out of buttons(),
// so MouseUp sees only 4 for the same click and must take the button from its own parameter.
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}
}  // namespace

int VirtualKeyOf(int key) {
  // Qt numbers these keys by their upper-case character codes, so Key_A is already 65.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  // Both ranges are consecutive: F5 gives 112 + 4 = 116.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // keyPressEvent relies on 0 meaning that the key had no code to begin with.
    default: return 0;
  }
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* owner, QWidget* parent) : QWidget(parent), TComponent(owner) {
  // Qt no longer clears the background before a paint, so Paint has to cover the whole client area
  // or old pixels stay visible.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TCanvas& TCustomControl::Canvas() {
  if (!canvas_) throw EInvalidOperation("The control's canvas exists only while it paints");
  return *canvas_;
}

void TCustomControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtCanvas canvas(painter);
  // The canvas lives on this stack frame. The pointer is cleared before the frame ends, so a later
  // Canvas call throws instead of reaching a dead object.
  canvas_ = &canvas;
  Guarded([this] { Paint(); });
  canvas_ = nullptr;
}

void TCustomControl::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded([&] { MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

// Qt sends this in place of the second press, so a double click reaches MouseDown twice, the
// second time with ssDouble added.
void TCustomControl::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded([&] {
    MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()) | ssDouble, p.x(), p.y());
  });
}

void TCustomControl::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded([&] { MouseMove(ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded([&] { MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TCustomControl::keyPressEvent(QKeyEvent* e) {
  const int original = VirtualKeyOf(e->key());
  int key = original;
  // KeyDown gets a copy it may change, and it is also called with 0 for keys without a code.
  // Changing the key to another non-zero code has no effect on what Qt does next.
  Guarded([&] { KeyDown(key, ShiftOf(e->modifiers(), Qt::NoButton)); });
  // A handler that sets the key to 0 has used it up.
  if (original != 0 && key == 0)
    e->accept();
  else
    QWidget::keyPressEvent(e);
}

void TCustomControl::resizeEvent(QResizeEvent* e) {
  // The base class goes first; width() and height() already give the new size when Resize runs.
  QWidget::resizeEvent(e);
  Guarded([this] { Resize(); });
}

// ---- TForm ----

TForm::TForm(TComponent* owner, QWidget* parent) : QDialog(parent), TComponent(owner) {}

std::string TForm::Caption() const {
  return windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  const bool wasVisible = isVisible();
  // Only the stay-on-top flag survives a change of style. The rest is rebuilt, so title-bar
  // buttons set earlier have to be set again afterwards.
  Qt::WindowFlags flags = windowFlags() & Qt::WindowStaysOnTopHint;
  switch (style) {
    case bsNone: flags |= Qt::Dialog | Qt::FramelessWindowHint; break;
    case bsToolWindow:
    case bsSizeToolWin: flags |= Qt::Tool; break;
    case bsDialog: flags |= Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsSingle:
    case bsSizeable:
      // A normal top-level window (a taskbar entry, the window manager's main-window rules)
      // with the title-bar buttons of the default border icons; SetBorderIcons changes them.
      flags |= Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      flags |= BorderIconFlags(kDefaultBorderIcons);
      break;
  }
  // Qt hides a window when its flags change, hence the show below. That show also runs OnShow
  // again.
  setWindowFlags(flags);
  if (wasVisible) show();
}

void TForm::SetStayOnTop(bool stayOnTop) {
  // Leaving early spares a visible form the hide and show that a flag change costs.
  if (stayOnTop == StayOnTop()) return;
  const bool wasVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
  if (wasVisible) show();
}

bool TForm::StayOnTop() const {
  return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TForm::CenterOnScreen() {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->geometry();
  // The screen's own origin is added because a second monitor need not start at 0. On a 1920 wide
  // screen starting at 1920, an 800 wide form gets x = 1920 + 560 = 2480.
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TForm::Show() {
  show();
  raise();
}

int TForm::ShowModal() {
  if (inModal_) throw EInvalidOperation("Cannot make a visible window modal");
  modalResult_ = mrNone;
  inModal_ = true;
  // Clears inModal_ on each way out, an exception included; otherwise the form could not be shown
  // modally again.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inModal_};
  exec();
  // The loop can also end without a result, for example when the form is hidden, and that counts
  // as Cancel.
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  return modalResult_;
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  // The result is stored already, so this goes straight to QDialog::done. Setting mrNone leaves
  // the form open, and outside a modal loop the value is only remembered.
  if (result != mrNone && inModal_) QDialog::done(result);
}

void TForm::Close() {
  close();
}

void TForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (OnShow) Guarded([this] { OnShow(); });
}

void TForm::closeEvent(QCloseEvent* event) {
  // Runs while the form is still showing, before the base class handles the close. A modal result
  // set here is kept.
  if (OnClose) Guarded([this] { OnClose(); });
  QDialog::closeEvent(event);
}

// A result set earlier is left alone. Otherwise Qt's codes are mapped: Accepted becomes mrOk, and
// Rejected, which is 0, becomes mrCancel (2), so it cannot be mistaken for mrNone.
void TForm::done(int result) {
  // Escape and the close box end a modal loop with Cancel.
  if (inModal_ && modalResult_ == mrNone) modalResult_ = result == QDialog::Accepted ? mrOk : mrCancel;
  QDialog::done(result);
}
