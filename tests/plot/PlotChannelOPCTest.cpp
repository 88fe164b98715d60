// The channels' OPC binding on a table of fake library functions: a channel read from a
// stream connects its two items in a group of its own, a group update adds the items' values
// as a point, the strip chart's X sources turn an item's value into a point, nothing connects
// without auto-connect, while designing or without a library, the items go before the group
// when a channel goes, and the OPC properties survive a stream round trip.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "ComponentStreamBytes.h"
#include "OpcLibrary.h"
#include "PlotComponent.h"
#include "PlotStripChannelTestSupport.h"
#include "PropertyText.h"
#include "StringList.h"
#include "UiTestEnvironment.h"

namespace {

// The library table holds plain function pointers, which can't carry a test object, so the fakes
// keep their state in these globals. SetUp resets them before each test.
std::vector<std::string> calls;
// Items and groups draw from the same counter, so a handle never stands for both within a test.
std::int32_t nextHandle = 10;
std::set<std::int32_t> activeHandles;
std::map<std::int32_t, IOPCItemDataSink*> itemSinks;
std::map<std::int32_t, IOPCGroupUpdateSink*> groupSinks;
std::map<std::string, std::int32_t> handleOfItem;
std::map<std::int32_t, TxOpcVariant> values;
std::map<std::int32_t, std::uint16_t> qualities;
std::u16string lastError;
// Copied to lastError by each FakeGroupAdd, so it stays in force until SetUp clears it.
std::u16string groupAddError;  // the error of the next group registrations
// Off by default, so that destroyed managers don't add entries to call lists that are compared
// exactly.
bool recordManagers = false;
constexpr double kServerTime = 46000.25;

// Copies unit by unit, which is right for the plain ASCII names used here. The text must end with
// a zero.
std::string Narrow(const char16_t* s) { return std::string(s, s + std::char_traits<char16_t>::length(s)); }

// Records the registration as one line, item first and rate last, which the tests compare as text.
// The sink arrives as void* and is cast back to the item interface, so it must have been passed as
// exactly that type. An item name registered twice points to the later handle, so Deliver reaches
// the latest channel that connected it.
void FakeSignalAdd(std::int32_t* handle, const char16_t* computer, const char16_t* server, const char16_t* item,
                   const char16_t* group, std::int32_t rate, std::uint8_t, std::uint16_t, void* sink) {
  calls.push_back("signal " + Narrow(item) + "|" + Narrow(group) + "|" + Narrow(computer) + "|" + Narrow(server) +
                  "|" + std::to_string(rate));
  *handle = nextHandle++;
  activeHandles.insert(*handle);
  itemSinks[*handle] = static_cast<IOPCItemDataSink*>(sink);
  handleOfItem[Narrow(item)] = *handle;
}
// Taking the handle out of the active set makes FakeGetActive answer 0 for it from now on.
void FakeSignalRemove(std::int32_t handle) {
  calls.push_back("remove " + std::to_string(handle));
  activeHandles.erase(handle);
}
void FakeGetActive(std::int32_t handle, std::uint8_t* active) { *active = activeHandles.count(handle) ? 1 : 0; }
void FakeGetData(std::int32_t handle, TxOpcVariant* v) { *v = values[handle]; }
void FakeTimeStamp(std::int32_t, double* t) { *t = kServerTime; }
// A handle without a recorded quality counts as good, 0xC0.
void FakeQuality(std::int32_t handle, std::uint16_t* q) { *q = qualities.count(handle) ? qualities[handle] : 0xC0; }
// Gives out a handle even when an error is set, so the caller learns of the failure through the
// last-error text and not through the handle.
void FakeGroupAdd(std::int32_t* handle, const char16_t* name, const char16_t* computer, const char16_t* server,
                  void* sink, std::int32_t rate) {
  calls.push_back("group " + Narrow(name) + "|" + Narrow(computer) + "|" + Narrow(server) + "|" +
                  std::to_string(rate));
  lastError = groupAddError;
  *handle = nextHandle++;
  groupSinks[*handle] = static_cast<IOPCGroupUpdateSink*>(sink);
}
void FakeGroupDelete(std::int32_t handle) { calls.push_back("delete group " + std::to_string(handle)); }
std::int32_t FakeCreated() { return 1; }
void FakeDestroyed() {
  if (recordManagers) calls.push_back("manager gone");
}
// Reading the error also clears it, so one failure is reported once and does not stick to the next
// call.
void FakeLastError(char16_t* text, std::int32_t) {
  std::copy(lastError.begin(), lastError.end(), text);
  text[lastError.size()] = 0;
  lastError.clear();
}

TxOpcVariant Real(double v) {
  TxOpcVariant r;
  r.Type = 5;
  r.Real = v;
  return r;
}

// The library delivers a new value of the named item.
void Deliver(const std::string& item, double value, std::uint16_t quality = 0xC0) {
  // Throws for an item that was never registered, so a missing connection fails the test here.
  const std::int32_t handle = handleOfItem.at(item);
  // Value and quality are stored before the sink is called, because DataChanged carries no data
  // and the receiver has to ask for both by handle.
  values[handle] = Real(value);
  qualities[handle] = quality;
  itemSinks.at(handle)->DataChanged();
}

// The library reports the end of an update of the group `name` of `manager`.
void GroupUpdated(const TxOPCManager& manager, const std::string& name) {
  const int index = manager.GroupIndexByName(name);
  // Leaves just this helper when it fails; the calling test goes on with its next line.
  ASSERT_GE(index, 0) << name;
  groupSinks.at(manager.Group(index)->Handle())->AfterGroupUpdate(manager.Group(index)->Handle());
}

// The extra %c catches trailing text: a clean pointer gives exactly one conversion, a pointer
// followed by anything gives two, and a word such as "Silo" gives none.
bool IsPointerText(const std::string& text) {
  void* p = nullptr;
  char rest = 0;
  return std::sscanf(text.c_str(), "%p%c", &p, &rest) == 1 && p != nullptr;
}

// A template because it serves both the XY and the strip channel class. Computer, server and rate
// end up on item 0; item 1 takes just its name from here and connects with "Local", no server and
// 500.
template <class Channel>
void Name(Channel& c, const std::string& server, const std::string& item, const std::string& item2) {
  c.SetOPCComputerName("PC2");
  c.SetOPCServerName(server);
  c.SetOPCItemName(item);
  c.SetOPCItem2Name(item2);
  c.SetOPCUpdateRate(250);
}

// The four numbers differ from one another, so a mix-up between the two items or between scalar
// and offset shows. Auto-connect is switched off because on is the default, which a round trip
// could not tell from a lost value.
template <class Channel>
void Scale(Channel& c) {
  c.SetOPCScalar(2.5);
  c.SetOPCOffset(-1);
  c.SetOPCScalar2(0.5);
  c.SetOPCOffset2(3);
  c.SetOPCAutoConnect(false);
}

class ChannelOPC : public testing::Test {
protected:
  TxOpcEntryPoints table;
  TApplication application;
  std::vector<std::string> errors;

