#include "FileUtils.h"
#include "FolderDoor.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Exceptions.h"
#include "OtherAccount.h"
#include "Streams.h"

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/sarnix_files_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = IncludeTrailingPathDelimiter(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().find(".tmp") != std::string::npos) names.push_back(e.path().string());
    return names;
  }
  std::string dir_;
};

TEST(FileNameTest, NameParts) {
  EXPECT_EQ("/a/b.c/data.RAW", ChangeFileExt("/a/b.c/data.ADTG", ".RAW"));
  EXPECT_EQ("/a/b.c/data.LOG", ChangeFileExt("/a/b.c/data", ".LOG"));
  EXPECT_EQ("/a/b.c/", ExtractFilePath("/a/b.c/data"));
  EXPECT_EQ("", ExtractFilePath("data.txt"));
  EXPECT_EQ("data", ExtractFileName("/a/b.c/data"));
  EXPECT_EQ("", ExtractFileExt("/a/b.c/data"));
  EXPECT_EQ(".INI", ExtractFileExt("Sarnix.INI"));
  EXPECT_EQ("/a/", IncludeTrailingPathDelimiter("/a"));
  EXPECT_EQ("/a/", IncludeTrailingPathDelimiter("/a/"));
  EXPECT_EQ("/a", ExcludeTrailingPathDelimiter("/a/"));
}

TEST(FileNameTest, MasksIgnoreCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"Sample.adtg", "*.ADTG", true}, {"Sample.adtg.bak", "*.ADTG", false},
      {"plot1.cfg", "plot?.CFG", true}, {"plot10.cfg", "plot?.CFG", false},
      {"README", "*.*", true},         {"abc", "a*b*c", true},
      {"ac", "a*b*c", false},          {"", "*", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.match, MatchesMask(c.name, c.mask)) << c.name << " " << c.mask;
}

TEST_F(FileUtilsTest, FoldersAndFindFiles) {
  const std::string deep = dir_ + "x/y/z/";
  EXPECT_FALSE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(FileExists(deep));
  EXPECT_THROW(ForceDirectories(""), EInOutError);

  Write("b.ADTG", "1");
  Write("a.adtg", "2");
  Write("c.RAW", "3");
  ForceDirectories(dir_ + "d.adtg");  // folders are not listed
  EXPECT_EQ((std::vector<std::string>{"a.adtg", "b.ADTG"}), FindFiles(dir_, "*.ADTG"));
  EXPECT_TRUE(FindFiles(dir_ + "missing", "*").empty());

  const std::string before = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(deep));
  EXPECT_EQ(std::filesystem::canonical(deep).string(), GetCurrentDir());
  EXPECT_FALSE(SetCurrentDir(dir_ + "missing"));
  SetCurrentDir(before);
}

TEST_F(FileUtilsTest, DeleteNeverDropsProtectedFiles) {
  Write("c.txt", "A");
  ASSERT_TRUE(FileSetReadOnly(dir_ + "c.txt", true));
  EXPECT_TRUE(FileIsReadOnly(dir_ + "c.txt"));
  EXPECT_FALSE(DeleteFile(dir_ + "c.txt"));
  ASSERT_TRUE(FileSetReadOnly(dir_ + "c.txt", false));
  EXPECT_FALSE(FileIsReadOnly(dir_ + "c.txt"));
  EXPECT_TRUE(DeleteFile(dir_ + "c.txt"));
  EXPECT_FALSE(DeleteFile(dir_ + "c.txt"));
}

