// OPC items on a table of fake library functions: the connect guards and the arguments of the
// registration, values read, scaled and rounded, the library's notification applying the value
// to the control's property with its events, changes sent back, the "OPCItems" stream read
// back in order connecting only items with AutoConnect, and no call and no message without a
// library.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "DemoControl.h"
#include "Exceptions.h"
#include "OPCItemManager.h"
#include "OpcLibrary.h"
#include "Reader.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

// The library table holds plain function pointers, which can't carry state of their own, so the
// fakes share these variables with the tests. SetUp resets the ones that would otherwise leak into
// the next test.
std::vector<std::string> calls;
std::int32_t nextHandle = 10;
std::set<std::int32_t> activeHandles;
std::map<std::int32_t, IOPCItemDataSink*> sinks;
TxOpcVariant serverValue;
// Backs the text pointer that FakeGetData hands out, so it must stay unchanged while a reader
// still uses that pointer.
std::u16string serverText;
std::uint16_t serverQuality = 0xC0;
std::u16string lastError;

// Each UTF-16 unit is cut to one char, which keeps the text intact only for ASCII, as used in
// these tests.
std::string Narrow(const char16_t* s) { return std::string(s, s + std::char_traits<char16_t>::length(s)); }

void FakeSignalAdd(std::int32_t* handle, const char16_t* computer, const char16_t* server, const char16_t* item,
                   const char16_t* group, std::int32_t rate, std::uint8_t reserved, std::uint16_t type, void* sink) {
  // The call is logged before the refusal below, so a refused registration still shows up in
  // calls.
  calls.push_back("add " + Narrow(computer) + "|" + Narrow(server) + "|" + Narrow(item) + "|" + Narrow(group) + "|" +
                  std::to_string(rate) + "|" + std::to_string(reserved) + "|" + std::to_string(type));
  // A non-empty lastError plays a server that refuses the item: the handle is left as the caller
  // set it and no sink is kept.
  if (!lastError.empty()) return;
  *handle = nextHandle++;
  activeHandles.insert(*handle);
  // The sink arrives as void*, so this cast is valid only if the caller passed a pointer converted
  // from exactly IOPCItemDataSink*.
  sinks[*handle] = static_cast<IOPCItemDataSink*>(sink);
}
void FakeSignalRemove(std::int32_t handle) {
  calls.push_back("remove " + std::to_string(handle));
  activeHandles.erase(handle);
}
// Active follows the add and remove calls, so an item counts as active from its registration until
// its handle is removed.
void FakeGetActive(std::int32_t handle, std::uint8_t* active) { *active = activeHandles.count(handle) ? 1 : 0; }
void FakeGetSuspended(std::int32_t, std::uint8_t* suspended) { *suspended = 1; }
void FakeSendData(std::int32_t handle, const TxOpcVariant* v) {
  // The type picks the field to read: 8 takes Text, 5 takes Real and everything else takes
  // Integer. An integer 3 of type 3 is logged as "3:3", the text "4" as "8:4".
  std::string value = v->Type == 8 ? Narrow(v->Text) : v->Type == 5 ? std::to_string(v->Real) : std::to_string(v->Integer);
  calls.push_back("send " + std::to_string(handle) + " " + std::to_string(v->Type) + ":" + value);
}
void FakeGetData(std::int32_t, TxOpcVariant* v) {
  *v = serverValue;
  // Copying serverValue alone would leave Text without the current string, so the pointer is set
  // afresh on each read.
  if (v->Type == 8) v->Text = serverText.c_str();
}
void FakeTimeStamp(std::int32_t, double* t) { *t = 46000.5; }
void FakeQuality(std::int32_t, std::uint16_t* q) { *q = serverQuality; }
void FakeLastError(char16_t* text, std::int32_t) {
  std::copy(lastError.begin(), lastError.end(), text);
  // std::copy adds no terminator. With an empty lastError this line alone yields an empty string,
  // which stands for no error.
  text[lastError.size()] = 0;
}