  // Fills the table but does not put it in use. A test calls UseLibrary when it wants connections,
  // so it can first build its source plots without any.
  void SetUp() override {
    calls.clear();
    nextHandle = 10;
    activeHandles.clear();
    itemSinks.clear();
    groupSinks.clear();
    handleOfItem.clear();
    values.clear();
    qualities.clear();
    lastError.clear();
    groupAddError.clear();
    recordManagers = false;
    table.SignalAdd = &FakeSignalAdd;
    table.SignalRemove = &FakeSignalRemove;
    table.SignalGetActive = &FakeGetActive;
    table.SignalGetData = &FakeGetData;
    table.SignalGetTimeStamp = &FakeTimeStamp;
    table.SignalGetQuality = &FakeQuality;
    table.GroupAdd = &FakeGroupAdd;
    table.GroupDelete = &FakeGroupDelete;
    table.ManagerCreated = &FakeCreated;
    table.ManagerDestroyed = &FakeDestroyed;
    table.GetLastCallErrorString = &FakeLastError;
    // Collects what the channels hand to the application instead of throwing, so tests can check
    // both that an error was reported and that none was.
    application.OnException = [this](const std::exception& e) { errors.push_back(e.what()); };
  }
  // The table is a member of the fixture, so it has to be withdrawn before the fixture is
  // destroyed.
  void TearDown() override { OpcUseEntryPoints(nullptr); }
  void UseLibrary() { OpcUseEntryPoints(&table); }
};

// ---- XY channel ----

TEST_F(ChannelOPC, XYChannelReadFromAStreamConnectsItsItemsInAGroupOfItsOwnAndPlotsGroupUpdates) {
  TxXYPlot source;  // made without a library: nothing connects
  source.AddChannel();
  Name(*source.Channel(0), "Srv.1", "Line.X", "Line.Y");
  Name(*source.Channel(1), "Srv.1", "Mixer.X", "Mixer.Y");
  // Item 1 supplies Y, so a delivered 4 becomes 4 * 2 + 1 = 9 and a delivered 5 becomes 11.
  source.Channel(0)->SetOPCScalar2(2);
  source.Channel(0)->SetOPCOffset2(1);
  const std::string bytes = streamtest::Write(source);

  UseLibrary();
  {
    TxXYPlot target;
    // Drops whatever building the plot recorded, so the list starts with the calls made by reading
    // the stream.
    calls.clear();
    streamtest::Read(bytes, target);
    TxXYPlotChannel& c = *target.Channel(0);
    ASSERT_EQ(c.OPCManager().GroupCount(), 1);
    const std::string group = c.OPCManager().Group(0)->Name();
    EXPECT_TRUE(IsPointerText(group)) << group;
    // Both channels name the same server, yet each must get a group of its own, or an update of
    // one would add points to the other.
    EXPECT_NE(target.Channel(1)->OPCManager().Group(0)->Name(), group);
    // The group on item 0's computer, server and rate; item 1 joins it with its own defaults.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"group " + group + "|PC2|Srv.1|250", "signal Line.X|" + group + "|PC2|Srv.1|250",
                                        "signal Line.Y|" + group + "|Local||500"}));
    ASSERT_EQ(c.OPCItems().Count(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(c.OPCItems().Item(i).PropertyName(), "Data");
      EXPECT_TRUE(c.OPCItems().Item(i).Active());
    }

    // Each update of the group adds one point; item 1 scaled by its own scalar and offset.
    Deliver("Line.X", 3);
    Deliver("Line.Y", 4);
    // Values alone add nothing. The point waits for the end of the group update, so X and Y belong
    // together.
    EXPECT_EQ(c.Count(), 0);
    GroupUpdated(c.OPCManager(), group);
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.XValue(0), 3);
    EXPECT_EQ(c.YValue(0), 9);
    // A value of bad quality is no measurement: no point until it is good again.
    Deliver("Line.Y", 5, 0x40);
    // X is still good here; one item of bad quality is enough to hold the point back.
    GroupUpdated(c.OPCManager(), group);
    EXPECT_EQ(c.Count(), 1);
    Deliver("Line.Y", 5);
    GroupUpdated(c.OPCManager(), group);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.YValue(1), 11);

    // A second connect drops the old group and items first.
    calls.clear();
    c.OPCConnect();
    // Two removals and one group deletion come first, and the fourth entry belongs to the new
    // connection.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].rfind("remove ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("remove ", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2].rfind("delete group ", 0), 0u) << calls[2];
    EXPECT_EQ(c.OPCManager().GroupCount(), 1);
    calls.clear();
    // Switched on just before the target goes out of scope, so the list holds its teardown alone.
    // The source plot lives on outside the block.
    recordManagers = true;
  }
  // A channel going: its items leave before its group, then its manager.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].rfind("remove ", 0), 0u);
  EXPECT_EQ(calls[1].rfind("remove ", 0), 0u);
  EXPECT_EQ(calls[2].rfind("delete group ", 0), 0u);
  // The target has two channels; the first four entries are the complete teardown of the one
  // destroyed first.
  EXPECT_EQ(calls[3], "manager gone");
  EXPECT_TRUE(errors.empty());
}

