// Ownership, names and free notification of components.
#include <gtest/gtest.h>

#include "Component.h"
#include "UiExceptions.h"

namespace {

struct Probe : TComponent {
  using TComponent::TComponent;
  ~Probe() override {
    // Called here, while the object is still a Probe: once this destructor is done, virtual calls
    // go to the base class and the members below are gone.
    Destroying();
    if (destroyed) ++*destroyed;
  }
  void Notification(TComponent* c, TOperation op) override {
    if (op == opRemove) removed.push_back(c);
  }
  void Loaded() override { ++loaded; }
  int* destroyed = nullptr;
  // May hold addresses of freed components, so they can be compared but not followed.
  std::vector<TComponent*> removed;
  int loaded = 0;
};

TEST(ComponentTest, OwnerFreesItsComponents) {
  int destroyed = 0;
  {
    Probe owner;
    auto* a = new Probe(&owner);
    // b belongs to a and not to the owner, so the owner counts 1, while freeing it must reach
    // both: the counter ends at 2.
    auto* b = new Probe(a);
    a->destroyed = &destroyed;
    b->destroyed = &destroyed;
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(b->Owner(), a);
  }
  EXPECT_EQ(destroyed, 2);
}

TEST(ComponentTest, FreeingAComponentRemovesItFromItsOwnerAndTellsIt) {
  Probe owner;
  auto* a = new Probe(&owner);
  // Taken as a number before the delete, because the pointer's value may no longer be used
  // afterwards.
  const auto expected = reinterpret_cast<std::uintptr_t>(a);
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 0);
  ASSERT_EQ(owner.removed.size(), 1u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(owner.removed[0]), expected);
}

TEST(ComponentTest, FreeNotificationTellsAComponentOfAnotherOwner) {
  Probe listener;
  auto* target = new Probe;
  const auto expected = reinterpret_cast<std::uintptr_t>(target);
  // Neither component owns the other, so this registration is the only reason for the listener to
  // be told.
  target->FreeNotification(&listener);
  delete target;
  ASSERT_EQ(listener.removed.size(), 1u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(listener.removed[0]), expected);
  // and the other way round: a listener that goes first is forgotten
  auto* other = new Probe;
  {
    Probe shortLived;
    other->FreeNotification(&shortLived);
  }
  delete other;  // must not call the freed listener
}

TEST(ComponentTest, NamesAreUniquePerOwnerIgnoringCase) {
  TComponent owner;
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("btn_Connect");
  EXPECT_THROW(b->SetName("BTN_CONNECT"), EComponentError);
  b->SetName("btn_Run");
  EXPECT_EQ(owner.FindComponent("btn_connect"), a);
  EXPECT_EQ(owner.FindComponent("nothing"), nullptr);
  TComponent free;
  free.SetName("btn_Connect");  // no owner, no conflict
  a->Tag = 7;
  EXPECT_EQ(a->Tag, 7);
}

TEST(ComponentTest, LoadingStateCoversOwnedComponentsAndEndsWithLoaded) {
  Probe owner;
  auto* child = new Probe(&owner);
  // Only the owner is told to begin and end, and the child follows; one EndLoading must give each
  // of them one Loaded call.
  owner.BeginLoading();
  EXPECT_TRUE(owner.IsLoading());
  EXPECT_TRUE(child->IsLoading());
  owner.EndLoading();
  EXPECT_FALSE(child->IsLoading());
  EXPECT_EQ(owner.loaded, 1);
  EXPECT_EQ(child->loaded, 1);
}

}  // namespace
