// The advice given when this user may not open a serial port or the USB converter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DeviceAccess.h"
#include "PrivateTempFolder.h"

namespace {

// The facts are filled in by hand, so the wording is checked without opening a device or looking
// up an account.
TEST(DeviceAccessTest, AdviceNamesTheGroupAndWhatToDo) {
  struct Case {
    const char* name;
    DeviceAccessFacts facts;
    std::string advice;
  };
  // Each facts list is positional: device path, may open, group, group may open, account, account
  // already added to that group. Swapping two of the flags would still compile and only change the
  // advice.
  const Case cases[] = {
      {"may open", {"/dev/ttyS0", true, "dialout", true, "anna", false}, ""},
      {"not in dialout",
       {"/dev/ttyS0", false, "dialout", true, "anna", false},
       "The account anna is not in the group \"dialout\", which may open /dev/ttyS0. Ask the administrator to add "
       "it (adduser anna dialout), then log out and in again."},
      {"added, not logged in again",
       {"/dev/bus/usb/001/004", false, "plugdev", true, "ben", true},
       "The account ben was added to the group \"plugdev\", which may open /dev/bus/usb/001/004, after this login: "
       "log out and in again, then connect."},
      {"no device rule: root's only",
       {"/dev/bus/usb/001/004", false, "root", false, "ben", false},
       "Only its owner may open /dev/bus/usb/001/004. The package's device rule lets the group plugdev open the "
       "instrument's USB converter; reinstall the package or reconnect the converter, or ask the administrator."},
      {"unknown account",
       {"/dev/ttyUSB0", false, "dialout", true, "", false},
       "Your account is not in the group \"dialout\", which may open /dev/ttyUSB0. Ask the administrator to add it "
       "(adduser USER dialout), then log out and in again."},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceAccessAdvice(c.facts), c.advice) << c.name;
}

// A temporary folder stands in for sysfs and the device tree, so the lookup runs without a
// converter plugged in.
TEST(DeviceAccessTest, ReadsTheDeviceFileAndFindsTheConverterInSysfs) {
  namespace fs = std::filesystem;
  const fs::path root = testsupport::MakePrivateTempFolder("device-access");
  fs::create_directories(root / "sys/1-1");
  fs::create_directories(root / "sys/1-2");
  fs::create_directories(root / "dev/001");
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before anything reads it. The added newline means an ID is read as "0403" plus a line end.
  auto write = [](const fs::path& file, const char* text) { std::ofstream(file) << text << "\n"; };
  // It shares product 6001 with the converter, so a match on the product alone could pick this
  // one, whose 001/001 has no device file.
  write(root / "sys/1-1/idVendor", "046d");  // another maker's device
  write(root / "sys/1-1/idProduct", "6001");
  for (const char* f : {"busnum", "devnum"}) write(root / "sys/1-1" / f, "1");
  write(root / "sys/1-2/idVendor", "0403");
  write(root / "sys/1-2/idProduct", "6001");
  write(root / "sys/1-2/busnum", "1");
  // Bus 1 and device 4 lead to dev/001/004, each number padded to three digits.
  write(root / "sys/1-2/devnum", "4");

  // Absent device files need no advice; the converter's device file is found by bus and number.
  EXPECT_EQ(DeviceAccessProblem((root / "dev/none").string()), "");
  EXPECT_EQ(ReadDeviceAccessFacts((root / "dev/none").string()).mayUse, true);
  // The converter is listed here but its device file does not exist until the next step, so this
  // check must come first.
  EXPECT_EQ(UsbConverterAccessProblem((root / "sys").string(), (root / "dev").string()), "");
  write(root / "dev/001/004", "");
  // This replaces the whole mode with 0400; with no group bits left, the advice takes the "Only
  // its owner" form.
  fs::permissions(root / "dev/001/004", fs::perms::owner_read);  // not writable: like a device of root's
  const DeviceAccessFacts facts = ReadDeviceAccessFacts((root / "dev/001/004").string());
  if (::geteuid() != 0) {  // root may open anything
    EXPECT_FALSE(facts.mayUse);
    EXPECT_FALSE(facts.groupMayUse);
    EXPECT_NE(UsbConverterAccessProblem((root / "sys").string(), (root / "dev").string())
                  .find("Only its owner may open " + (root / "dev/001/004").string()),
              std::string::npos);
  } else {
    EXPECT_TRUE(facts.mayUse);
  }
  fs::remove_all(root);
}

}  // namespace
