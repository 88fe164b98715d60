// Special folders over temporary XDG variables.
#include "SpecialFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "Reader.h"
#include "Streams.h"
#include "Writer.h"

namespace {

// Points XDG variables at chosen paths and checks what the folder properties return. ScopedEnv
// sets a variable for one scope and puts back its former state at the end, so one test's paths do
// not reach the next. The tests expect a path to be looked up on each read, and a path loaded from
// a stream not to replace that lookup.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied into a string, as setenv may invalidate the pointer from getenv. An empty optional
    // means the variable was unset, not set to an empty text.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  // Kept as a pointer, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SpecialFoldersTest, VirtualFoldersGiveTheFallbackText) {
  TSpecialFolders folders;
  for (const std::string& path : {folders.Controls(), folders.BitBucket(), folders.Drives(), folders.Network(),
                                  folders.Printers()})
    EXPECT_EQ("Path not available on this system", path);
  // The three the main window builds on always resolve.
  for (const std::string& path : {folders.Personal(), folders.AppData(), folders.CommonDocuments()}) {
    EXPECT_NE("Path not available on this system", path);
    EXPECT_FALSE(path.empty());
  }
}

TEST(SpecialFoldersTest, EveryReadAsksAgain) {
  TSpecialFolders folders;
  {
    ScopedEnv env("XDG_CONFIG_HOME", "/tmp/first-config");
    EXPECT_EQ("/tmp/first-config", folders.AppData());
  }
  ScopedEnv env("XDG_CONFIG_HOME", "/tmp/second-config");
  EXPECT_EQ("/tmp/second-config", folders.AppData());
}

TEST(SpecialFoldersTest, PublishedInOrderAndALoadedFormReportsThisMachine) {
  TSpecialFolders folders;
  std::vector<std::string> names;
  for (const TPropInfo* p : folders.ClassInfo().Properties()) names.push_back(p->Name);
  // Stops the test before `size() - 19` could wrap around below zero.
  ASSERT_GE(names.size(), 19u);
  EXPECT_EQ("BitBucket", names[names.size() - 19]);
  EXPECT_EQ("CommonDocuments", names.back());

  std::string bytes;
  {
    ScopedEnv env("XDG_DOCUMENTS_DIR", "/home/other-machine/Documents");
    EXPECT_EQ("/home/other-machine/Documents", folders.Personal());
    TMemoryStream s;
    TWriter writer(s);
    writer.WriteRootComponent(folders);
    bytes = s.Bytes();
  }
  // Shows that the other machine's path really is in the stream; otherwise the last check would
  // prove little.
  EXPECT_NE(std::string::npos, bytes.find("/home/other-machine/Documents"));
  ScopedEnv env("XDG_DOCUMENTS_DIR", "/home/this-machine/Documents");
  TSpecialFolders loaded;
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  s.SetPosition(0);
  TReader reader(s);
  reader.ReadRootComponent(loaded);
  EXPECT_EQ("/home/this-machine/Documents", loaded.Personal());
}

}  // namespace