TxOpcVariant Integer(std::uint16_t type, std::int64_t v) {
  TxOpcVariant r;
  r.Type = type;
  r.Integer = v;
  return r;
}
TxOpcVariant Real(std::uint16_t type, double v) {
  TxOpcVariant r;
  r.Type = type;
  r.Real = v;
  return r;
}

// Installs the fake table for each test and takes it out again afterwards. The library code gets a
// pointer to the table member, so TearDown has to withdraw it before the fixture is destroyed.
class OPCItems : public testing::Test {
protected:
  TxOpcEntryPoints table;
  void SetUp() override {
    calls.clear();
    nextHandle = 10;
    activeHandles.clear();
    sinks.clear();
    serverValue = {};
    serverQuality = 0xC0;
    lastError.clear();
    table.SignalAdd = &FakeSignalAdd;
    table.SignalRemove = &FakeSignalRemove;
    table.SignalGetActive = &FakeGetActive;
    table.SignalGetUpdateSuspended = &FakeGetSuspended;
    table.SignalSendData = &FakeSendData;
    table.SignalGetData = &FakeGetData;
    table.SignalGetTimeStamp = &FakeTimeStamp;
    table.SignalGetQuality = &FakeQuality;
    table.GetLastCallErrorString = &FakeLastError;
    OpcUseEntryPoints(&table);
  }
  void TearDown() override { OpcUseEntryPoints(nullptr); }

  // Called before Connect in these tests, because changing a name on an active item registers it
  // again and would add calls to the log.
  static void Bind(TxOPCItem& item, const std::string& property, const std::string& group, const std::string& server,
                   const std::string& itemName) {
    item.SetPropertyName(property);
    item.SetGroupName(group);
    item.SetServerName(server);
    item.SetItemName(itemName);
  }
};

TEST_F(OPCItems, ConnectNeedsPropertyItemAndGroupOrServer) {
  struct Case {
    const char *property, *group, *server, *item;
    bool connects;
  };
  // Names made only of spaces or tabs count as empty. In the third row group and server are both
  // blank, so nothing connects although the strings are not empty; in the first two rows one of
  // them is enough.
  const Case cases[] = {
      {"Value", "", "Srv.1", "Line.Flow", true},   {"Value", "Silo", "", "Line.Flow", true},
      {"Value", " ", "  ", "Line.Flow", false},    {"Value", "Silo", "Srv.1", " \t", false},
      {"  ", "Silo", "Srv.1", "Line.Flow", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + "|" + c.group + "|" + c.server + "|" + c.item);
    calls.clear();
    TxDemoControl control;
    TxOPCItem& item = control.OPCItems().Add();
    Bind(item, c.property, c.group, c.server, c.item);
    item.Connect();
    EXPECT_EQ(item.SignalHandle() != 0, c.connects);
    // The guards act before the library is reached, so an incomplete item leaves no call at all,
    // not a failed one.
    EXPECT_EQ(calls.size(), c.connects ? 1u : 0u);
  }

  // Names pass untrimmed; a string property asks for text (8), others for the server's type.
  TxDemoControl control;
  TxOPCItem& text = control.OPCItems().Add();
  // The property is found without regard to case: "caption" still asks for type 8, which takes
  // knowing that Caption is a string.
  Bind(text, "caption", " Silo ", "Srv.1", "Line.Name");
  text.SetComputerName("PC2");
  text.SetUpdateRate(250);
  calls.clear();
  text.Connect();
  TxOPCItem& number = control.OPCItems().Add();
  Bind(number, "Value", "", "Srv.1", "Line.Flow");
  number.Connect();
  // The number item sets neither computer nor rate, so its entry shows the defaults Local and 500,
  // and its empty group leaves nothing between the two bars.
  EXPECT_EQ(calls, (std::vector<std::string>{"add PC2|Srv.1|Line.Name| Silo |250|0|8", "add Local|Srv.1|Line.Flow||500|0|0"}));

  // Connecting again drops the old registration first; a changed name reconnects an active item.
  calls.clear();
  // Handles count up from 10: the two connecting cases took 10 and 11, the text item 12 and this
  // one 13. Connecting again removes 13 and gets 14, and the new name then removes 14.
  const std::int32_t first = number.SignalHandle();
  number.Connect();
  number.SetItemName("Line.Mass");
  EXPECT_EQ(calls, (std::vector<std::string>{"remove " + std::to_string(first), "add Local|Srv.1|Line.Flow||500|0|0",
                                             "remove " + std::to_string(first + 1),
                                             "add Local|Srv.1|Line.Mass||500|0|0"}));
  EXPECT_TRUE(number.Active());
  // The fake reports every handle as suspended, so this shows that the library's answer is passed
  // on for an active item.
  EXPECT_TRUE(number.UpdateSuspended());

  // While the control is designed nothing connects.
  TxDemoControl designed;
  designed.SetDesigning(true);
  TxOPCItem& idle = designed.OPCItems().Add();
  Bind(idle, "Value", "Silo", "Srv.1", "Line.Flow");
  calls.clear();
  idle.Connect();
  EXPECT_FALSE(idle.Active());
  EXPECT_TRUE(calls.empty());
}

