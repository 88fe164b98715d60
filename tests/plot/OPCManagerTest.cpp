// The OPC group manager on a table of fake library functions: groups registered with their
// handles, the sink's reports becoming events with the group's name, names found without
// regard to case, the update rate of an unregistered group, the "Groups" stream in order, the
// fixed size, and nothing registered without a library or while designing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exceptions.h"
#include "OPCManager.h"
#include "OpcLibrary.h"
#include "Reader.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

// The fakes are plain functions without state of their own, so the log and the next handle live
// here and SetUp resets them for every test.
std::vector<std::string> managerCalls;
std::int32_t managerNextHandle = 100;

std::string ManagerNarrow(const char16_t* s) { return std::string(s, s + std::char_traits<char16_t>::length(s)); }
void FakeGroupAdd(std::int32_t* handle, const char16_t* name, const char16_t*, const char16_t*, void* sink,
                  std::int32_t rate) {
  // Computer and server are left out of the log. The ending " sink" appears only for a non-null
  // pointer, which shows that the manager passed itself on for reports.
  managerCalls.push_back("add " + ManagerNarrow(name) + " " + std::to_string(rate) + (sink ? " sink" : ""));
  *handle = managerNextHandle++;
}
void FakeGroupDelete(std::int32_t handle) { managerCalls.push_back("delete " + std::to_string(handle)); }
void FakeRate(std::int32_t handle, std::int32_t rate) {
  managerCalls.push_back("rate " + std::to_string(handle) + " " + std::to_string(rate));
}
// Not logged, so creating a manager leaves no trace in managerCalls; only its destruction does.
std::int32_t FakeCreated() { return 1; }
void FakeDestroyed() { managerCalls.push_back("destroyed"); }

// Hands the manager a table with just the group functions filled in. TearDown withdraws the
// pointer before the table goes away with the fixture.
class OPCManager : public testing::Test {
protected:
  TxOpcEntryPoints table;
  void SetUp() override {
    managerCalls.clear();
    managerNextHandle = 100;
    table.GroupAdd = &FakeGroupAdd;
    table.GroupDelete = &FakeGroupDelete;
    table.GroupSetUpdateRate = &FakeRate;
    table.ManagerCreated = &FakeCreated;
    table.ManagerDestroyed = &FakeDestroyed;
    OpcUseEntryPoints(&table);
  }
  void TearDown() override { OpcUseEntryPoints(nullptr); }
};

TEST_F(OPCManager, GroupsHandlesAndReportsAsEvents) {
  {
    // The inner block ends the manager's life before the log is compared, because the last two
    // entries come from its destruction.
    TxOPCManager manager;
    EXPECT_TRUE(manager.Registered());
    EXPECT_FALSE(manager.Visible());
    // The position is free but the size is not: 100 by 80 still gives 28 by 28.
    manager.SetBounds(5, 6, 100, 80);
    EXPECT_EQ(manager.width(), 28);
    EXPECT_EQ(manager.height(), 28);
    EXPECT_EQ(manager.AddGroup("Silo Line", "Local", 500, "Srv.1"), 0);
    EXPECT_EQ(manager.AddGroup("Mixer", "Local", 250, "Srv.1"), 1);
    // Handles start at 100, so the second group gets 101; the index and the handle are separate
    // numbers.
    EXPECT_EQ(manager.Group(1)->Handle(), 101);
    EXPECT_EQ(manager.GroupIndexByName("SILO LINE"), 0);
    EXPECT_EQ(manager.GroupIndexByName("Hopper"), -1);
    EXPECT_EQ(manager.GroupByHandle(101), manager.Group(1));

    std::vector<std::string> events;
    manager.OnBeforeGroupUpdate = [&](TxOPCManager*, const std::string& g) { events.push_back("before " + g); };
    manager.OnAfterGroupUpdate = [&](TxOPCManager*, const std::string& g) { events.push_back("after " + g); };
    IOPCGroupUpdateSink& sink = manager;
    sink.BeforeGroupUpdate(101);
    sink.AfterGroupUpdate(101);
    // An unknown handle still raises the event, with an empty group name, so handlers have to
    // expect one.
    sink.AfterGroupUpdate(999);
    EXPECT_EQ(events, (std::vector<std::string>{"before Mixer", "after Mixer", "after "}));

    manager.Group(0)->SetUpdateRate(1000);
    manager.Group(0)->SetUpdateRate(1000);  // unchanged: no call
    // The remaining group moves to index 0 but keeps its handle 101, which is why destruction
    // later logs "delete 101".
    manager.DeleteGroup(0);
    EXPECT_EQ(manager.GroupCount(), 1);
  }
  EXPECT_EQ(managerCalls, (std::vector<std::string>{"add Silo Line 500 sink", "add Mixer 250 sink", "rate 100 1000",
                                             "delete 100", "delete 101", "destroyed"}));
}

TEST_F(OPCManager, WithoutLibraryOrWhileDesigningNothingIsRegistered) {
  OpcUseEntryPoints(nullptr);
  {
    TxOPCManager manager;
    EXPECT_FALSE(manager.Registered());
    manager.AddGroup("A", "Local", 500, "S");
    EXPECT_EQ(manager.Group(0)->Handle(), 0);
    manager.Group(0)->SetUpdateRate(100);  // stored without a library call
    EXPECT_EQ(manager.Group(0)->UpdateRate(), 100);
    manager.DeleteGroup(0);
  }
  // The library is back for the second half, so the empty log at the end shows that designing
  // alone is enough to prevent a registration.
  OpcUseEntryPoints(&table);
  TxOPCManager designed;
  // Set before the group is added, since AddGroup is what would register it.
  designed.SetDesigning(true);
  designed.AddGroup("B", "Local", 500, "S");
  EXPECT_EQ(designed.Group(0)->Handle(), 0);
  EXPECT_TRUE(managerCalls.empty());
}

TEST_F(OPCManager, GroupsStreamInOrderAndOnlyWhenThereAreAny) {
  const auto streamOf = [](TxOPCManager& m) {
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteRootComponent(m);
    return stream.Bytes();
  };
  TxOPCManager empty;
  EXPECT_EQ(streamOf(empty).find("Groups"), std::string::npos);

  TxOPCManager source;
  // The names are added against alphabetical order, so a list sorted on the way would be noticed
  // after reading.
  source.AddGroup("Second", "PC2", 750, "Srv.2");
  source.AddGroup("First", "Local", 250, "Srv.1");
  const std::string bytes = streamOf(source);
  EXPECT_NE(bytes.find("Groups"), std::string::npos);

  managerCalls.clear();
  TxOPCManager target;
  // Reading replaces the groups already present, so this one must be gone and the count is 2
  // instead of 3.
  target.AddGroup("Old", "Local", 1, "X");
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  TReader reader(stream);
  reader.ReadRootComponent(target);
  ASSERT_EQ(target.GroupCount(), 2);
  EXPECT_EQ(target.Group(0)->Name(), "Second");
  EXPECT_EQ(target.Group(0)->ComputerName(), "PC2");
  EXPECT_EQ(target.Group(0)->OPCServerName(), "Srv.2");
  EXPECT_EQ(target.Group(0)->UpdateRate(), 750);
  EXPECT_EQ(target.Group(1)->Name(), "First");
  // Groups read from a stream take the same way to a handle as added ones, since the library is
  // present and the target is not being designed.
  EXPECT_NE(target.Group(1)->Handle(), 0);  // registered as read
}

}  // namespace
