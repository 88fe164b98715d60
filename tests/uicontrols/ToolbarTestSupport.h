#pragma once
// A form with a placed toolbar measured with fixed metrics (6-pixel characters), a control
// class that streams, and a recorder standing in for the menu loop.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "DkToolbar.h"
#include "DkToolbarView.h"
#include "EdgeAlign.h"
#include "StreamingTestForm.h"
#include "TextMeasurer.h"
#include "TypeInfo.h"

namespace tbtest {

// Mouse input through the application, as the window system would deliver it.
inline void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
inline void Click(QWidget* w, QPoint pos) {
  Mouse(w, QEvent::MouseMove, pos);
  Mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
  Mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton);
}

// One key press as the window system delivers it (Qt sends the shortcut override first).
inline void KeyDown(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
  // Sent by the program, a press goes through the shortcut override first, as a typed one does.
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
}
inline void KeyUp(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}
// A key with its modifier keys pressed before and released after it.
inline void KeyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  Qt::KeyboardModifiers held = Qt::NoModifier;
  if (mods & Qt::ControlModifier) KeyDown(w, Qt::Key_Control, held |= Qt::ControlModifier);
  if (mods & Qt::AltModifier) KeyDown(w, Qt::Key_Alt, held |= Qt::AltModifier);
  KeyDown(w, key, mods, text);
  KeyUp(w, key, mods, text);
  if (mods & Qt::AltModifier) KeyUp(w, Qt::Key_Alt, held &= ~Qt::AltModifier);
  if (mods & Qt::ControlModifier) KeyUp(w, Qt::Key_Control, held &= ~Qt::ControlModifier);
}

class TTestControl : public TCustomControl {
public:
  explicit TTestControl(TComponent* owner = nullptr, QWidget* parent = nullptr) : TCustomControl(owner, parent) {
    resize(50, 20);
    setFocusPolicy(Qt::StrongFocus);
  }
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TTestControl>("TTestControl", &TComponent::StaticClassInfo())
                                       .Factory([](TComponent* owner) { return new TTestControl(owner); })
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

class TToolbarTestForm : public TStreamingTestForm {
public:
  explicit TToolbarTestForm(TComponent* owner = nullptr) : TStreamingTestForm(owner) {}
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TToolbarTestForm>("TToolbarTestForm", &TComponent::StaticClassInfo())
            .Factory([](TComponent* owner) { return new TToolbarTestForm(owner); })
            .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

inline void RegisterToolbarTestClasses() {
  RegisterClass(TDkToolbar::StaticClassInfo());
  RegisterClass(TTestControl::StaticClassInfo());
  RegisterClass(TToolbarTestForm::StaticClassInfo());
}

// Records the toolbar loops that would have run.
struct LoopRecorder {
  struct Call {
    TDkView* View;
    unsigned Options;
    TDkCustomItem* Selected;
  };
  LoopRecorder() {
    previous = SetDkToolbarLoopEntry([this](TDkView* view, unsigned options) {
      calls.push_back({view, options, view->Selected() ? view->Selected()->Item() : nullptr});
    });
  }
  ~LoopRecorder() { SetDkToolbarLoopEntry(previous); }
  std::vector<Call> calls;
  TDkToolbarLoopEntry previous;
};

struct ToolbarForm {
  ToolbarForm() {
    RegisterToolbarTestClasses();
    form = std::make_unique<TToolbarTestForm>();
    form->SetName("ToolbarForm");
    form->resize(400, 200);
    toolbar = new TDkToolbar(form.get());
    toolbar->SetName("Bar");
    toolbar->View()->SetTextMeasurer(&measurer);
    toolbar->SetParent(form.get());
  }
  TDkItem* Add(const std::string& caption) {
    auto* item = new TDkItem(form.get());
    item->SetCaption(caption);
    toolbar->Items()->Add(item);
    return item;
  }
  TSize ViewerSize(TDkCustomItem* item) {
    const TRect& b = toolbar->View()->Find(item)->Bounds;
    return {b.Width(), b.Height()};
  }
  TFixedTextMeasurer measurer{6, 13, 10};
  std::unique_ptr<TToolbarTestForm> form;
  TDkToolbar* toolbar;
};

}  // namespace tbtest