TEST_F(OPCItems, ReadDataScalesGoodValuesAndRoundsIntegersHalfToEven) {
  struct Case {
    TxOpcVariant value;
    std::uint16_t quality;
    double scalar, offset;
    std::uint16_t type;
    TPropVariant expected;
  };
  TxOpcVariant text;
  text.Type = 8;
  // The scalar is applied before the offset: 5 * 2 + 1 = 11, where the other order would give 12.
  // The row with 2^60 + 1 guards against a detour through double, whose 53 bits of precision would
  // lose the final 1.
  const Case cases[] = {
      {Integer(3, 3), 0xC0, 2, 0, 3, std::int64_t{6}},
      {Integer(3, 3), 0x40, 2, 0, 3, std::int64_t{3}},           // not good: left as it came
      {Integer(2, 3), 0xC0, 0, 0, 3, std::int64_t{3}},           // Scalar 0: unscaled
      {Integer(3, 5), 0xC0, 0.5, 0, 3, std::int64_t{2}},         // 2.5 to even
      {Integer(17, 7), 0xC0, 0.5, 0, 3, std::int64_t{4}},        // 3.5 to even
      {Integer(3, 2), 0xC0, 0, 0.5, 3, std::int64_t{2}},         // offset alone
      {Integer(3, 5), 0xC0, 2, 1, 3, std::int64_t{11}},          // scalar, then offset
      {Real(5, 5), 0xC0, 0.5, 0, 5, 2.5},
      {Real(4, 5), 0xC0, 0.5, 0.25, 5, 2.75},
      {Integer(20, 5000000000), 0xC0, 1, 0, 20, std::int64_t{5000000000}},  // no 32-bit wrap
      {Integer(20, (std::int64_t{1} << 60) + 1), 0xC0, 0, 0, 20, (std::int64_t{1} << 60) + 1},
      {Integer(21, 3), 0xC0, 2, 0, 21, std::int64_t{3}},         // unsigned 64-bit: unchanged
      {text, 0xC0, 2, 1, 8, std::string("Hopper 2")},
  };
  serverText = u"Hopper 2";
  int handled = 0;
  // The manager works without a control here; the one callback given counts the values handed on.
  TxOPCItemManager manager(nullptr, {}, [&](TxOPCItem&) { ++handled; }, {});
  TxOPCItem& item = manager.Add();
  // The item is reused, so each round sets both Scalar and Offset, and the results of one case are
  // overwritten by the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value.Type) + " " + std::to_string(c.value.Integer) + " " +
                 std::to_string(c.value.Real) + " x" + std::to_string(c.scalar) + " +" + std::to_string(c.offset));
    serverValue = c.value;
    serverQuality = c.quality;
    item.Scalar = c.scalar;
    item.Offset = c.offset;
    item.ReadData();
    EXPECT_EQ(item.ValueType, c.type);
    EXPECT_EQ(item.Value, c.expected);
    EXPECT_EQ(item.Quality, c.quality);
    EXPECT_EQ(item.TimeStamp, 46000.5);
  }
  // The callback runs once per read, including the read with bad quality.
  EXPECT_EQ(handled, static_cast<int>(std::size(cases)));

  // Called directly, the library's errors reach the caller.
  lastError = u"Item unknown";
  EXPECT_THROW(item.ReadData(), Exception);
}