TEST_F(FileUtilsTest, CopyFileKeepsTimeAndRespectsTarget) {
  Write("src.bin", std::string("data\0more", 9));
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (dir_ + "src.bin").c_str(), times, 0));

  EXPECT_TRUE(CopyFile(dir_ + "src.bin", dir_ + "dst.bin", true));
  EXPECT_EQ(std::string("data\0more", 9), Read("dst.bin"));
  TDateTime srcAge = 0, dstAge = 0;
  ASSERT_TRUE(FileAge(dir_ + "src.bin", srcAge));
  ASSERT_TRUE(FileAge(dir_ + "dst.bin", dstAge));
  EXPECT_DOUBLE_EQ(srcAge, dstAge);

  Write("other.bin", "other");
  EXPECT_FALSE(CopyFile(dir_ + "other.bin", dir_ + "dst.bin", true));
  EXPECT_EQ(9u, Read("dst.bin").size());
  EXPECT_TRUE(CopyFile(dir_ + "other.bin", dir_ + "dst.bin", false));
  EXPECT_EQ("other", Read("dst.bin"));
  FileSetReadOnly(dir_ + "dst.bin", true);
  EXPECT_FALSE(CopyFile(dir_ + "src.bin", dir_ + "dst.bin", false));
  EXPECT_EQ("other", Read("dst.bin"));
  EXPECT_FALSE(CopyFile(dir_ + "missing.bin", dir_ + "new.bin", false));
  EXPECT_FALSE(FileExists(dir_ + "new.bin"));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(FileUtilsTest, FileAgeIsLocalTime) {
  Write("f.txt", "x");
  const time_t t = 1262347200;  // 2010-01-01 12:00:00 UTC
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (dir_ + "f.txt").c_str(), times, 0));
  std::tm local{};
  localtime_r(&t, &local);
  const double expected = 40179.5 + local.tm_gmtoff / 86400.0;  // 40179 = 2010-01-01
  EXPECT_NEAR(expected, FileDateTime(dir_ + "f.txt"), 1e-9);
  TDateTime age = 0;
  EXPECT_FALSE(FileAge(dir_ + "missing", age));
  EXPECT_THROW(FileDateTime(dir_ + "missing"), EInOutError);
}

TEST_F(FileUtilsTest, WriteFileAtomicReplacesOrKeepsTheOldFile) {
  const std::string name = dir_ + "Sarnix.INI";
  WriteFileAtomic(name, "first");
  EXPECT_EQ("first", Read("Sarnix.INI"));
  chmod(name.c_str(), 0640);
  WriteFileAtomic(name, std::string("second\0", 7));
  EXPECT_EQ(std::string("second\0", 7), Read("Sarnix.INI"));
  struct stat st {};
  stat(name.c_str(), &st);
  EXPECT_EQ(0640u, st.st_mode & 0777);

  FileSetReadOnly(name, true);
  int error = 0;
  EXPECT_THROW(WriteFileAtomic(name, "third", &error), EFCreateError);
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(std::string("second\0", 7), Read("Sarnix.INI"));
  EXPECT_THROW(WriteFileAtomic(dir_ + "missing/x.INI", "x", &error), EFCreateError);
  EXPECT_EQ(error, ENOENT);
  EXPECT_TRUE(Leftovers().empty());
}

// Saves that flush the folder after their rename, into a folder this account may write and pass
// but not read (rwx-wx-wx): the flush cannot be done there, so each is refused before anything
// is written, naming the folder, and leaves nothing behind. None is told done.
TEST_F(FileUtilsTest, SavesIntoAFolderTheyCannotFlushAreRefusedBeforeWriting) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  char pattern[] = "/tmp/sarnix_source_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string source = std::string(pattern) + "/source";
  std::ofstream(source) << "new";
  ASSERT_EQ(0, ::chmod(pattern, 0755));
  ASSERT_EQ(0, ::chmod(dir_.c_str(), 0733));
  const std::string target = dir_ + "Sarnix.INI";
  // Each answers 0 when told done, else the error it gave (1 when it did not name the folder).
  const std::pair<const char*, std::function<int()>> saves[] = {
      {"CopyFile", [&] { return CopyFile(source, target, false) ? 0 : errno; }},
      {"WriteFileAtomic",
       [&] {
         int error = 0;
         try {
           WriteFileAtomic(target, "new", &error);
           return 0;
         } catch (const Exception& e) {
           return e.Message().find(dir_) == std::string::npos ? 1 : error;
         }
       }},
  };
  for (const auto& [what, save] : saves) {
    EXPECT_EQ(EACCES, otheraccount::Run(other, save)) << what;
    EXPECT_FALSE(FileExists(target)) << what;
    EXPECT_TRUE(Leftovers().empty()) << what;
  }
  std::filesystem::remove_all(pattern);
}

