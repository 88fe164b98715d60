// sarnix-setup --system as root runs it at every install and upgrade, on a folder every operator
// may write: whatever an operator puts there (links planted before the walk, a file swapped for
// a link while it runs, a hard link), root changes nothing outside the folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include "OtherAccount.h"
#include "SystemFolderSetup.h"

namespace {

namespace fs = std::filesystem;

struct Mode {
  unsigned mode = 0;
  gid_t group = 0;
  bool operator==(const Mode&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Mode& m) {
  return out << "mode " << std::oct << std::setfill('0') << std::setw(4) << m.mode << std::dec << " group " << m.group;
}

// The group the walk gives: "sarnix" where the machine has it, else the folder keeps its own.
gid_t SharedGroup() {
  const group* g = ::getgrnam("sarnix");
  return g ? g->gr_gid : otheraccount::kSharedGroup;
}

Mode ModeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {static_cast<unsigned>(st.st_mode & 07777), st.st_gid};
}

bool MakeFile(const std::string& path, unsigned mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  ::fchmod(fd, mode);
  return ::close(fd) == 0;
}

class SystemFolderSetupTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!otheraccount::Available(other_, why_)) GTEST_SKIP() << why_;
    char pattern[] = "/tmp/sarnix_system_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    root_ = pattern;
    ASSERT_EQ(0, ::chmod(root_.c_str(), 0755));
    common_ = root_ + "/var-lib-sarnix";
    ASSERT_TRUE(otheraccount::MakeSharedFolder(common_));
    // Root's own files outside the folder, which no operator may read or change.
    ASSERT_EQ(0, ::mkdir((root_ + "/etc").c_str(), 0755));
    for (const char* name : {"/etc/shadow", "/etc/gshadow", "/etc/hard"})
      ASSERT_TRUE(MakeFile(root_ + name, 0600)) << name;
    ASSERT_EQ(0, ::mkdir((root_ + "/etc/private").c_str(), 0700));
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  otheraccount::Account other_;
  std::string why_, root_, common_;
};

TEST_F(SystemFolderSetupTest, RootNeverChangesWhatAnOperatorsLinksLeadTo) {
  const std::string shadow = root_ + "/etc/shadow";
  const std::string gshadow = root_ + "/etc/gshadow";
  const std::string privateFolder = root_ + "/etc/private";
  const std::string common = common_;
  // Planted before the walk: links to a file and to a folder outside, a folder of the
  // operator's with a link in it, and a file of the operator's that the walk is to share.
  ASSERT_EQ(0, otheraccount::Run(other_, [&] {
              const bool ok = ::symlink(gshadow.c_str(), (common + "/Sarnix.MDB.unsaved-run.1.new").c_str()) == 0 &&
                              ::symlink(privateFolder.c_str(), (common + "/VTQ").c_str()) == 0 &&
                              ::mkdir((common + "/mine").c_str(), 0755) == 0 &&
                              ::symlink(gshadow.c_str(), (common + "/mine/deeper").c_str()) == 0 &&
                              MakeFile(common + "/mine/Limestone_L-7_2.RAW", 0600);
              return ok ? 0 : 1;
            }));
  const Mode mine = ModeOf(common_ + "/mine"), mineRaw = ModeOf(common_ + "/mine/Limestone_L-7_2.RAW");
  // On a machine that lets anyone link any file (protected_hardlinks off), a hard link.
  ASSERT_EQ(0, ::link((root_ + "/etc/hard").c_str(), (common_ + "/hard").c_str()));

  // Swapped during the walk: a file of the operator's and a link to root's file take turns
  // under one name, as fast as the operator's process can rename them.
  const pid_t racer = otheraccount::Start(other_, [&] {
    const std::string name = common + "/swap", file = common + "/swap.file", link = common + "/swap.link";
    for (;;) {
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) ::close(fd);
      ::rename(file.c_str(), name.c_str());
      ::symlink(shadow.c_str(), link.c_str());
      ::rename(link.c_str(), name.c_str());
    }
    return 0;
  });
  ASSERT_GT(racer, 0);
  int walks = 0;
  for (; walks < 3000 && ModeOf(shadow).mode == 0600; ++walks) PrepareSystemCommonFolder(common_);
  otheraccount::Stop(racer);

  EXPECT_EQ(ModeOf(shadow), (Mode{0600, 0})) << "after " << walks << " walks";
  EXPECT_EQ(ModeOf(gshadow), (Mode{0600, 0}));
  EXPECT_EQ(ModeOf(root_ + "/etc/hard"), (Mode{0600, 0}));
  EXPECT_EQ(ModeOf(privateFolder), (Mode{0700, 0}));
  // A folder of the operator's that the lab's programs do not use is left as it was made, with
  // what is in it.
  EXPECT_EQ(ModeOf(common_ + "/mine"), mine);
  EXPECT_EQ(ModeOf(common_ + "/mine/Limestone_L-7_2.RAW"), mineRaw);
  const std::vector<std::string> lines = PrepareSystemCommonFolder(common_);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "left alone: " + common_ + "/hard (it has other names elsewhere: a hard link)"),
            lines.end());
}

