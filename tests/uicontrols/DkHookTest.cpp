// The hook registry: reference counts over a fake installer, and the real event sources.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <vector>

#include "Controls.h"
#include "DkHook.h"
#include "UiTestEnvironment.h"

namespace {

// Stands in for the real event sources and records which hook types the registry asks for, in
// order.
struct FakeInstaller : THookInstaller {
  std::vector<std::string> log;
  void Install(int type) override { log.push_back("install " + std::to_string(type)); }
  void Uninstall(int type) override { log.push_back("remove " + std::to_string(type)); }
  // Returns the log and empties it, so each check sees only the calls made since the previous one.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

// The callbacks are plain functions and cannot capture anything, so they write to a global that a
// test has to clear before use.
std::vector<std::string> gCalls;
void ProcA(THookEvent e, QWidget*, std::intptr_t w, std::intptr_t) {
  gCalls.push_back("A" + std::to_string(e) + ":" + std::to_string(w));
}
void ProcB(THookEvent e, QWidget*, std::intptr_t, std::intptr_t) {
  gCalls.push_back("B" + std::to_string(e));
}
// Logs before it throws, so the log proves that the callback was reached.
void Thrower(THookEvent, QWidget*, std::intptr_t, std::intptr_t) {
  gCalls.push_back("throw");
  throw std::runtime_error("callback failed");
}

// Three events but two hook types: the first two belong to type 0 and heDestroyWindow to type 1.
// One registration therefore installs two hooks.
constexpr THookEvents kDockableEvents =
    HookEventBit(heActivateApp) | HookEventBit(heWindowPosChanged) | HookEventBit(heDestroyWindow);

}  // namespace

TEST(HookRegistry, SameCallbackTwiceKeepsOneEntryAndTheHooksUntilBothGo) {
  FakeInstaller installer;
  // The registry calls the installer from its destructor, so the installer has to be declared
  // first and outlive it.
  THookRegistry registry(installer);
  registry.Register(ProcA, kDockableEvents, false);
  EXPECT_EQ(installer.Take(), (std::vector<std::string>{"install 0", "install 1"}));
  registry.Register(ProcA, kDockableEvents, false);
  EXPECT_TRUE(installer.Take().empty());
  EXPECT_EQ(registry.EntryCount(), 1);
  EXPECT_EQ(registry.RefCount(ProcA), 2);
  // A registration counts once per hook type, not once per event: two registrations give 2,
  // although the mask holds two events of type 0.
  EXPECT_EQ(registry.UseCount(0), 2);
  registry.Unregister(ProcA);
  EXPECT_TRUE(installer.Take().empty());
  EXPECT_TRUE(registry.Installed(0));
  registry.Unregister(ProcA);
  EXPECT_EQ(installer.Take(), (std::vector<std::string>{"remove 0", "remove 1"}));
  EXPECT_EQ(registry.EntryCount(), 0);
  registry.Unregister(ProcA);  // unknown now: nothing
  EXPECT_EQ(registry.UseCount(0), 0);
}

TEST(HookRegistry, OnlyCountInstallsNothingAndCountsNeverGoBelowZero) {
  FakeInstaller installer;
  THookRegistry registry(installer);
  registry.Register(ProcB, HookEventBit(heGetMessage), true);
  EXPECT_TRUE(installer.Take().empty());
  EXPECT_EQ(registry.RefCount(ProcB), 1);
  EXPECT_EQ(registry.UseCount(2), 0);
  // The count-only entry never raised the use count, so removing it must not lower it below zero.
  registry.Unregister(ProcB);
  EXPECT_EQ(registry.UseCount(2), 0);
  EXPECT_TRUE(installer.Take().empty());
  // a designed component and a running one: the running one's hook stays counted once
  registry.Register(ProcB, HookEventBit(heGetMessage), false);
  // Only ProcB's registration counts as a use; ProcA's adds an entry but leaves the count at 1.
  registry.Register(ProcA, HookEventBit(heGetMessage), true);
  EXPECT_EQ(registry.UseCount(2), 1);
  EXPECT_EQ(installer.Take(), (std::vector<std::string>{"install 2"}));
}

TEST(HookRegistry, DispatchInOrderSkippingThrowersAndUnwantedEvents) {
  FakeInstaller installer;
  THookRegistry registry(installer);
  gCalls.clear();
  registry.Register(ProcA, kDockableEvents, false);
  registry.Register(Thrower, kDockableEvents, false);
  registry.Register(ProcB, HookEventBit(heDestroyWindow), false);
  // ProcB did not ask for this event and is passed over. For heDestroyWindow it is called although
  // Thrower, registered before it, has just thrown.
  registry.Dispatch(heWindowPosChanged, nullptr, 5, 0);
  registry.Dispatch(heDestroyWindow, nullptr, 0, 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A1:5", "throw", "A2:0", "throw", "B2"}));
  EXPECT_EQ(HookTypeOf(heActivateApp), 0);
  EXPECT_EQ(HookTypeOf(heWindowPosChanged), 0);
  EXPECT_EQ(HookTypeOf(heDestroyWindow), 1);
  EXPECT_EQ(HookTypeOf(heGetMessage), 2);
}

TEST(HookRegistry, DestructionRemovesInstalledSources) {
  FakeInstaller installer;
  {
    THookRegistry registry(installer);
    registry.Register(ProcA, HookEventBit(heDestroyWindow), false);
    // Drops the install record, so that only what the destructor does is left to compare.
    installer.Take();
  }
  EXPECT_EQ(installer.Take(), (std::vector<std::string>{"remove 1"}));
}

namespace {
std::vector<std::string> gSeen;
// An event may come without a window, which is written as a dash.
void Watch(THookEvent e, QWidget* window, std::intptr_t, std::intptr_t) {
  gSeen.push_back(std::to_string(e) + ":" + (window ? window->objectName().toStdString() : std::string("-")));
}
}  // namespace

TEST(HookRegistry, QtSourcesReachRegisteredCallbacks) {
  gSeen.clear();
  RegisterHookProc(Watch, kDockableEvents);
  auto* form = new TForm;
  form->setObjectName("form");
  form->Show();
  form->Hide();
  // Deleted while Watch is still registered, since the destroy event is one of those awaited.
  delete form;
  UnregisterHookProc(Watch);
  // Searches for one entry instead of comparing the whole list, which leaves the number of
  // position events open.
  EXPECT_NE(std::find(gSeen.begin(), gSeen.end(), "1:form"), gSeen.end());
  // Has to stop the test here, because back() on an empty vector is undefined.
  ASSERT_FALSE(gSeen.empty());
  // The name shows that the destroy event arrives while the form's object name can still be read.
  EXPECT_EQ(gSeen.back(), "2:form");
  // with nothing registered the sources are gone
  gSeen.clear();
  delete new TCustomControl;
  EXPECT_TRUE(gSeen.empty());
  EXPECT_FALSE(HookRegistry().Installed(0));
  EXPECT_FALSE(HookRegistry().Installed(1));
}
