// The OPC library wrappers on a table of fake functions: the two messages of a missing library
// or entry point, the library's own error raised after the call, group calls with their
// arguments, and no call and no message without a library.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "OpcLibrary.h"

namespace {

// Free functions play the library's entry points: some record their arguments in one shared list,
// and one hands out a preset error text. Before each test the fixture clears the list and the
// text, fills a table with five of these functions and passes its address on; afterwards it
// withdraws the table. The tests then call the wrappers and compare the returned values, the
// recorded calls or the message of the raised exception.
std::vector<std::string> libraryCalls;
std::u16string libraryLastError;

void LibraryFakeGroupAdd(std::int32_t* handle, const char16_t* name, const char16_t* computer, const char16_t* server,
                  void*, std::int32_t rate) {
  // Each UTF-16 unit is narrowed to one char, which keeps the text intact for ASCII names such as
  // those used here.
  libraryCalls.push_back("GroupAdd " + std::string(name, name + std::char_traits<char16_t>::length(name)) + "|" +
                  std::string(computer, computer + std::char_traits<char16_t>::length(computer)) + "|" +
                  std::string(server, server + std::char_traits<char16_t>::length(server)) + "|" +
                  std::to_string(rate));
  *handle = 42;
}
void FakeGroupSetUpdateRate(std::int32_t handle, std::int32_t rate) {
  libraryCalls.push_back("Rate " + std::to_string(handle) + " " + std::to_string(rate));
}
void LibraryFakeQuality(std::int32_t, std::uint16_t* q) { *q = 0xC0; }
std::int32_t FakeManagerCreated() { return 7; }
void LibraryFakeLastError(char16_t* text, std::int32_t size) {
  // One unit is kept back for the terminator, so size must be at least 1. With size 10, "Server
  // not available" would be cut to "Server no".
  const std::u16string e = libraryLastError.substr(0, static_cast<std::size_t>(size - 1));
  std::copy(e.begin(), e.end(), text);
  text[e.size()] = 0;
}

// Returning "no error" makes a wrapper that fails to raise show up as a text mismatch. Exceptions
// of other types pass through to the test framework.
std::string LibraryMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}

class OpcLibrary : public testing::Test {
protected:
  TxOpcEntryPoints table;
  void SetUp() override {
    libraryCalls.clear();
    libraryLastError.clear();
    table.GroupAdd = &LibraryFakeGroupAdd;
    table.GroupSetUpdateRate = &FakeGroupSetUpdateRate;
    table.SignalGetQuality = &LibraryFakeQuality;
    table.ManagerCreated = &FakeManagerCreated;
    table.GetLastCallErrorString = &LibraryFakeLastError;
    OpcUseEntryPoints(&table);
  }
  void TearDown() override { OpcUseEntryPoints(nullptr); }
};

TEST_F(OpcLibrary, WithoutLibraryNoCallAndOnlyWrappersRaise) {
  // Null replaces the table that SetUp passed, so the fakes are out of reach and the empty call
  // list at the end proves that none ran.
  OpcUseEntryPoints(nullptr);
  EXPECT_TRUE(OpcLibraryMissing());
  EXPECT_EQ(LibraryMessage([] { OpcGroupAdd("G", "Local", "S", nullptr, 500); }), "Kelvra OPC DLL Not Found.");
  EXPECT_EQ(LibraryMessage([] { OpcSignalGetQuality(1); }), "Kelvra OPC DLL Not Found.");
  EXPECT_EQ(LibraryMessage([] { OpcSignalAdd("Local", "S", "I", "G", 500, 0, 0, nullptr); }), "Kelvra OPC DLL Not Found.");
  EXPECT_EQ(OpcManagerCreated(), 0);
  EXPECT_NO_THROW(OpcManagerDestroyed());
  EXPECT_EQ(OpcLastCallError(), "");
  EXPECT_TRUE(libraryCalls.empty());
}

TEST_F(OpcLibrary, CallsPassArgumentsAndMissingEntryPointsAreNamed) {
  EXPECT_TRUE(OpcLibraryLoaded());
  EXPECT_EQ(OpcGroupAdd("Line 1", "Local", "Srv.1", nullptr, 250), 42);
  OpcGroupSetUpdateRate(42, 1000);
  EXPECT_EQ(libraryCalls, (std::vector<std::string>{"GroupAdd Line 1|Local|Srv.1|250", "Rate 42 1000"}));
  EXPECT_EQ(OpcSignalGetQuality(3), 0xC0);
  EXPECT_EQ(OpcManagerCreated(), 7);
  // The table is present but SetUp leaves this entry unassigned, so the message names the entry
  // point, not a missing library.
  EXPECT_EQ(LibraryMessage([] { OpcGroupDelete(42); }), "Function \"GroupDelete\" not found in \"xOPC2.dll\".");
  EXPECT_EQ(LibraryMessage([] { OpcSignalGetTimeStamp(1); }),
            "Function \"SignalGetTimeStamp\" not found in \"xOPC2.dll\".");
  EXPECT_EQ(LibraryMessage([] { OpcSignalAdd("Local", "S", "I", "G", 500, 0, 0, nullptr); }),
            "Function \"SignalAdd\" not found in \"xOPC2.dll\".");
  EXPECT_EQ(LibraryMessage([] { OpcSignalSendData(1, 2.0); }), "Function \"SignalSendData\" not found in \"xOPC2.dll\".");
  EXPECT_EQ(LibraryMessage([] { OpcSignalGetData(1); }), "Function \"SignalGetData\" not found in \"xOPC2.dll\".");
  EXPECT_NO_THROW(OpcManagerDestroyed());  // missing entry point: nothing, no message
}

TEST_F(OpcLibrary, LibraryErrorTextIsRaisedAfterTheCall) {
  libraryLastError = u"Server not available";
  EXPECT_EQ(LibraryMessage([] { OpcGroupAdd("G", "Local", "S", nullptr, 500); }), "Server not available");
  // The recorded call shows that the entry point ran before its error text was raised.
  EXPECT_EQ(libraryCalls.size(), 1u);
  EXPECT_EQ(LibraryMessage([] { OpcManagerCreated(); }), "Server not available");
  // Pins the order of the name list at indexes 0 and 48.
  EXPECT_EQ(std::string(kOpcEntryPointNames[0]), "SignalAdd");
  EXPECT_EQ(std::string(kOpcEntryPointNames[48]), "GetLastCallErrorString");
}

}  // namespace