// A folder every operator may write, as the machine's common data folder: a link another
// account planted there under a name our program is about to write (to one of our files, or
// dangling where we may create one) is refused and named; nothing it leads to is written or
// made. Our own links there are not followed either (any operator may have moved one onto the
// name), while links in folders only their owner may write are.
TEST_F(FileUtilsTest, ALinkAnotherAccountPlantedInASharedFolderIsNotFollowed) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  ASSERT_EQ(0, ::chmod(dir_.c_str(), 0755));
  const std::string common = dir_ + "common/";
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  ASSERT_TRUE(ForceDirectories(dir_ + "own"));
  Write("own/.bashrc", "mine");
  const std::string victim = dir_ + "own/.bashrc";
  const std::string missing = dir_ + "own/made-by-us";
  ASSERT_EQ(0, otheraccount::Run(other, [&] {
              return ::symlink(victim.c_str(), (common + "Limestone_L-7_2.RAW").c_str()) == 0 &&
                             ::symlink(missing.c_str(), (common + "dangling.RAW").c_str()) == 0
                         ? 0
                         : 1;
            }));

  const std::pair<const char*, std::function<void(const std::string&)>> writers[] = {
      {"WriteFileAtomic", [](const std::string& name) { WriteFileAtomic(name, "raw data"); }},
      {"TFileStream", [](const std::string& name) { TFileStream(name, fmCreate).Write("raw data", 8); }},
      {"ReplaceableFile", [](const std::string& name) { ReplaceableFile(name); }},
  };
  for (const auto& [writer, write] : writers)
    for (const std::string& link : {common + "Limestone_L-7_2.RAW", common + "dangling.RAW"}) {
      try {
        write(link);
        ADD_FAILURE() << writer << " followed " << link;
      } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + link +
                                   "\". It is a link made by another account; it was not followed.")
            << writer;
      }
    }
  EXPECT_EQ(Read("own/.bashrc"), "mine");
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(std::filesystem::is_symlink(common + "Limestone_L-7_2.RAW"));  // left as it was

  // A link of our own in the shared folder, which is not sticky, is refused as well, and named.
  ASSERT_EQ(0, ::symlink((dir_ + "own/report.txt").c_str(), (common + "report.txt").c_str()));
  try {
    WriteFileAtomic(common + "report.txt", "ours");
    ADD_FAILURE() << "followed our own link in the shared folder";
  } catch (const EFCreateError& e) {
    EXPECT_NE(std::string::npos, e.Message().find("without the sticky bit")) << e.Message();
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "own/report.txt"));
  // So does another account's link in a folder nobody else may write.
  ASSERT_EQ(0, ::symlink((dir_ + "own/kept.txt").c_str(), (dir_ + "own/link.txt").c_str()));
  ASSERT_EQ(0, ::lchown((dir_ + "own/link.txt").c_str(), other.uid, other.gid));
  WriteFileAtomic(dir_ + "own/link.txt", "followed");
  EXPECT_EQ(Read("own/kept.txt"), "followed");
}

