#pragma once
// A dockable window of a fixed content size and a form that streams its docks and windows,
// for the dock tests.
#include <QObject>

#include "ApplicationState.h"

#include "DkDock.h"
#include "DkDockableWindow.h"
#include "StreamingTestForm.h"
#include "TypeInfo.h"

class TTestDockableWindow : public TDkCustomDockableWindow {
public:
  explicit TTestDockableWindow(TComponent* owner = nullptr) : TDkCustomDockableWindow(owner) {}
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TTestDockableWindow>("TTestDockableWindow", &TDkCustomDockableWindow::StaticClassInfo())
            .Factory([](TComponent* owner) { return new TTestDockableWindow(owner); })
            .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TPoint Content{60, 20};
  int Arranged = 0;

protected:
  void ContentSize(TPoint& size) override { size = Content; }
  void ArrangeForOrientation(bool canMove, TBarOrientation, bool, TDkDock*, TPoint& size) override {
    if (canMove) ++Arranged;
    size = Content;
  }
  void BoundsChanging(int width, int height) override {
    TPoint frame;
    DockedFrameSize(frame);
    Content = {width - frame.X, height - frame.Y};
  }
};

// A form that writes its docks and placed windows (children), then its floating windows
// (owned, with no parent).
class TDockTestForm : public TStreamingTestForm {
public:
  explicit TDockTestForm(TComponent* owner = nullptr) : TStreamingTestForm(owner) {}
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TDockTestForm>("TDockTestForm", &TComponent::StaticClassInfo())
                                       .Factory([](TComponent* owner) { return new TDockTestForm(owner); })
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

inline void RegisterDockTestClasses() {
  RegisterClass(TDkDock::StaticClassInfo());
  RegisterClass(TTestDockableWindow::StaticClassInfo());
  RegisterClass(TDockTestForm::StaticClassInfo());
}

// The application counts as active while it lives (floating windows hide in an inactive one).
struct TActiveApplication {
  TActiveApplication() { TApplicationState::Simulate(true); }
  ~TActiveApplication() { TApplicationState::Simulate(std::nullopt); }
  TActiveApplication(const TActiveApplication&) = delete;
  TActiveApplication& operator=(const TActiveApplication&) = delete;
};