TEST_F(ChannelOPC, NothingConnectsWithoutAutoConnectWhileDesignedOrWithoutALibraryOrServer) {
  struct Case {
    const char* what;
    bool library, autoConnect, designing;
    // Two blanks stand for a missing server. The name must still come back unchanged from the
    // stream, although nothing connects with it.
    const char* server;
  };
  const Case cases[] = {{"auto-connect off", true, false, false, "Srv.1"},
                        {"designing", true, true, true, "Srv.1"},
                        {"no library", false, true, false, "Srv.1"},
                        {"no server", true, true, false, "  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Withdraws the table that the round before may have put in use, so the source plots connect
    // nothing.
    OpcUseEntryPoints(nullptr);
    TxXYPlot xySource;
    TxPlot stripSource;
    Name(*xySource.Channel(0), c.server, "Line.X", "Line.Y");
    Name(*stripSource.Channel(0), c.server, "Line.X", "Line.Y");
    // With this source the strip channel would make a group of its own, as the XY channel does, so
    // a group count of 0 means something for both.
    stripSource.Channel(0)->SetOPCXValueSource(xopcxvsOPCItem);
    xySource.Channel(0)->SetOPCAutoConnect(c.autoConnect);
    stripSource.Channel(0)->SetOPCAutoConnect(c.autoConnect);
    const std::string xyBytes = streamtest::Write(xySource), stripBytes = streamtest::Write(stripSource);
    if (c.library) UseLibrary();
    calls.clear();
    TxXYPlot xy;
    TxPlot strip;
    // Has to come before the read, since reading the stream is what starts the connection.
    xy.SetDesigning(c.designing);
    strip.SetDesigning(c.designing);
    streamtest::Read(xyBytes, xy);
    streamtest::Read(stripBytes, strip);
    // The message is evaluated just when the check fails, and then the list has a first entry.
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(xy.Channel(0)->OPCManager().GroupCount(), 0);
    EXPECT_EQ(strip.Channel(0)->OPCManager().GroupCount(), 0);
    EXPECT_EQ(xy.Channel(0)->OPCServerName(), c.server);
    // Asked directly, too, the channel connects nothing.
    if (c.autoConnect) {
      // Skipped when auto-connect is off: this test makes no claim about a direct call in that
      // case.
      xy.Channel(0)->OPCConnect();
      strip.Channel(0)->OPCConnect();
      EXPECT_TRUE(calls.empty()) << calls.front();
    }
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ChannelOPC, AServerOutOfReachIsReportedAndTheChannelStays) {
  TxXYPlot source;
  Name(*source.Channel(0), "Srv.1", "Line.X", "Line.Y");
  const std::string bytes = streamtest::Write(source);
  UseLibrary();
  // Set after the source was written, so the target's group registration is the one that meets the
  // error.
  groupAddError = u"Server Srv.1 not reachable";
  TxXYPlot target;
  EXPECT_NO_THROW(streamtest::Read(bytes, target));
  ASSERT_EQ(target.ChannelCount(), 1);
  EXPECT_EQ(target.Channel(0)->OPCServerName(), "Srv.1");
  // Exactly one entry: the error is cleared once read, so the item registrations that follow don't
  // report it again.
  EXPECT_EQ(errors, std::vector<std::string>{"Server Srv.1 not reachable"});
}

// ---- strip-chart channel ----

class StripChannelOPC : public ChannelOPC, public plottest::StripPlot {};

// Each row gives an X source, the registrations it must cause and the X of the resulting point.
// With the item source a point needs a group update, with the other sources a value of item 0 is
// enough.
TEST_F(StripChannelOPC, TheXSourceDecidesTheConnectionAndHowValuesBecomePoints) {
  struct Case {
    TxOPCXValueSourceStyle source;
    const char *group, *server;
    std::vector<std::string> connects;  // "%g": the channel's own group
    bool pointFromItem;
    double x;  // -1: the time of delivery
    double tolerance = 1e-9;
  };
  // Moves the clock off its start, so a channel that measured elapsed time from there instead of
  // from its own start time would give a wrong X.
  clock.Advance(5000);
  const Case cases[] = {
      {xopcxvsOPCServerTimeStamp, "Silo", "Srv.1", {"signal Line.X|Silo|PC2|Srv.1|250"}, true, kServerTime},
      {xopcxvsSystemTimeStamp, "", "Srv.1", {"signal Line.X||PC2|Srv.1|250"}, true, -1},
      {xopcxvsElapsedTime, "", "Srv.1", {"signal Line.X||PC2|Srv.1|250"}, true, 3.0 / 86400},
      {xopcxvsElapsedSeconds, "", "Srv.1", {"signal Line.X||PC2|Srv.1|250"}, true, 3, 1e-6},
      {xopcxvsOPCItem,
       "",
       "Srv.1",
       {"group %g|PC2|Srv.1|250", "signal Line.X|%g|PC2|Srv.1|250", "signal Line.Y|%g|Local||500"},
       false,
       0,
       0},
      // A group named without a server: both items join it, no group of its own is made.
      {xopcxvsOPCItem, "Silo", "", {"signal Line.X|Silo|PC2||250", "signal Line.Y|Silo|Local||500"}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " " + c.group);
    OpcUseEntryPoints(nullptr);
    TxPlot source;
    Name(*source.Channel(0), c.server, "Line.X", "Line.Y");
    source.Channel(0)->SetOPCGroupName(c.group);
    source.Channel(0)->SetOPCXValueSource(c.source);
    const std::string bytes = streamtest::Write(source);
    UseLibrary();
    calls.clear();
    TxPlot target;
    streamtest::Read(bytes, target);  // the start time is now
    TxPlotChannel& channel = *target.Channel(0);
    // The name of a group the channel makes itself is pointer text and differs from run to run, so
    // it is read back here and put into the expected lines.
    const bool ownGroup = channel.OPCManager().GroupCount() == 1;
    const std::string group = ownGroup ? channel.OPCManager().Group(0)->Name() : "";
    std::vector<std::string> expected;
    for (std::string line : c.connects) {
      // Replaces each "%g" and ends when none is left. Without a group of its own the mark becomes
      // empty text, so the comparison below fails if a group was expected.
      for (std::size_t at; (at = line.find("%g")) != std::string::npos;) line.replace(at, 2, group);
      expected.push_back(line);
    }
    EXPECT_EQ(calls, expected);
    if (ownGroup) {
      EXPECT_TRUE(IsPointerText(group)) << group;
      // The channel takes over the name of the group it made, so OPCGroupName is no longer empty
      // after connecting.
      EXPECT_EQ(channel.OPCGroupName(), group);
    }

    // The 3000 ms give an X of 3 for elapsed seconds and 3 / 86400 for elapsed time in days.
    clock.Advance(3000);
    const TDateTime delivered = clock.Now();
    Deliver("Line.X", 7);
    if (c.pointFromItem) {
      ASSERT_EQ(channel.Count(), 1);
      // For X values in days the tolerance of 1e-9 is about 0.09 ms; the row in seconds allows
      // 1e-6 s.
      EXPECT_NEAR(channel.XValue(0), c.x == -1 ? delivered : c.x, c.tolerance);
      EXPECT_EQ(channel.YValue(0), 7);
      Deliver("Line.X", 8, 0x40);  // bad quality: no point
      EXPECT_EQ(channel.Count(), 1);
    } else {
      EXPECT_EQ(channel.Count(), 0);
      Deliver("Line.Y", 2);
      // In the "Silo" row the channel registers no group, so there is no group sink to send an
      // update to, and the check ends with the two values adding no point.
      if (ownGroup) {
        GroupUpdated(channel.OPCManager(), group);
        ASSERT_EQ(channel.Count(), 1);
        // X is the value of item 0 and Y that of item 1, both as delivered, since no scaling is
        // set.
        EXPECT_EQ(channel.XValue(0), 7);
        EXPECT_EQ(channel.YValue(0), 2);
      }
    }
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(StripChannelOPC, AnOutOfOrderGroupUpdateIsReportedNotThrownAtTheLibrary) {
  TxPlot source;
  Name(*source.Channel(0), "Srv.1", "Line.X", "Line.Y");
  source.Channel(0)->SetOPCXValueSource(xopcxvsOPCItem);
  // Makes the third update below an error, which is raised inside a callback from the library.
  source.Channel(0)->SetAllowOutOfOrderXValues(false);
  const std::string bytes = streamtest::Write(source);
  UseLibrary();
  TxPlot target;
  streamtest::Read(bytes, target);
  TxPlotChannel& channel = *target.Channel(0);
  const std::string group = channel.OPCGroupName();
  // 1.5 lies before 2.0, so the third point is refused: two points remain and one error is
  // reported. The loop reaching its end shows that nothing was thrown through the sink.
  for (const double x : {1.0, 2.0, 1.5}) {
    Deliver("Line.X", x);
    Deliver("Line.Y", 10);
    GroupUpdated(channel.OPCManager(), group);
  }
  EXPECT_EQ(channel.Count(), 2);
  EXPECT_EQ(errors, std::vector<std::string>{"New Data-Point X-Value is out of order"});
}

// ---- stream ----

TEST_F(ChannelOPC, TheOPCPropertiesSurviveAStreamRoundTripOnTheItems) {
  TxXYPlot xy;
  TxPlot strip;
  Name(*xy.Channel(0), "Srv.1", "Line.X", "Line.Y");
  // Server and item names differ from those of the XY channel, so the two can't be mistaken for
  // each other in the compared text.
  Name(*strip.Channel(0), "Srv.2", "Flow", "Flow2");
  Scale(*xy.Channel(0));
  Scale(*strip.Channel(0));
  strip.Channel(0)->SetOPCGroupName("Silo");
  strip.Channel(0)->SetOPCXValueSource(xopcxvsElapsedSeconds);

  TxXYPlot xyBack;
  TxPlot stripBack;
  streamtest::Read(streamtest::Write(xy), xyBack);
  streamtest::Read(streamtest::Write(strip), stripBack);
  TStringList original, back;
  WriteProperties(*xy.Channel(0), "", original);
  WriteProperties(*strip.Channel(0), "", original);
  WriteProperties(*xyBack.Channel(0), "", back);
  WriteProperties(*stripBack.Channel(0), "", back);
  // Compares the written text of both channels at once, so a published property lost in either
  // stream shows up here without being named.
  EXPECT_EQ(back.Text(), original.Text());

  // The values live on the items.
  const TxOPCItemManager& items = xyBack.Channel(0)->OPCItems();
  EXPECT_EQ(items.Item(0).ComputerName(), "PC2");
  EXPECT_EQ(items.Item(0).ServerName(), "Srv.1");
  EXPECT_EQ(items.Item(0).ItemName(), "Line.X");
  EXPECT_EQ(items.Item(0).UpdateRate(), 250);
  // False comes from Scale; a channel that never sets it connects on reading, as the tests above
  // rely on.
  EXPECT_FALSE(items.Item(0).AutoConnect());
  EXPECT_EQ(items.Item(0).Scalar, 2.5);
  EXPECT_EQ(items.Item(0).Offset, -1);
  // Item 1 carries its own name, scalar and offset, separate from item 0, as the scaling of Y
  // alone needs.
  EXPECT_EQ(items.Item(1).ItemName(), "Line.Y");
  EXPECT_EQ(items.Item(1).Scalar, 0.5);
  EXPECT_EQ(items.Item(1).Offset, 3);
  // The group name set on the strip channel is found on its item 0, the item that is registered
  // for every X source.
  EXPECT_EQ(stripBack.Channel(0)->OPCItems().Item(0).GroupName(), "Silo");
  EXPECT_EQ(stripBack.Channel(0)->OPCXValueSource(), xopcxvsElapsedSeconds);
}

}  // namespace