// The set-up makes the shared data folder and its files below the common folder; a link an
// operator put on the way is named, and root goes no further.
TEST_F(SystemFolderSetupTest, LinksAnOperatorPutOnTheWayAreNamed) {
  const std::string privateFolder = root_ + "/etc/private";
  const std::string common = common_;
  ASSERT_EQ(0, otheraccount::Run(other_, [&] {
              return ::symlink(privateFolder.c_str(), (common + "/VTQ").c_str()) == 0 ? 0 : 1;
            }));
  const std::vector<std::string> paths = {"VTQ/Sarnix Vuzi Pro/Sarnix.MDB", "VTQ/Sarnix Vuzi Pro/Blank_Raw_Data.RAW"};
  EXPECT_EQ(ForeignLinksOnTheWay(common_, paths),
            std::vector<std::string>{"not usable: " + common_ + "/VTQ is a link made by another account; it was not followed"});
  // Root's own link there is named as well: any operator may have renamed it onto that name (an
  // archive's link onto the data folder's).
  fs::remove(common_ + "/VTQ");
  ASSERT_EQ(0, ::symlink(privateFolder.c_str(), (common_ + "/VTQ").c_str()));
  EXPECT_EQ(ForeignLinksOnTheWay(common_, paths),
            std::vector<std::string>{"not usable: " + common_ +
                                     "/VTQ is a link of this account's in a folder other accounts may write without the "
                                     "sticky bit, where any of them may have moved it onto this name; no link there is "
                                     "followed"});
  // Root's link in a folder of root's nobody else may write leads on.
  ASSERT_EQ(0, ::symlink((root_ + "/etc/private").c_str(), (root_ + "/etc/linked").c_str()));
  EXPECT_TRUE(ForeignLinksOnTheWay(root_ + "/etc", {"linked/Sarnix Vuzi Pro/Sarnix.MDB"}).empty());
}

// An operator's program that runs as its owner or group: shared by root's walk (given the
// group, made group-writable), it would let every member rewrite what runs as that account and
// let anyone who runs it act as the group. Such a program is no file of the lab's programs and
// is left as it was made; what is shared (a raw-data file) loses its set-id bits, and a folder
// keeps the set-group-id bit that gives what is made in it the folder's group.
TEST_F(SystemFolderSetupTest, SharedFilesLoseTheirSetIdBits) {
  const std::string common = common_;
  ASSERT_EQ(0, otheraccount::Run(other_, [&] {
              const bool ok = MakeFile(common + "/tool", 06755) && MakeFile(common + "/group-tool", 02750) &&
                              MakeFile(common + "/Limestone_L-7_2.RAW", 02644) &&
                              ::mkdir((common + "/mine").c_str(), 0755) == 0 &&
                              ::chmod((common + "/mine").c_str(), 06755) == 0;
              return ok ? 0 : 1;
            }));
  // As the operator left them (the folder's group: the set-group-id bits stay).
  ASSERT_EQ(ModeOf(common_ + "/tool").mode, 06755u);
  ASSERT_EQ(ModeOf(common_ + "/group-tool").mode, 02750u);
  ASSERT_EQ(ModeOf(common_ + "/mine").mode, 06755u);

  const Mode tool = ModeOf(common_ + "/tool"), groupTool = ModeOf(common_ + "/group-tool"),
             mine = ModeOf(common_ + "/mine");

  PrepareSystemCommonFolder(common_);
  EXPECT_EQ(ModeOf(common_ + "/tool"), tool);
  EXPECT_EQ(ModeOf(common_ + "/group-tool"), groupTool);
  EXPECT_EQ(ModeOf(common_ + "/Limestone_L-7_2.RAW"), (Mode{0664, SharedGroup()}));
  EXPECT_EQ(ModeOf(common_ + "/mine"), mine);
  EXPECT_EQ(ModeOf(common_), (Mode{02775, SharedGroup()}));
}

