#include "FolderDoor.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <tuple>
#include <vector>

#include "Exceptions.h"
#include "OtherAccount.h"

namespace {

class FolderDoorTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/sarnix_door_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = std::string(pattern) + "/";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static std::string ReadFd(int fd) {
    std::string bytes;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }
  // A folder shared like the common data folder, or skips the test (needs root and "nobody").
  bool Shared(const std::string& name, otheraccount::Account& other) {
    std::string why;
    if (!otheraccount::Available(other, why)) return false;
    const std::string folder = dir_ + name;
    // The test folder itself must be passable for the other account.
    ::chmod(dir_.c_str(), 0755);
    return otheraccount::MakeSharedFolder(folder);
  }

  std::string dir_;
};

TEST_F(FolderDoorTest, OpensRegularFilesAndRefusesTheRestAtOnce) {
  Write(dir_ + "plain", "bytes");
  ASSERT_EQ(0, ::mkfifo((dir_ + "fifo").c_str(), 0666));
  ASSERT_EQ(0, ::symlink("/dev/null", (dir_ + "device").c_str()));
  ASSERT_EQ(0, ::mkdir((dir_ + "folder").c_str(), 0755));
  const TFolderDoor door(dir_);
  EXPECT_EQ(dir_, door.Folder());

  const int fd = door.OpenFile("plain", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(0, ::fcntl(fd, F_GETFL) & O_NONBLOCK);
  EXPECT_EQ("bytes", ReadFd(fd));
  ::close(fd);

  struct Case {
    const char* name;
    int flags;
    int error;
    const char* said;
    const char* shown;  // the file named, when not the name itself
  } cases[] = {
      {"fifo", O_RDONLY, ENXIO, "FIFO", nullptr},
      {"fifo", O_WRONLY, ENXIO, "FIFO", nullptr},
      {"fifo", O_RDWR | O_CREAT, ENXIO, "FIFO", nullptr},
      {"device", O_RDWR, ENODEV, "device", "/dev/null"},
      {"folder", O_RDONLY, EISDIR, "folder", nullptr},
      {"sub/plain", O_RDONLY, EINVAL, "not a name", nullptr},
      {"..", O_RDONLY, EINVAL, "not a name", nullptr},
  };
  for (const Case& c : cases) {
    // Nobody ever opens the FIFO's other end: a blocking open would never return.
    auto open = std::async(std::launch::async, [&] {
      errno = 0;
      const int result = door.OpenFile(c.name, c.flags);
      const int error = errno;
      return std::make_tuple(result, error, TFolderDoor::LastRefusal());
    });
    if (open.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
      ADD_FAILURE() << c.name << " blocked";
      const int unblock = ::open((dir_ + "fifo").c_str(), O_RDWR | O_NONBLOCK);
      open.wait();
      ::close(unblock);
      continue;
    }
    const auto [result, error, why] = open.get();
    EXPECT_EQ(-1, result) << c.name;
    EXPECT_EQ(c.error, error) << c.name;
    EXPECT_NE(std::string::npos, why.find(c.said)) << why;
    EXPECT_NE(std::string::npos, why.find(c.shown == nullptr ? dir_ + c.name : c.shown)) << why;
  }
}

TEST_F(FolderDoorTest, OwnLinksAreFollowedToTheirEnd) {
  ASSERT_EQ(0, ::mkdir((dir_ + "real").c_str(), 0755));
  Write(dir_ + "real/data", "real data");
  ASSERT_EQ(0, ::symlink("real", (dir_ + "linked").c_str()));
  ASSERT_EQ(0, ::symlink("../real/data", (dir_ + "real/rel").c_str()));
  ASSERT_EQ(0, ::symlink((dir_ + "real/rel").c_str(), (dir_ + "abs").c_str()));
  ASSERT_EQ(0, ::symlink((dir_ + "real/new").c_str(), (dir_ + "dangling").c_str()));
  ASSERT_EQ(0, ::symlink("loop", (dir_ + "loop").c_str()));

  // A folder reached through a link, and a chain of links (relative, absolute) to a file.
  const TFolderDoor linked(dir_ + "linked");
  int fd = linked.OpenFile("data", O_RDONLY);
  ASSERT_GE(fd, 0) << TFolderDoor::LastRefusal();
  EXPECT_EQ("real data", ReadFd(fd));
  ::close(fd);
  const TFolderDoor door(dir_);
  fd = door.OpenFile("abs", O_RDONLY);
  ASSERT_GE(fd, 0) << TFolderDoor::LastRefusal();
  EXPECT_EQ("real data", ReadFd(fd));
  ::close(fd);
  fd = TFolderDoor::OpenPath(dir_ + "linked/rel", O_RDONLY);
  ASSERT_GE(fd, 0) << TFolderDoor::LastRefusal();
  ::close(fd);

  // A dangling link of one's own: the file is made where it points, as open(2) would.
  fd = door.OpenFile("dangling", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0) << TFolderDoor::LastRefusal();
  ASSERT_EQ(3, ::write(fd, "new", 3));
  ::close(fd);
  EXPECT_EQ("new", Read(dir_ + "real/new"));
  // O_EXCL never follows a link.
  errno = 0;
  EXPECT_EQ(-1, door.OpenFile("dangling", O_WRONLY | O_CREAT | O_EXCL));
  EXPECT_EQ(EEXIST, errno);

  errno = 0;
  EXPECT_EQ(-1, door.OpenFile("loop", O_RDONLY));
  EXPECT_EQ(ELOOP, errno);
}

TEST_F(FolderDoorTest, WorksOnTheFolderItOpenedWhateverBecomesOfItsName) {
  ASSERT_EQ(0, ::mkdir((dir_ + "a").c_str(), 0755));
  Write(dir_ + "a/one", "1");
  Write(dir_ + "a/two", "2");
  const TFolderDoor door(dir_ + "a");
  // The folder's name now leads elsewhere: to a new folder, and then to a link to another.
  ASSERT_EQ(0, ::rename((dir_ + "a").c_str(), (dir_ + "b").c_str()));
  ASSERT_EQ(0, ::mkdir((dir_ + "elsewhere").c_str(), 0755));
  Write(dir_ + "elsewhere/one", "other");
  Write(dir_ + "elsewhere/two", "other");
  ASSERT_EQ(0, ::symlink("elsewhere", (dir_ + "a").c_str()));

  EXPECT_TRUE(door.Rename("one", "uno"));
  EXPECT_TRUE(door.Remove("two"));
  EXPECT_EQ("1", Read(dir_ + "b/uno"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "b/two"));
  EXPECT_EQ("other", Read(dir_ + "elsewhere/one"));
  EXPECT_EQ("other", Read(dir_ + "elsewhere/two"));

  struct stat st {};
  EXPECT_TRUE(door.Stat("uno", st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_FALSE(door.Stat("two", st));
  EXPECT_FALSE(door.Remove("two"));
  EXPECT_NE(std::string::npos, TFolderDoor::LastRefusal().find("two")) << TFolderDoor::LastRefusal();

  // Remove never removes a folder; RenameNoReplace keeps an existing name.
  ASSERT_EQ(0, ::mkdir((dir_ + "b/sub").c_str(), 0755));
  EXPECT_FALSE(door.Remove("sub"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "b/sub"));
  Write(dir_ + "b/three", "3");
  EXPECT_FALSE(door.RenameNoReplace("three", "uno"));
  EXPECT_EQ(EEXIST, errno);
  EXPECT_EQ("1", Read(dir_ + "b/uno"));
  EXPECT_TRUE(door.RenameNoReplace("three", "tres"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "b/three"));
  EXPECT_EQ("3", Read(dir_ + "b/tres"));

  std::string name;
  const int fd = door.CreateUnique("new.", ".tmp", name);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(12u + 4u, name.size());
  EXPECT_TRUE(std::filesystem::exists(dir_ + "b/" + name));
}

// A folder another account may pass but not list (rwx--x--x): its files open as before.
TEST_F(FolderDoorTest, AFolderThatMayBePassedButNotListedStillOpens) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  ASSERT_EQ(0, ::chmod(dir_.c_str(), 0711));
  Write(dir_ + "plain", "bytes");
  const std::string folder = dir_;
  EXPECT_EQ(0, otheraccount::Run(other, [&] {
              const int fd = TFolderDoor::OpenPath(folder + "plain", O_RDONLY);
              char byte = 0;
              return fd >= 0 && ::read(fd, &byte, 1) == 1 && byte == 'b' ? 0 : 1;
            }));
}

// A folder another account may write and pass but not read (rwx-wx-wx, a drop box): a door for
// names works in it as in any other; listing it or flushing its entries cannot be done, and every
// way to ask for that says so (EACCES, naming the folder) instead of answering as if done.
TEST_F(FolderDoorTest, AFolderThatMayNotBeReadIsNeverListedOrFlushedAsIfItWere) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  ASSERT_EQ(0, ::chmod(dir_.c_str(), 0733));
  Write(dir_ + "plain", "bytes");
  const std::string folder = dir_;
  EXPECT_EQ(0, otheraccount::Run(other, [&] {
              const auto refused = [&](bool done) {
                return !done && errno == EACCES && TFolderDoor::LastRefusal().find(folder) != std::string::npos;
              };
              const TFolderDoor names(folder, TFolderDoor::Use::Names);
              if (names.Readable()) return 1;
              std::string made;
              const int fd = names.CreateUnique("made.", "", made);
              if (fd < 0) return 2;
              ::close(fd);
              if (!names.Rename(made, "renamed") || !names.Remove("renamed")) return 3;
              if (!refused(names.Sync())) return 4;
              std::vector<std::string> listed{"left from before"};
              if (!refused(names.List(listed)) || !listed.empty()) return 5;
              // Wanted for reading: refused when asked, before anything is done in it.
              try {
                const TFolderDoor read(folder);
                return 6;
              } catch (const EFOpenError& e) {
                if (errno != EACCES || std::string(e.what()).find(folder) == std::string::npos) return 7;
              }
              // OpenFolder's descriptor is one fsync and getdents work on, or there is none.
              const int opened = TFolderDoor::OpenFolder(folder);
              if (opened >= 0) {
                const bool synced = ::fsync(opened) == 0;
                ::close(opened);
                return synced ? 8 : 9;
              }
              if (errno != EACCES) return 10;
              // Whole-path renames and removals need the names only.
              if (!TFolderDoor::RenamePath(folder + "plain", folder + "moved") || !TFolderDoor::RemovePath(folder + "moved"))
                return 11;
              return 0;
            }));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "moved"));
}