TEST_F(OPCItems, NotificationAppliesTheValueAndChangesGoBack) {
  TApplication application;
  std::vector<std::string> errors;
  // Collects what the library callback can't let through, so the test can count the errors below.
  application.OnException = [&](const std::exception& e) { errors.push_back(e.what()); };

  TxDemoControl control;
  EXPECT_FALSE(control.OPCItems().Suppressed());
  // The path reaches into a nested property and, like plain names, ignores case.
  EXPECT_EQ(control.OPCItems().PropertyKind("font.color"), tkInteger);
  TxOPCItem& item = control.OPCItems().Add();
  Bind(item, "Value", "Silo", "Srv.1", "Line.Flow");
  item.SetAutoError(true);
  item.Connect();
  ASSERT_EQ(sinks.count(item.SignalHandle()), 1u);
  // The test now plays the library: it calls the sink that the item registered, as a server would
  // on new data.
  IOPCItemDataSink* sink = sinks[item.SignalHandle()];
  std::vector<int> told;
  control.OnNewOPCData = [&](int index) { told.push_back(index); };

  serverValue = Integer(3, 5);
  sink->DataChanged();
  EXPECT_EQ(control.Value(), 5);
  EXPECT_FALSE(control.OPCQualityBad());

  // OnBeforeNewOPCData may change the data; bad quality leaves the property and marks the
  // control, and OnNewOPCData is told in every case.
  control.OnBeforeNewOPCData = [](int, TPropVariant& data) { data = std::string("77"); };
  serverQuality = 0x40;
  sink->DataChanged();
  EXPECT_EQ(control.Value(), 5);
  EXPECT_TRUE(control.OPCQualityBad());
  serverQuality = 0xC0;
  sink->DataChanged();
  EXPECT_EQ(control.Value(), 77);
  EXPECT_FALSE(control.OPCQualityBad());
  // Three notifications, one of them with bad quality, each report index 0, the position of the
  // only item.
  EXPECT_EQ(told, (std::vector<int>{0, 0, 0}));

  // A value the property cannot take goes to the application's handler, not into the library.
  control.OnBeforeNewOPCData = [](int, TPropVariant& data) { data = std::string("x"); };
  // The caller stands for the library, which must not see a C++ exception. The failed conversion
  // of "x" is therefore caught inside and ends up in errors, and the property keeps 77.
  EXPECT_NO_THROW(sink->DataChanged());
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(control.Value(), 77);

  // A change made by the program goes to the bound active items; one that came from OPC does not.
  calls.clear();
  EXPECT_TRUE(control.PropertyValueChanged("value", std::int64_t{3}));
  // The type sent follows the value passed in, not the property: a string goes out as type 8 even
  // though Value is an integer. The result tells whether an item took the value.
  EXPECT_TRUE(control.PropertyValueChanged("VALUE", std::string("4")));
  // No item is bound to Caption, so nothing is sent and the result is false.
  EXPECT_FALSE(control.PropertyValueChanged("Caption", std::string("x")));
  const std::string h = std::to_string(item.SignalHandle());
  EXPECT_EQ(calls, (std::vector<std::string>{"send " + h + " 3:3", "send " + h + " 8:4"}));
  item.Disconnect();
  // The item is still bound to Value, but only active items receive changes, so the result is
  // false after the disconnect.
  EXPECT_FALSE(control.PropertyValueChanged("value", std::int64_t{3}));
}