// Another account puts a link to a folder of ours in the shared folder, under the name of a
// folder the program writes into: a copy (a settings file seeded, a damaged file kept aside), a
// save, a file stream and the making of folders refuse the way, and nothing in our folder is
// replaced or made.
TEST_F(FileUtilsTest, AFolderOnTheWayLinkedByAnotherAccountIsNotEntered) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  ASSERT_EQ(0, ::chmod(dir_.c_str(), 0755));
  const std::string common = dir_ + "common/";
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  ASSERT_TRUE(ForceDirectories(dir_ + "own"));
  Write("own/Sarnix.INI", "mine");
  Write("source.INI", "seeded");
  const std::string own = dir_ + "own";
  ASSERT_EQ(0, otheraccount::Run(other, [&] { return ::symlink(own.c_str(), (common + "VTQ").c_str()) == 0 ? 0 : 1; }));

  const std::pair<const char*, std::function<bool(const std::string&)>> writers[] = {
      {"CopyFile replacing", [&](const std::string& name) { return CopyFile(dir_ + "source.INI", name, false); }},
      {"CopyFile new", [&](const std::string& name) { return CopyFile(dir_ + "source.INI", name, true); }},
      {"WriteFileAtomic",
       [](const std::string& name) {
         try {
           WriteFileAtomic(name, "saved");
           return true;
         } catch (const EFCreateError&) {
           return false;
         }
       }},
      {"TFileStream",
       [](const std::string& name) {
         try {
           TFileStream(name, fmCreate).Write("saved", 5);
           return true;
         } catch (const EFCreateError&) {
           return false;
         }
       }},
  };
  for (const auto& [writer, write] : writers) {
    EXPECT_FALSE(write(common + "VTQ/Sarnix.INI")) << writer;
    EXPECT_FALSE(write(common + "VTQ/New.INI")) << writer;
  }
  // The refusal names the file, then what stands in the way, once.
  try {
    WriteFileAtomic(common + "VTQ/New.INI", "saved");
  } catch (const EFCreateError& e) {
    const std::string said = e.Message();
    EXPECT_EQ(0u, said.rfind("Cannot create file \"" + common + "VTQ/New.INI\": ", 0)) << said;
    EXPECT_EQ(std::string::npos, said.find("Cannot", 1)) << said;
    EXPECT_NE(std::string::npos, said.find("\"" + common + "VTQ\" is a link made by another account")) << said;
  }
  // Nor is a folder made there (the shared data folder of an installation made again), nor a
  // name of ours removed or renamed through it.
  EXPECT_FALSE(ForceDirectories(common + "VTQ/Sarnix Vuzi Pro"));
  EXPECT_FALSE(TFolderDoor::RenamePath(common + "VTQ/Sarnix.INI", common + "VTQ/Moved.INI"));
  EXPECT_FALSE(TFolderDoor::RemovePath(common + "VTQ/Sarnix.INI"));
  EXPECT_EQ(Read("own/Sarnix.INI"), "mine");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "own/New.INI"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ + "own"), std::filesystem::directory_iterator()), 1);
  // A link of our own in a folder of ours nobody else may write is followed as before.
  ASSERT_EQ(0, ::symlink(own.c_str(), (dir_ + "Mine").c_str()));
  EXPECT_TRUE(CopyFile(dir_ + "source.INI", dir_ + "Mine/Sarnix.INI", false));
  EXPECT_EQ(Read("own/Sarnix.INI"), "seeded");
  EXPECT_TRUE(ForceDirectories(dir_ + "Mine/Sarnix Vuzi Pro"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "own/Sarnix Vuzi Pro"));
}