// Listing: every name but "." and "..", sorted; a descriptor opened O_PATH is listed as well.
TEST_F(FolderDoorTest, ListGivesTheNamesSorted) {
  for (const char* name : {"b", "a", ".hidden", "c"}) Write(dir_ + name, "x");
  ASSERT_EQ(0, ::mkdir((dir_ + "folder").c_str(), 0755));
  const std::vector<std::string> expected = {".hidden", "a", "b", "c", "folder"};
  std::vector<std::string> names;
  EXPECT_TRUE(TFolderDoor(dir_).List(names));
  EXPECT_EQ(expected, names);
  const int path = ::open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(path, 0);
  names.clear();
  EXPECT_TRUE(TFolderDoor::ListFolder(path, names));
  ::close(path);
  EXPECT_EQ(expected, names);
}

TEST_F(FolderDoorTest, MissingFolderRaisesNamingIt) {
  try {
    const TFolderDoor door(dir_ + "missing");
    FAIL() << "opened a missing folder";
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find(dir_ + "missing")) << e.what();
  }
}

// Links another account made in a folder it may write are never followed: not at a file's
// name, not on the way to a folder; the same account's links elsewhere are.
TEST_F(FolderDoorTest, LinksOfAnotherAccountInASharedFolderAreRefused) {
  otheraccount::Account other;
  if (!Shared("shared", other)) GTEST_SKIP() << "needs root and the account nobody";
  const std::string shared = dir_ + "shared/";
  ASSERT_EQ(0, ::mkdir((dir_ + "private").c_str(), 0700));
  Write(dir_ + "private/secret", "secret");
  ASSERT_EQ(0, ::mkdir((dir_ + "private/folder").c_str(), 0700));

  // The other account plants its links in the shared folder.
  const std::string target = dir_ + "private/secret";
  const std::string newTarget = dir_ + "private/created";
  const std::string folderTarget = dir_ + "private/folder";
  ASSERT_EQ(0, otheraccount::Run(other, [&] {
              return ::symlink(target.c_str(), (shared + "db").c_str()) == 0 &&
                             ::symlink(newTarget.c_str(), (shared + "dangling").c_str()) == 0 &&
                             ::symlink(folderTarget.c_str(), (shared + "VTQ").c_str()) == 0
                         ? 0
                         : 1;
            }));
  // Root's own link there is followed.
  ASSERT_EQ(0, ::symlink(target.c_str(), (shared + "roots").c_str()));

  const TFolderDoor door(shared);
  EXPECT_TRUE(door.OthersMayWrite());
  for (const char* name : {"db", "dangling"}) {
    errno = 0;
    EXPECT_EQ(-1, door.OpenFile(name, O_RDWR | O_CREAT | O_TRUNC, 0644)) << name;
    EXPECT_EQ(EPERM, errno) << name;
    const std::string why = TFolderDoor::LastRefusal();
    EXPECT_NE(std::string::npos, why.find(shared + name)) << why;
    EXPECT_NE(std::string::npos, why.find("another account")) << why;
  }
  EXPECT_EQ("secret", Read(target));
  EXPECT_FALSE(std::filesystem::exists(newTarget));

  const int fd = door.OpenFile("roots", O_RDONLY);
  ASSERT_GE(fd, 0) << TFolderDoor::LastRefusal();
  EXPECT_EQ("secret", ReadFd(fd));
  ::close(fd);

  try {
    const TFolderDoor through(shared + "VTQ");
    FAIL() << "followed the other account's link on the way";
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find(shared + "VTQ")) << e.what();
  }
  EXPECT_EQ(-1, TFolderDoor::OpenPath(shared + "VTQ/file", O_RDWR | O_CREAT, 0644));
  EXPECT_FALSE(std::filesystem::exists(folderTarget + "/file"));

  // In a folder nobody else may write, a link that belongs to another account is followed:
  // only whoever may change the folder chooses where its links lead.
  ASSERT_EQ(0, ::symlink(target.c_str(), (dir_ + "private/given").c_str()));
  ASSERT_EQ(0, ::lchown((dir_ + "private/given").c_str(), other.uid, other.gid));
  const int given = TFolderDoor::OpenPath(dir_ + "private/given", O_RDONLY);
  EXPECT_GE(given, 0) << TFolderDoor::LastRefusal();
  if (given >= 0) ::close(given);
}

}  // namespace