// Root's walk opens to the lab only what the lab's programs use: the folders of the shared data
// folder, and there the databases, their side files, raw-data files and marks (each judged by its
// content as well as its name). An operator's private note, another's note renamed to a raw-data
// name, a private folder and what is in it are left as their owners made them, and each is named
// in root's output.
TEST_F(SystemFolderSetupTest, OnlyWhatTheLabsProgramsUseIsShared) {
  // The shared data folder as an operator's first start made it (rwxr-xr-x).
  const std::string vtq = common_ + "/VTQ", data = vtq + "/Sarnix Vuzi Pro";
  const std::string sqlite("SQLite format 3\0 and pages", 26);
  struct Item {
    const char* name;
    unsigned made;
    std::string bytes;
    unsigned shared;  // 0: left as made
  };
  const Item items[] = {
      {"Sarnix.MDB", 0644, sqlite, 0664},
      {"Sarnix.MDB-wal", 0644, std::string("\x37\x7f\x06\x82 frames", 10), 0664},
      {"Sarnix.MDB-journal", 0640, std::string(8, '\0') + "pages", 0660},
      {"Sarnix.MDB.unsaved-run.7-0123abcd", 0640, "7\nFlour\nB1\n1\n12\n", 0660},
      {"Limestone_L-7_2.RAW", 0600, sqlite, 0660},
      {"note.txt", 0600, "the operator's own words", 0},
      {"renamed.RAW", 0600, "another operator's note, renamed", 0},
      {"Sarnix.MDB-shm", 0600, "not the index of a WAL", 0},
      {"private", 0700, "", 0},
  };
  ASSERT_EQ(0, otheraccount::Run(other_, [&] {
              if (::mkdir(vtq.c_str(), 0755) != 0 || ::mkdir(data.c_str(), 0755) != 0) return 1;
              for (const Item& item : items) {
                const std::string path = data + "/" + item.name;
                if (std::string(item.name) == "private") {
                  if (::mkdir(path.c_str(), item.made) != 0 || !MakeFile(path + "/inside.MDB", 0600)) return 1;
                  continue;
                }
                if (!MakeFile(path, item.made)) return 1;
                const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                const bool written = fd >= 0 && ::write(fd, item.bytes.data(), item.bytes.size()) ==
                                                    static_cast<ssize_t>(item.bytes.size());
                if (fd >= 0) ::close(fd);
                if (!written) return 1;
              }
              return 0;
            }));
  std::vector<Mode> before;
  for (const Item& item : items) before.push_back(ModeOf(data + "/" + item.name));
  const Mode inside = ModeOf(data + "/private/inside.MDB");

  const std::vector<std::string> lines = PrepareSystemCommonFolder(common_);
  std::string said;
  for (const std::string& line : lines) said += line + "\n";
  EXPECT_EQ(ModeOf(vtq), (Mode{02775, SharedGroup()}));
  EXPECT_EQ(ModeOf(data), (Mode{02775, SharedGroup()}));
  for (std::size_t i = 0; i < std::size(items); ++i) {
    const Item& item = items[i];
    const std::string path = data + "/" + item.name;
    SCOPED_TRACE(path);
    const bool named = said.find(std::string(kLeftAsMade) + path + " (") != std::string::npos;
    if (item.shared) {
      EXPECT_EQ(ModeOf(path), (Mode{item.shared, SharedGroup()}));
      EXPECT_FALSE(named) << said;
    } else {
      EXPECT_EQ(ModeOf(path), before[i]);
      EXPECT_TRUE(named) << said;
    }
  }
  EXPECT_EQ(ModeOf(data + "/private/inside.MDB"), inside);
}

}  // namespace