TEST_F(OPCItems, StreamReadsItemsInOrderAndConnectsOnlyThoseWithAutoConnect) {
  const auto write = [](TxDemoControl& c) {
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteRootComponent(c);
    // Returns the bytes by value, since the stream ends with the lambda.
    return stream.Bytes();
  };
  const auto read = [](const std::string& bytes, TxDemoControl& c) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Filling the stream moved the position to its end, so it goes back to 0 before reading.
    stream.SetPosition(0);
    TReader reader(stream);
    reader.ReadRootComponent(c);
  };

  TxDemoControl source;
  source.SetDesigning(true);  // nothing connects while the form is built
  // Without items the name is left out of the stream entirely, not written with an empty list.
  EXPECT_EQ(write(source).find("OPCItems"), std::string::npos);
  TxOPCItem& a = source.OPCItems().Add();
  Bind(a, "Value", "Silo", "Srv.1", "Line.Flow");
  a.SetComputerName("PC2");
  a.SetUpdateRate(250);
  a.Scalar = 2.5;
  a.Offset = -1;
  a.SetAutoError(true);
  TxOPCItem& b = source.OPCItems().Add();
  Bind(b, "Caption", "", "Srv.2", "Line.Name");
  b.SetAutoConnect(false);
  const std::string bytes = write(source);
  EXPECT_NE(bytes.find("OPCItems"), std::string::npos);
  EXPECT_TRUE(calls.empty());

  TxDemoControl target;
  // This item must vanish on reading: the stored list replaces the existing one, so the count
  // below is 2 and not 3.
  target.OPCItems().Add().SetPropertyName("Old");
  read(bytes, target);
  ASSERT_EQ(target.OPCItems().Count(), 2);
  const TxOPCItem& x = target.OPCItems().Item(0);
  const TxOPCItem& y = target.OPCItems().Item(1);
  EXPECT_EQ(x.ComputerName(), "PC2");
  EXPECT_EQ(x.ServerName(), "Srv.1");
  EXPECT_EQ(x.ItemName(), "Line.Flow");
  EXPECT_EQ(x.GroupName(), "Silo");
  EXPECT_EQ(x.PropertyName(), "Value");
  EXPECT_EQ(x.UpdateRate(), 250);
  EXPECT_EQ(x.Scalar, 2.5);
  EXPECT_EQ(x.Offset, -1);
  EXPECT_TRUE(x.AutoError());
  EXPECT_TRUE(x.AutoConnect());
  EXPECT_EQ(y.ComputerName(), "Local");
  EXPECT_EQ(y.PropertyName(), "Caption");
  EXPECT_EQ(y.PropertyKind(), tkString);
  EXPECT_FALSE(y.AutoConnect());
  EXPECT_NE(x.SignalHandle(), 0);
  EXPECT_EQ(y.SignalHandle(), 0);
  // A single add call shows that the item was registered once, after all its names were read;
  // connecting any earlier would have logged partial names or further calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"add PC2|Srv.1|Line.Flow|Silo|250|0|0"}));

  // A server that refuses the item does not stop the form loading.
  lastError = u"Server not available";
  TxDemoControl refused;
  EXPECT_NO_THROW(read(bytes, refused));
  ASSERT_EQ(refused.OPCItems().Count(), 2);
  EXPECT_EQ(refused.OPCItems().Item(0).SignalHandle(), 0);
}

TEST_F(OPCItems, WithoutLibraryNoCallAndNoMessage) {
  // SetUp has already installed the fakes, so they are withdrawn here to get the state without a
  // library.
  OpcUseEntryPoints(nullptr);
  {
    // The inner block destroys the control before calls is checked, so its cleanup is covered as
    // well.
    TxDemoControl control;
    TxOPCItem& item = control.OPCItems().Add();
    Bind(item, "Value", "Silo", "Srv.1", "Line.Flow");
    item.SetAutoError(true);
    item.SetAutoConnect(false);
    // Turning the setting off and on again goes through its change, which must stay silent just
    // like the direct Connect below.
    item.SetAutoConnect(true);
    item.Connect();
    item.AfterLoad();
    EXPECT_EQ(item.SignalHandle(), 0);
    EXPECT_FALSE(item.Active());
    EXPECT_FALSE(item.UpdateSuspended());
    EXPECT_NO_THROW(item.WriteData(std::int64_t{1}));
    EXPECT_FALSE(control.PropertyValueChanged("Value", std::int64_t{2}));
    item.Disconnect();
  }
  EXPECT_TRUE(calls.empty());
}

}  // namespace
