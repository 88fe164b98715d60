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
#include "HardLinkProtectionOff.h"
#include "OtherAccount.h"
#include "Streams.h"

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

// A second name of one of the user's private files in a folder others may write, as another
// account could make it: the door opens it in no mode (O_TRUNC empties nothing), nor does a file
// stream, each naming it; the file keeps its bytes. Once the name is the file's only one it opens,
// and in a folder nobody else may write the user's own second names work as before.
TEST_F(FolderDoorTest, AFileWithASecondNameOpensOnlyInAFolderNobodyElseMayWrite) {
  const std::string mine = dir_ + "mine/", shared = dir_ + "shared/";
  ASSERT_EQ(0, ::mkdir(mine.c_str(), 0700));
  ASSERT_EQ(0, ::mkdir(shared.c_str(), 0700));
  ASSERT_EQ(0, ::chmod(shared.c_str(), 0770));
  Write(mine + "notes.txt", "private notes");
  ASSERT_EQ(0, ::link((mine + "notes.txt").c_str(), (shared + "Sarnix.MDB-wal").c_str()));
  const std::string planted = shared + "Sarnix.MDB-wal";

  const TFolderDoor door(shared);
  ASSERT_TRUE(door.OthersMayWrite());
  for (const int flags : {O_RDONLY, O_WRONLY | O_TRUNC, O_RDWR | O_CREAT, O_WRONLY | O_APPEND}) {
    errno = 0;
    EXPECT_EQ(-1, door.OpenFile("Sarnix.MDB-wal", flags)) << flags;
    EXPECT_EQ(EMLINK, errno) << flags;
    const std::string why = TFolderDoor::LastRefusal();
    EXPECT_NE(std::string::npos, why.find("\"" + planted + "\": the file has 2 names (hard links)")) << why;
  }
  EXPECT_EQ(-1, TFolderDoor::OpenPath(planted, O_RDWR));
  for (const unsigned mode : {fmCreate, fmOpenRead, fmOpenReadWrite}) {
    try {
      TFileStream stream(planted, mode);
      ADD_FAILURE() << "a stream opened " << planted << " in mode " << mode;
    } catch (const Exception& e) {
      EXPECT_NE(std::string::npos, e.Message().find("\"" + planted + "\": the file has 2 names")) << e.Message();
    }
  }
  EXPECT_EQ("private notes", Read(mine + "notes.txt"));

  // The user's own second name in the private folder.
  ASSERT_EQ(0, ::link(planted.c_str(), (mine + "copy.txt").c_str()));
  const int own = TFolderDoor::OpenPath(mine + "copy.txt", O_RDONLY);
  EXPECT_GE(own, 0) << TFolderDoor::LastRefusal();
  if (own >= 0) ::close(own);
  // The only name left.
  ASSERT_EQ(0, ::unlink((mine + "notes.txt").c_str()));
  ASSERT_EQ(0, ::unlink((mine + "copy.txt").c_str()));
  const int fd = door.OpenFile("Sarnix.MDB-wal", O_RDONLY);
  ASSERT_GE(fd, 0) << TFolderDoor::LastRefusal();
  EXPECT_EQ("private notes", ReadFd(fd));
  ::close(fd);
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
// name, not on the way to a folder; nor is root's own link there, which any account that may
// write the folder may have renamed onto its name. Another account's link in a folder nobody
// else may write is.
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
  // Root's own link there.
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

  EXPECT_EQ(-1, door.OpenFile("roots", O_RDONLY));
  EXPECT_EQ(EPERM, errno);
  EXPECT_NE(std::string::npos, TFolderDoor::LastRefusal().find("\"" + shared + "roots\": it is a link of this account's"))
      << TFolderDoor::LastRefusal();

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

// Who may have put a link at its name decides whether it is followed. Operator B ("nobody")
// keeps links in the shared folder (rwxrwsr-x, not sticky), and operator A ("daemon") renames
// one onto the name B's program opens: refused, though B made it, and so is root's link there,
// which any operator may rename as well. In a sticky folder nobody but B, the folder's owner and
// root can move B's links, so they are followed, as are root's. An administrator's link in a folder of theirs nobody else may
// write (A's 0755 folder in a folder of root's) is followed by every account, root included;
// the same link in a folder of A's that A put into the shared folder is not. B's own links in
// B's home, to the shared folder and to a folder of B's, work.
TEST_F(FolderDoorTest, ALinkIsFollowedOnlyWhereNoOtherAccountCanHavePutItAtItsName) {
  otheraccount::Account b, a;
  std::string why;
  if (!otheraccount::Available(b, why) || !otheraccount::AvailableSecond(a, why)) GTEST_SKIP() << why;
  ASSERT_TRUE(Shared("shared", b));
  const std::string shared = dir_ + "shared/", sticky = dir_ + "sticky/", home = dir_ + "b-home/",
                    lab = dir_ + "lab/", planted = shared + "a-folder/";
  // B's private database and A's data: folders of their own.
  for (const auto& [folder, owner, mode] : {std::tuple{home, b, 0700}, std::tuple{home + "private", b, 0700},
                                            std::tuple{lab, a, 0755}, std::tuple{lab + "2026", a, 0755}}) {
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    ASSERT_EQ(0, ::chown(folder.c_str(), owner.uid, owner.gid));
    ASSERT_EQ(0, ::chmod(folder.c_str(), static_cast<mode_t>(mode)));
  }
  // A home writable by the user's own group, as with a group of one's own.
  ASSERT_EQ(0, ::chmod(home.c_str(), 0775));
  ASSERT_EQ(0, ::mkdir(sticky.c_str(), 0777));
  ASSERT_EQ(0, ::chmod(sticky.c_str(), 01777));
  const std::string privateDb = home + "private/db", labData = lab + "2026/data";
  ASSERT_EQ(0, otheraccount::Run(b, [&] {
              const int fd = ::open(privateDb.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
              return fd >= 0 && ::write(fd, "B", 1) == 1 && ::close(fd) == 0 &&
                             ::symlink((home + "private").c_str(), (shared + "opB-shortcut").c_str()) == 0 &&
                             ::symlink(privateDb.c_str(), (shared + "opB-db").c_str()) == 0 &&
                             ::symlink(privateDb.c_str(), (sticky + "opB-db").c_str()) == 0 &&
                             ::symlink((home + "private").c_str(), (home + "Documents").c_str()) == 0 &&
                             ::symlink(shared.c_str(), (home + "data").c_str()) == 0
                         ? 0
                         : 1;
            }));
  // A moves B's links onto the names B's program opens, keeps a lab with a "current" link, and
  // puts a folder of its own in the shared folder with the same link to B's database in it.
  ASSERT_EQ(0, otheraccount::Run(a, [&] {
              const int fd = ::open(labData.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
              return fd >= 0 && ::write(fd, "A", 1) == 1 && ::close(fd) == 0 &&
                             ::rename((shared + "opB-shortcut").c_str(), (shared + "VTQ").c_str()) == 0 &&
                             ::rename((shared + "opB-db").c_str(), (shared + "Sarnix.MDB").c_str()) == 0 &&
                             ::rename((sticky + "opB-db").c_str(), (sticky + "Sarnix.MDB").c_str()) != 0 &&
                             ::symlink(privateDb.c_str(), (sticky + "opA-db").c_str()) == 0 &&
                             ::symlink((lab + "2026").c_str(), (lab + "current").c_str()) == 0 &&
                             ::mkdir(planted.c_str(), 0755) == 0 && ::chmod(planted.c_str(), 0755) == 0 &&
                             ::symlink((home + "private").c_str(), (planted + "VTQ").c_str()) == 0
                         ? 0
                         : 1;
            }));
  // Root's link in the sticky folder, and one of root's in the shared folder.
  ASSERT_EQ(0, ::symlink(labData.c_str(), (sticky + "roots").c_str()));
  ASSERT_EQ(0, ::symlink(labData.c_str(), (shared + "roots").c_str()));
  Write(shared + "file", "S");

  // What opening `path` does as B, or as root: the byte read, or the refusal (EPERM) naming
  // `refused`.
  struct Case {
    const char* what;
    bool asB;
    std::string path;
    const char* read;     // the byte read when followed
    std::string refused;  // the link named when not
  };
  const std::vector<Case> cases = {
      {"B's link moved onto the folder's name", true, shared + "VTQ/db", nullptr, shared + "VTQ"},
      {"B's link moved onto the file's name", true, shared + "Sarnix.MDB", nullptr, shared + "Sarnix.MDB"},
      {"B's link in a sticky folder", true, sticky + "opB-db", "B", ""},
      {"A's link in a sticky folder", true, sticky + "opA-db", nullptr, sticky + "opA-db"},
      {"root's link in a sticky folder", true, sticky + "roots", "A", ""},
      {"root's link in the shared folder", true, shared + "roots", nullptr, shared + "roots"},
      {"A's link in a folder A put in the shared folder", true, planted + "VTQ/db", nullptr, planted + "VTQ"},
      {"the administrator's link, for B", true, lab + "current/data", "A", ""},
      {"the administrator's link, for root", false, lab + "current/data", "A", ""},
      {"B's own link to a folder of B's, in B's home", true, home + "Documents/db", "B", ""},
      {"B's own link to the shared folder, in B's home", true, home + "data/file", "S", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto open = [&] {
      const int fd = TFolderDoor::OpenPath(c.path, O_RDONLY);
      if (fd < 0) {
        if (c.read) return 1;
        return errno == EPERM && TFolderDoor::LastRefusal().find("\"" + c.refused + "\"") != std::string::npos ? 0 : 2;
      }
      char byte = 0;
      const bool read = ::read(fd, &byte, 1) == 1;
      ::close(fd);
      return c.read && read && byte == c.read[0] ? 0 : 3;
    };
    EXPECT_EQ(0, c.asB ? otheraccount::Run(b, open) : open()) << (c.asB ? "" : TFolderDoor::LastRefusal());
  }
  EXPECT_EQ("B", Read(privateDb));
}

// Root's links in the shared folder, which is not sticky: an operator renames root's link to an
// archive onto the name the lab's data folder has, and (with the kernel's hard-link protection
// off, as it may be) gives a link of root's that leads to where nothing is yet, in a folder only
// root may enter, a second name at the database's name, in the shared folder and in a sticky one.
// Neither root nor another operator follows them: nothing is read from the archive and nothing is
// made in root's folder. Each refusal names the link and says why.
TEST_F(FolderDoorTest, RootsLinksAreNotFollowedWhereAnOperatorChoosesTheirNames) {
  otheraccount::Account b, a;
  std::string why;
  if (!otheraccount::Available(b, why) || !otheraccount::AvailableSecond(a, why)) GTEST_SKIP() << why;
  ASSERT_TRUE(Shared("shared", b));
  const std::string shared = dir_ + "shared/", sticky = dir_ + "sticky/", archive = dir_ + "archive/",
                    rootOnly = dir_ + "root-only/";
  ASSERT_EQ(0, ::mkdir(sticky.c_str(), 0777));
  ASSERT_EQ(0, ::chmod(sticky.c_str(), 01777));
  ASSERT_EQ(0, ::mkdir(archive.c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(rootOnly.c_str(), 0700));
  Write(archive + "data", "archive");
  ASSERT_EQ(0, ::symlink(archive.c_str(), (shared + "VTQ-2025").c_str()));
  ASSERT_EQ(0, ::symlink((rootOnly + "made").c_str(), (sticky + "roots-new").c_str()));
  ASSERT_EQ(0, otheraccount::Run(a, [&] {
              return ::rename((shared + "VTQ-2025").c_str(), (shared + "VTQ").c_str()) == 0 ? 0 : 1;
            }));
  {
    const THardLinkProtectionOff off;
    if (!off.Off()) GTEST_SKIP() << "fs.protected_hardlinks cannot be turned off here";
    ASSERT_EQ(0, otheraccount::Run(a, [&] {
                return ::linkat(AT_FDCWD, (sticky + "roots-new").c_str(), AT_FDCWD, (shared + "Sarnix.MDB").c_str(),
                                0) == 0 &&
                               ::linkat(AT_FDCWD, (sticky + "roots-new").c_str(), AT_FDCWD,
                                        (sticky + "Sarnix.MDB").c_str(), 0) == 0
                           ? 0
                           : 1;
              }));
  }
  struct Case {
    const char* what;
    std::string path;
    std::string refused;  // the link named
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"root's link renamed onto the data folder's name", shared + "VTQ/data", shared + "VTQ",
       "without the sticky bit"},
      {"a second name of root's link in the shared folder", shared + "Sarnix.MDB", shared + "Sarnix.MDB",
       "names (hard links)"},
      {"a second name of root's link in a sticky folder", sticky + "Sarnix.MDB", sticky + "Sarnix.MDB",
       "names (hard links)"},
  };
  for (const bool asRoot : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (asRoot ? ", for root" : ", for another operator"));
      const auto open = [&] {
        const int fd = TFolderDoor::OpenPath(c.path, O_RDWR | O_CREAT, 0644);
        if (fd >= 0) {
          ::close(fd);
          return 1;
        }
        const std::string refusal = TFolderDoor::LastRefusal();
        return errno == EPERM && refusal.find("\"" + c.refused + "\"") != std::string::npos &&
                       refusal.find(c.reason) != std::string::npos
                   ? 0
                   : 2;
      };
      EXPECT_EQ(0, asRoot ? open() : otheraccount::Run(b, open)) << TFolderDoor::LastRefusal();
    }
  }
  EXPECT_EQ("archive", Read(archive + "data"));
  EXPECT_FALSE(std::filesystem::exists(rootOnly + "made"));
  // The refusal of a second name says how to find the other one.
  EXPECT_EQ(-1, TFolderDoor::OpenPath(shared + "Sarnix.MDB", O_RDONLY));
  EXPECT_NE(std::string::npos, TFolderDoor::LastRefusal().find("find / -samefile \"" + shared + "Sarnix.MDB\""))
      << TFolderDoor::LastRefusal();
}

}  // namespace