// Another operator toggles a link at the name a report is saved under, between no file and a
// link to a file of ours (the folders are on a memory file system where there is one: every save
// flushes its file and folder).
class FileUtilsRaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!otheraccount::Available(other_, skipWhy_)) return;
    const std::string tmp = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = tmp + "/sarnix_toggle_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    dir_ = pattern + "/";
    ASSERT_EQ(0, ::chmod(dir_.c_str(), 0755));
    common_ = dir_ + "common/";
    ASSERT_TRUE(otheraccount::MakeSharedFolder(common_));
    victim_ = dir_ + "thesis.txt";
    std::ofstream(victim_) << "mine";
    report_ = common_ + "Report.txt";
  }
  void TearDown() override {
    if (toggler_ > 0) otheraccount::Stop(toggler_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Starts the other account toggling the link; false (the test skipped) where it cannot run.
  bool StartToggling() {
    if (!skipWhy_.empty()) return false;
    const std::string report = report_, victim = victim_;
    toggler_ = otheraccount::Start(other_, [report, victim] {
      for (;;) {
        ::unlink(report.c_str());
        ::symlink(victim.c_str(), report.c_str());
      }
      return 0;
    });
    return toggler_ > 0;
  }
  std::string Victim() const {
    std::ifstream in(victim_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void ExpectNoLeftovers() {
    otheraccount::Stop(toggler_);
    toggler_ = -1;
    EXPECT_TRUE(std::filesystem::is_regular_file(victim_) && !std::filesystem::is_symlink(victim_));
    for (const auto& e : std::filesystem::directory_iterator(common_))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }

  otheraccount::Account other_;
  std::string skipWhy_, dir_, common_, victim_, report_;
  pid_t toggler_ = -1;
};

// At whatever moment the toggle falls, each save either writes the name itself or refuses the
// link, and never reaches the file the link leads to.
TEST_F(FileUtilsRaceTest, ALinkToggledDuringSavesNeverLeadsTheWriterToAnotherFile) {
  if (!StartToggling()) GTEST_SKIP() << skipWhy_;
  const std::string& report = report_;
  int written = 0, refused = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  for (int i = 0; i < 40000 && std::chrono::steady_clock::now() < deadline; ++i) {
    try {
      WriteFileAtomic(report, "report");
      ++written;
    } catch (const EFCreateError&) {
      ++refused;
    }
    // The raw-data save asks where its file is to go the same way.
    try {
      const std::string target = ReplaceableFile(report);
      if (target != report) {
        ADD_FAILURE() << "save " << i + 1 << " was sent through the link to " << target;
        break;
      }
    } catch (const EFCreateError&) {
    }
    if (Victim() != "mine") {
      ADD_FAILURE() << "save " << i + 1 << " wrote through the link into " << victim_;
      break;
    }
  }
  EXPECT_GT(written, 0);
  EXPECT_GT(refused, 0);
  ExpectNoLeftovers();
}

// The same toggle under a file stream: a report exported or a plot log started (created, or
// emptied when there) and a log appended to. Each open either reaches the name itself or is
// refused; the file the link leads to is never emptied nor written.
TEST_F(FileUtilsRaceTest, ALinkToggledDuringFileStreamOpensNeverLeadsThemToAnotherFile) {
  if (!StartToggling()) GTEST_SKIP() << skipWhy_;
  const std::pair<const char*, unsigned> modes[] = {{"fmCreate", fmCreate}, {"fmOpenReadWrite", fmOpenReadWrite}};
  int opened = 0, refused = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int i = 0; i < 20000 && std::chrono::steady_clock::now() < deadline && !HasFailure(); ++i)
    for (const auto& [name, mode] : modes) {
      try {
        TFileStream stream(report_, mode);
        stream.Seek(0, soEnd);
        stream.WriteBuffer("log", 3);
        ++opened;
      } catch (const EFCreateError&) {
        ++refused;
      } catch (const EFOpenError&) {
        ++refused;
      }
      if (Victim() != "mine") {
        ADD_FAILURE() << name << " open " << i + 1 << " went through the link into " << victim_ << ": \""
                      << Victim() << "\"";
        break;
      }
    }
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
  ExpectNoLeftovers();
}

// A save replaces a file only when this account may write that file itself, and the file put in
// its place keeps the group and the mode (and the owner, where this account may give it one) of
// the one it replaced: another account's report is neither taken over nor locked away from the
// group it was shared with.
TEST_F(FileUtilsTest, ASaveReplacesOnlyWhatThisAccountMayWriteAndKeepsItsOwnersAndMode) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  ASSERT_EQ(0, ::chmod(dir_.c_str(), 0755));
  const std::string common = dir_ + "common/";  // both accounts may write here
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  const std::string others = dir_ + "others/";  // the other account's own folder
  ASSERT_TRUE(ForceDirectories(others));
  ASSERT_EQ(0, ::chown(others.c_str(), other.uid, other.gid));
  constexpr gid_t kLabGroup = 1500;  // a group neither account is in
  const uid_t root = 0;
  const gid_t users = otheraccount::kSharedGroup;
  const std::string denied = std::strerror(EACCES);

  struct Case {
    const char* what;
    std::string file;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool asOther;     // saved by the other account, else by this one (root)
    std::string outcome;  // "written", or the message of the refusal
    uid_t uidAfter;
    gid_t gidAfter;
  };
  const Case cases[] = {
      {"another account's report it may only read", common + "Anna.txt", root, users, 0644, true,
       "Cannot create file \"" + common + "Anna.txt\". " + denied, root, users},
      {"another account's report its group may write", common + "Shared.txt", root, users, 0664, true, "written",
       other.uid, users},
      {"our own report of a group we are not in", dir_ + "Ours.txt", root, kLabGroup, 0660, false, "written", root,
       kLabGroup},
      {"another account's report we may write", others + "Ben.txt", other.uid, kLabGroup, 0640, false, "written",
       other.uid, kLabGroup},
      {"the other account's own report of its second group", others + "Group.txt", other.uid, users, 0660, true,
       "written", other.uid, users},
      {"the other account's own report of a group it is not in", others + "Lab.txt", other.uid, kLabGroup, 0660, true,
       "Cannot create file \"" + others + "Lab.txt\". Its group (1500) cannot be kept: " +
           std::strerror(EPERM) + "; the file was left as it was.",
       other.uid, kLabGroup},
      // A group with no more rights than anyone has loses nothing by the change.
      {"the other account's own report of a group it is not in that reads as anyone", others + "Open.txt", other.uid,
       kLabGroup, 0644, true, "written", other.uid, other.gid},
  };
  for (const Case& c : cases) {
    std::ofstream(c.file) << "before";
    ASSERT_EQ(0, ::chown(c.file.c_str(), c.uid, c.gid));
    ASSERT_EQ(0, ::chmod(c.file.c_str(), c.mode));
    std::string outcome;
    const auto save = [&c]() -> std::string {
      try {
        WriteFileAtomic(c.file, "after");
        return "written";
      } catch (const EFCreateError& e) {
        return e.Message();
      }
    };
    if (c.asOther) {
      int channel[2];
      ASSERT_EQ(0, ::pipe(channel));
      const int rc = otheraccount::Run(other, [&] {
        const std::string said = save();
        return ::write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1;
      });
      ::close(channel[1]);
      char buffer[512];
      ssize_t n = 0;
      while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) outcome.append(buffer, static_cast<std::size_t>(n));
      ::close(channel[0]);
      ASSERT_EQ(rc, 0) << c.what;
    } else {
      outcome = save();
    }
    EXPECT_EQ(outcome, c.outcome) << c.what;
    struct stat st {};
    ASSERT_EQ(0, ::stat(c.file.c_str(), &st)) << c.what;
    EXPECT_EQ(Read(c.file.substr(dir_.size())), c.outcome == "written" ? "after" : "before") << c.what;
    EXPECT_EQ(st.st_uid, c.uidAfter) << c.what;
    EXPECT_EQ(st.st_gid, c.gidAfter) << c.what;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << c.what;
  }
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The group gets the owner's rights on what is made in a folder shared with it (set-group-id
// and group-writable, as the machine's common data folder), folders pass that on; everywhere
// else the user's umask decides, and the umask itself is never changed.
TEST_F(FileUtilsTest, WhatIsMadeInASharedFolderIsTheGroupsAndNothingElseIs) {
  const mode_t saved = ::umask(022);
  const std::string common = dir_ + "common/";
  ASSERT_TRUE(ForceDirectories(common));
  ASSERT_EQ(0, ::chmod(common.c_str(), 02775));
  Write("source.mdb", "backup");
  ::chmod((dir_ + "source.mdb").c_str(), 0644);
  WriteFileAtomic(common + "Limestone_L-7_2.RAW", "raw");
  { TFileStream(common + "Report.PDF", fmCreate).Write("pdf", 3); }
  ASSERT_TRUE(CopyFile(dir_ + "source.mdb", common + "Backup.mdb", true));
  ASSERT_TRUE(ForceDirectories(common + "VTQ/Sarnix Vuzi Pro"));
  WriteFileAtomic(dir_ + "Export.XLS", "mine");
  { TFileStream(dir_ + "Mine.PDF", fmCreate).Write("pdf", 3); }
  ASSERT_TRUE(ForceDirectories(dir_ + "own/folder"));
  const mode_t umaskAfter = ::umask(saved);
  EXPECT_EQ(umaskAfter, 022u);

  const auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  const std::pair<std::string, unsigned> expected[] = {
      {common + "Limestone_L-7_2.RAW", 0664}, {common + "Report.PDF", 0664},   {common + "Backup.mdb", 0664},
      {common + "VTQ", 02775},                {common + "VTQ/Sarnix Vuzi Pro", 02775},
      {dir_ + "Export.XLS", 0644},            {dir_ + "Mine.PDF", 0644},      {dir_ + "own/folder", 0755},
  };
  for (const auto& [path, wanted] : expected) EXPECT_EQ(mode(path), wanted) << std::oct << path;
}

// The temporary files a write makes are new files under names nobody can tell beforehand.
TEST_F(FileUtilsTest, UniqueFilesAreNewAndUnguessable) {
  std::string first, second;
  const int a = CreateUniqueFile(dir_ + "Sarnix.MDB.", ".new", first);
  const int b = CreateUniqueFile(dir_ + "Sarnix.MDB.", ".new", second);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ::close(a);
  ::close(b);
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_EQ(name.size(), (dir_ + "Sarnix.MDB.").size() + 8 + 4) << name;
    EXPECT_TRUE(name.ends_with(".new")) << name;
  }
}

}  // namespace
