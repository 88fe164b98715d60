// Where the list of COM ports lives without a runtime folder, and which lists are used: only a
// plain file of the account's own (or root's), in a private folder of its own when it lies in
// the temporary folder every account may create names in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ComPortMap.h"
#include "Exceptions.h"
#include "OtherAccount.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Sets (or, with nothing, removes) an environment variable for the test's life.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
}

void WriteList(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// A temporary folder as /tmp is (every account's, sticky), named by TMPDIR, without a runtime
// folder or a list named by the environment.
class ComPortListTest : public ::testing::Test {
protected:
  ComPortListTest() {
    fs::permissions(root_, fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(device_).put('\n');  // a file standing for a device node
  }
  ~ComPortListTest() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  const fs::path root_ = testsupport::MakePrivateTempFolder("sarnix-com-list");
  const fs::path folder_ = root_ / ("sarnix-" + std::to_string(::geteuid()));
  const fs::path device_ = root_ / "pts7";
  const std::string entry_ = "COM251=" + device_.string() + "\n";
  ScopedEnv tmp_{"TMPDIR", root_.string()};
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", std::nullopt};
  ScopedEnv list_{"SARNIX_COMPORTS", std::nullopt};
};

TEST_F(ComPortListTest, WithoutARuntimeFolderTheListLivesInAPrivateFolder) {
  EXPECT_EQ(ComPortMapFile(), (folder_ / "sarnix-comports").string());
  EXPECT_EQ(ComPortDevicePath(251), "/dev/ttyS250");
  EXPECT_EQ(ComPortListRefusal(), "");
  EXPECT_EQ(ModeOf(folder_), 0700u);
  RegisterComPort(251, device_.string());
  EXPECT_EQ(ComPortDevicePath(251), device_.string());
  UnregisterComPort(251);
  EXPECT_EQ(ComPortDevicePath(251), "/dev/ttyS250");

  // Made under a umask that leaves the account only reading: the folder is made rwx------ all
  // the same, and used.
  fs::remove_all(folder_);
  const mode_t umask = ::umask(0277);
  RegisterComPort(251, device_.string());
  ::umask(umask);
  EXPECT_EQ(ModeOf(folder_), 0700u);
  EXPECT_EQ(ComPortDevicePath(251), device_.string());
}

// What stands at the folder's name, each with a list in it (or behind it) that maps COM251.
TEST_F(ComPortListTest, AFolderThatIsNotPrivateIsNotUsed) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string refusal;
  };
  const fs::path elsewhere = root_ / "elsewhere";
  const std::string folder = folder_.string();
  std::vector<Case> cases = {
      {"open to others",
       [&] {
         fs::create_directory(folder_);
         fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
         WriteList(folder_ / "sarnix-comports", entry_);
       },
       "the folder \"" + folder + "\" is open to other accounts (it must be rwx------)"},
      {"a link to a private folder",
       [&] {
         fs::create_directory(elsewhere);
         fs::permissions(elsewhere, fs::perms::owner_all);
         WriteList(elsewhere / "sarnix-comports", entry_);
         fs::create_directory_symlink(elsewhere, folder_);
       },
       "\"" + folder + "\" is a link or not a folder"},
      {"a file", [&] { WriteList(folder_, entry_); }, "\"" + folder + "\" is a link or not a folder"},
  };
  // Private, but another account's: whoever owns it chooses what lies in it. Only root can make
  // it at this account's name (and root may read it all the same, so only the owner tells).
  otheraccount::Account other;
  std::string why;
  if (otheraccount::Available(other, why))
    cases.push_back({"another account's private folder",
                     [&] {
                       fs::create_directory(folder_);
                       fs::permissions(folder_, fs::perms::owner_all);
                       WriteList(folder_ / "sarnix-comports", entry_);
                       ASSERT_EQ(0, ::chown(folder_.c_str(), other.uid, other.gid));
                     },
                     "the folder \"" + folder + "\" belongs to another account"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::remove_all(elsewhere);
    c.make();
    EXPECT_EQ(ComPortDevicePath(251), "/dev/ttyS250");
    EXPECT_TRUE(RegisteredComPorts().empty());
    EXPECT_EQ(ComPortListRefusal(), c.refusal);
    try {
      RegisterComPort(252, device_.string());
      ADD_FAILURE() << "registered in a folder that is not private";
    } catch (const EInOutError& e) {
      EXPECT_NE(e.Message().find(c.refusal + "; it was not used"), std::string::npos) << e.Message();
    }
    UnregisterComPort(251);
    EXPECT_EQ(ComPortListRefusal(), c.refusal);
  }
  // Nothing was written through the link.
  EXPECT_EQ(ModeOf(elsewhere / "sarnix-comports.lock"), 0u);
}

// A list named by the environment is used only when it is a plain file, not a link; a pipe is
// refused at once rather than waited on.
TEST_F(ComPortListTest, AListThatIsNotAPlainFileIsNotUsed) {
  const fs::path own = root_ / "own-list", link = root_ / "link-list", pipe = root_ / "pipe-list";
  WriteList(own, entry_);
  fs::create_symlink(own, link);
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
  {
    ScopedEnv list("SARNIX_COMPORTS", own.string());
    EXPECT_EQ(ComPortDevicePath(251), device_.string());
  }
  for (const fs::path& list : {link, pipe}) {
    ScopedEnv env("SARNIX_COMPORTS", list.string());
    EXPECT_EQ(ComPortDevicePath(251), "/dev/ttyS250") << list;
    EXPECT_NE(ComPortListRefusal(), "") << list;
    EXPECT_THROW(RegisterComPort(252, device_.string()), EInOutError) << list;
  }
  EXPECT_EQ(fs::read_symlink(link), own);
}

// Another account's list is not used, whatever names it; root's is (as an administrator's list
// named for every operator).
TEST_F(ComPortListTest, AnotherAccountsListIsNotUsed) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  const fs::path theirs = root_ / "their-list", rootList = root_ / "root-list";
  const std::string path = theirs.string(), entry = entry_;
  ASSERT_EQ(0, otheraccount::Run(other, [&] {
              const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
              const bool ok = fd >= 0 && ::write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
              return ok && ::close(fd) == 0 ? 0 : 1;
            }));
  {
    ScopedEnv list("SARNIX_COMPORTS", theirs.string());
    EXPECT_EQ(ComPortDevicePath(251), "/dev/ttyS250");
    EXPECT_EQ(ComPortListRefusal(), "\"" + theirs.string() + "\" belongs to another account");
  }
  WriteList(rootList, entry_);
  fs::permissions(rootList, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  ScopedEnv list("SARNIX_COMPORTS", rootList.string());
  const std::string device = device_.string();
  EXPECT_EQ(0, otheraccount::Run(other, [&] { return ComPortDevicePath(251) == device ? 0 : 1; }));
}

}  // namespace
