// The page stream and saved report file at byte level: the header, the record chain, walking
// to pages either way, spilling to a temporary file, old headers and damaged files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "FileSizeLimit.h"
#include "FileUtils.h"
#include "OtherAccount.h"
#include "PrivateTempFolder.h"
#include "PageStreamSupport.h"
#include "common/RbError.h"
#include "output/RbPageList.h"
#include "output/RbStream.h"

namespace {

std::vector<std::uint8_t> StreamBytes(TRbStream& stream) {
  TMemoryStream copy;
  stream.CopyToStream(copy);
  return {copy.Memory(), copy.Memory() + copy.Size()};
}

std::vector<std::uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A name in this process's private folder (made once, removed when the tests end): nobody else
// can make it first.
std::string TempName(const std::string& leaf) {
  static const testsupport::ProgramTempFolder folder("rbp-pages");
  return (folder.Path() / leaf).string();
}

// Names beside a report that anyone could tell before a save: a dot, the report's name,
// ".tmp-", this process's id and a count of the saves made so far.
std::vector<std::string> GuessableTempNames(const std::string& report) {
  std::vector<std::string> names;
  for (int count = 0; count < 256; ++count)
    names.push_back(ExtractFilePath(report) + "." + ExtractFileName(report) + ".tmp-" + std::to_string(getpid()) + "_" +
                    std::to_string(count));
  return names;
}

unsigned ModeOf(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// Moves the records after a shorter header: every offset they hold drops by the difference.
void RebaseRecords(std::vector<std::uint8_t>& file, std::size_t headerLength) {
  const std::int32_t delta = static_cast<std::int32_t>(128 - headerLength);
  std::size_t start = headerLength;
  while (start < file.size()) {
    const std::int32_t next = Int32At(file, start + 4) - delta;
    std::memcpy(file.data() + start + 4, &next, 4);
    const std::int32_t self = static_cast<std::int32_t>(start);
    std::memcpy(file.data() + static_cast<std::size_t>(next) - 4, &self, 4);
    start = static_cast<std::size_t>(next);
  }
}

// A list with three pages of 100, 300 and 200 bytes shaped like metafiles, or (pictures) three
// recorded metafiles, as a saved report holds.
struct ThreePages {
  explicit ThreePages(bool compress, std::int32_t memoryLimit = 250000, bool pictures = false) {
    if (pictures) bodies = {PictureBody("page one"), PictureBody("page two, longer"), PictureBody("page 3")};
    list.SetCompressPages(compress);
    list.SetPageStream(std::make_unique<TRbStream>(memoryLimit));
    for (std::size_t i = 0; i < bodies.size(); ++i) list.AddPageBody(bodies[i]);
  }
  std::vector<std::vector<std::uint8_t>> bodies = {FakeMetafileBody(100, 1), FakeMetafileBody(300, 2),
                                                   FakeMetafileBody(200, 3)};
  TRbPageList list;
};

TEST(RbStream, MemoryLimitZeroSpillsOnTheFirstWrite) {
  std::string temp;
  {
    TRbStream stream(0);
    EXPECT_TRUE(stream.HeldInMemory());
    const char byte = 'x';
    stream.WriteBuffer(&byte, 1);
    EXPECT_FALSE(stream.HeldInMemory());
    temp = stream.TempFileName();
    EXPECT_EQ(ExtractFileName(temp).substr(0, 3), "RBP");
    EXPECT_TRUE(FileExists(temp));
    EXPECT_EQ(stream.Position(), 1);
  }
  EXPECT_FALSE(FileExists(temp));
}

TEST(RbStream, SpillsJustPastTheLimitKeepingBytesAndPosition) {
  TRbStream stream(250000);
  std::vector<std::uint8_t> block(250000);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
  stream.WriteBuffer(block.data(), 250000);
  EXPECT_TRUE(stream.HeldInMemory());
  const std::uint8_t extra = 0xAB;
  stream.WriteBuffer(&extra, 1);
  EXPECT_FALSE(stream.HeldInMemory());
  EXPECT_EQ(stream.Position(), 250001);
  block.push_back(extra);
  EXPECT_EQ(StreamBytes(stream), block);
}

TEST(RbPageList, HeaderLayoutAndRecordChain) {
  ThreePages pages(false);
  const auto bytes = StreamBytes(*pages.list.PageStream());
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[2], 40);
  EXPECT_EQ(bytes[25], 0);
  for (int i = 26; i < 126; ++i) ASSERT_EQ(bytes[i], 'H') << i;
  // The header was written with page 1; the run's end writes it again with the final count.
  EXPECT_EQ(Int32At(bytes, 8), 1);
  pages.list.WriteFileHeader();
  const auto final = StreamBytes(*pages.list.PageStream());
  EXPECT_EQ(Int32At(final, 8), 3);
  double written;
  std::memcpy(&written, final.data() + 16, 8);
  EXPECT_GT(written, 40000.0);  // a date after 2009

  std::size_t start = 128, lastStart = 0;
  for (int page = 1; page <= 3; ++page) {
    const auto& body = pages.bodies[page - 1];
    EXPECT_EQ(Int32At(final, start), page);
    const std::size_t next = static_cast<std::size_t>(Int32At(final, start + 4));
    EXPECT_EQ(next, start + 12 + body.size());
    EXPECT_TRUE(std::equal(body.begin(), body.end(), final.begin() + static_cast<long>(start) + 8));
    EXPECT_EQ(Int32At(final, next - 4), static_cast<std::int32_t>(start));
    lastStart = start;
    start = next;
  }
  EXPECT_EQ(start, final.size());
  EXPECT_EQ(Int32At(final, final.size() - 4), static_cast<std::int32_t>(lastStart));
}

TEST(RbPageList, FetchesPagesInAnyOrder) {
  for (bool compress : {false, true}) {
    ThreePages pages(compress);
    for (int page : {3, 1, 2, 3, 2, 1, 3}) {
      auto body = pages.list.GetPageBody(page);
      ASSERT_TRUE(body) << page;
      EXPECT_EQ(*body, pages.bodies[static_cast<std::size_t>(page) - 1]) << "page " << page << " compress " << compress;
    }
    EXPECT_FALSE(pages.list.GetPageBody(0));
    EXPECT_FALSE(pages.list.GetPageBody(4));
  }
}

TEST(RbPageList, CompressedBodyStartsWithItsLengthAndCodedBytes) {
  ThreePages pages(true);
  const auto bytes = StreamBytes(*pages.list.PageStream());
  EXPECT_EQ(bytes[25], 1);
  EXPECT_EQ(Int32At(bytes, 136), 100);
  EXPECT_EQ(bytes[140], 0x40);  // a metafile's first byte, 1, from the fresh tree
}

TEST(RbPageList, SavesAndLoadsTakingCompressionFromTheFile) {
  for (bool compress : {false, true}) {
    ThreePages pages(compress, 0, true);
    pages.list.WriteFileHeader();
    const std::string name = TempName("save.rbp");
    pages.list.SaveReportFile(name);
    EXPECT_EQ(FileBytes(name), StreamBytes(*pages.list.PageStream()));

    TRbPageList loaded;
    loaded.SetCompressPages(!compress);
    loaded.LoadReportFile(name);
    EXPECT_EQ(loaded.PageTotal(), 3);
    EXPECT_EQ(loaded.CompressPages(), compress);
    for (int page : {2, 3, 1}) EXPECT_EQ(*loaded.GetPageBody(page), pages.bodies[static_cast<std::size_t>(page) - 1]);
    DeleteFile(name);
  }
}

TEST(RbPageList, OldHeadersAreFoundAndConverted) {
  ThreePages pages(false, 250000, true);
  pages.list.WriteFileHeader();
  auto bytes = StreamBytes(*pages.list.PageStream());
  // Build the same file with a 124-byte header: date at 12, bytes 20 and 21, filler from 22,
  // and every offset 4 lower.
  std::vector<std::uint8_t> old(bytes.begin(), bytes.begin() + 12);
  old.insert(old.end(), bytes.begin() + 16, bytes.begin() + 24);
  old.push_back(0x5A);
  old.push_back(0);
  old.insert(old.end(), bytes.begin() + 26, bytes.begin() + 127);
  old.push_back(0);
  ASSERT_EQ(old.size(), 124u);
  old.insert(old.end(), bytes.begin() + 128, bytes.end());
  RebaseRecords(old, 124);
  const std::string name = TempName("old124.rbp");
  WriteFile(name, old);

  TRbStream stream(name);
  EXPECT_EQ(stream.HeaderLength(), 124);
  std::vector<std::uint8_t> raw(124);
  stream.ReadBuffer(raw.data(), 124);
  const auto header = RbConvertHeader(raw, 124);
  EXPECT_EQ(Int32At(header, 8), 3);
  EXPECT_EQ(0, std::memcmp(header.data() + 16, bytes.data() + 16, 8));
  EXPECT_EQ(header[24], 0x5A);
  EXPECT_EQ(header[25], 0);
  for (int i = 26; i < 126; ++i) ASSERT_EQ(header[i], 'H');

  TRbPageList list;
  list.LoadReportFile(name);
  EXPECT_EQ(list.PageTotal(), 3);
  for (int page : {3, 1, 2}) EXPECT_EQ(*list.GetPageBody(page), pages.bodies[static_cast<std::size_t>(page) - 1]);
  DeleteFile(name);

  // A 96-byte header is the first 96 bytes of today's.
  std::vector<std::uint8_t> short96(bytes.begin(), bytes.begin() + 96);
  short96.insert(short96.end(), bytes.begin() + 128, bytes.end());
  RebaseRecords(short96, 96);
  WriteFile(name, short96);
  TRbStream stream96(name);
  EXPECT_EQ(stream96.HeaderLength(), 96);
  TRbPageList list96;
  list96.LoadReportFile(name);
  EXPECT_EQ(list96.PageTotal(), 3);
  for (int page : {2, 3, 1}) EXPECT_EQ(*list96.GetPageBody(page), pages.bodies[static_cast<std::size_t>(page) - 1]);
  DeleteFile(name);
}

TEST(RbPageList, DamagedFilesAreRefusedAndLeftAsTheyWere) {
  const std::string dir = std::string(SARNIX_FIXTURES_DIR) + "/report/";
  for (const char* leaf : {"cyclic-offsets.rbp", "truncated.rbp", "huge-coded-length.rbp", "page-count-too-big.rbp",
                           "page-numbers-skip.rbp", "backward-next-offset.rbp"}) {
    const std::string name = dir + leaf;
    const auto before = FileBytes(name);
    ASSERT_FALSE(before.empty()) << leaf;
    TRbPageList list;
    list.SetPageStream(std::make_unique<TRbStream>(1000));
    try {
      list.LoadReportFile(name);
      ADD_FAILURE() << leaf << " was accepted";
    } catch (const ERbError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Damaged report file: \"" + name + "\": ", 0), 0u) << e.what();
    }
    EXPECT_EQ(list.PageTotal(), 0) << leaf;
    EXPECT_EQ(FileBytes(name), before) << leaf;
  }
}

// Load reads every page's picture: a bit flipped inside page 3 of a three-page file refuses
// the file, naming it and the page, and the list keeps what it showed before.
TEST(RbPageList, DamageInsideALaterPageIsRefusedNamingFileAndPage) {
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "plain");
    ThreePages pages(compress, 250000, true);
    pages.list.WriteFileHeader();
    const auto sound = StreamBytes(*pages.list.PageStream());
    // Page 3's record: its start is in the file's last four bytes; its body starts 8 bytes on
    // (12 with compression: the picture's length comes first).
    const std::size_t record = static_cast<std::size_t>(Int32At(sound, sound.size() - 4));
    const std::size_t body = record + (compress ? 12 : 8);
    const std::string name = TempName(compress ? "flip-c.rbp" : "flip.rbp");

    TRbPageList shown;
    shown.SetPageStream(std::make_unique<TRbStream>(250000));
    const auto before = PictureBody("shown before");
    shown.AddPageBody(before);
    // Every byte of page 3's picture flipped in turn (one bit each): none is accepted while the
    // page cannot be read; the mutants the reader still takes show a page that reads.
    int refused = 0;
    const std::size_t end = sound.size() - 4;
    for (std::size_t at = body; at < end; ++at) {
      auto damaged = sound;
      damaged[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
      WriteFile(name, damaged);
      try {
        shown.LoadReportFile(name);
      } catch (const ERbError& e) {
        ++refused;
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Damaged report file: \"" + name + "\": page 3: ", 0), 0u) << text;
        EXPECT_EQ(shown.PageTotal(), 1);
        EXPECT_EQ(*shown.GetPageBody(1), before);
        EXPECT_EQ(FileBytes(name), damaged);
        continue;
      }
      EXPECT_EQ(shown.PageTotal(), 3);
      EXPECT_NO_THROW(shown.GetPage(3)) << "byte " << at << " accepted by Load, refused on view";
      shown.SetPageStream(std::make_unique<TRbStream>(250000));
      shown.ClearPages();
      shown.AddPageBody(before);
    }
    EXPECT_GT(refused, 0);
    DeleteFile(name);
  }
}

// A file cut short inside a later page's record (in its page number, its link, its length or
// its picture) is refused naming the file and the page, as other damage is, never as a bare
// stream error.
TEST(RbPageList, AFileCutInsideALaterPageNamesFileAndPage) {
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "plain");
    ThreePages pages(compress, 250000, true);
    pages.list.WriteFileHeader();
    const auto sound = StreamBytes(*pages.list.PageStream());
    const std::size_t page2 = static_cast<std::size_t>(Int32At(sound, 128 + 4));
    const std::size_t page3 = static_cast<std::size_t>(Int32At(sound, sound.size() - 4));
    const std::string name = TempName(compress ? "cut-c.rbp" : "cut.rbp");
    for (const auto& [page, start] : {std::pair<int, std::size_t>{2, page2}, {3, page3}})
      for (const std::size_t after : {2u, 4u, 6u, 8u, 10u, 12u, 20u}) {
        SCOPED_TRACE("page " + std::to_string(page) + " cut " + std::to_string(after) + " bytes after its start");
        WriteFile(name, std::vector<std::uint8_t>(sound.begin(), sound.begin() + static_cast<long>(start + after)));
        TRbPageList list;
        list.SetPageStream(std::make_unique<TRbStream>(1000));
        try {
          list.LoadReportFile(name);
          ADD_FAILURE() << "a cut file was accepted";
        } catch (const Exception& e) {
          EXPECT_EQ(std::string(e.what()).rfind("Damaged report file: \"" + name + "\": page " + std::to_string(page) + ": ", 0),
                    0u)
              << e.what();
        }
        EXPECT_EQ(list.PageTotal(), 0);
      }
    DeleteFile(name);
  }
}

// A page damaged after Load (the file changed under the shown report) is named with its file
// and page when it is read.
TEST(RbPageList, APageReadLaterNamesItsFileAndPage) {
  ThreePages pages(false, 250000, true);
  pages.list.WriteFileHeader();
  auto bytes = StreamBytes(*pages.list.PageStream());
  const std::string name = TempName("later.rbp");
  WriteFile(name, bytes);
  TRbPageList list;
  list.LoadReportFile(name);
  // The same length, page 2's picture header record made unreadable in place.
  const std::size_t page2 = static_cast<std::size_t>(Int32At(bytes, 128 + 4));
  bytes[page2 + 8 + 4] = 0xFF;  // the header record's size
  bytes[page2 + 8 + 5] = 0xFF;
  {
    std::fstream out(name, std::ios::binary | std::ios::in | std::ios::out);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  try {
    list.GetPage(2);
    ADD_FAILURE() << "a damaged page was read";
  } catch (const ERbError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Damaged report file: \"" + name + "\": page 2: ", 0), 0u) << e.what();
  }
  DeleteFile(name);
}

// A save that fails half-way (here: the file size limit, as a full disk) leaves the earlier
// report file byte for byte and no temporary file, and says which file failed and why; a
// save that succeeds replaces the earlier file.
TEST(RbPageList, AFailedSaveKeepsTheEarlierFile) {
  const std::filesystem::path dir = TempName("save-dir");
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "old.RBP").string();
  ThreePages earlier(false, 250000, true);
  earlier.list.WriteFileHeader();
  earlier.list.SaveReportFile(name);
  const auto old = FileBytes(name);
  ASSERT_FALSE(old.empty());

  ThreePages larger(true, 250000, true);
  for (int i = 0; i < 40; ++i) larger.list.AddPageBody(PictureBody("a page of the larger report " + std::to_string(i)));
  larger.list.WriteFileHeader();
  ASSERT_GT(larger.list.PageStream()->Size(), static_cast<std::int64_t>(old.size()) + 4096);
  try {
    testsupport::FileSizeLimit limit(old.size() + 1024);
    larger.list.SaveReportFile(name);
    ADD_FAILURE() << "the save did not fail";
  } catch (const EWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "The report file \"" + name + "\" could not be written: " + std::strerror(EFBIG));
  }
  EXPECT_EQ(FileBytes(name), old);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);

  larger.list.SaveReportFile(name);
  EXPECT_EQ(FileBytes(name), StreamBytes(*larger.list.PageStream()));
  std::filesystem::remove_all(dir);
}

// A save replaces a report in place of the earlier one: with the earlier file's permissions
// (here kept from the group and the others), and where the operator's own link to it leads, the
// link left as it was.
TEST(RbPageList, ASaveKeepsTheReportsPermissionsAndItsLink) {
  const mode_t savedUmask = ::umask(022);
  const std::filesystem::path dir = testsupport::MakePrivateTempFolder("rbp-kept-mode");
  std::filesystem::create_directories(dir / "reports");
  const std::string real = (dir / "reports" / "ana1.RBP").string();
  const std::string link = (dir / "ana1.RBP").string();
  ASSERT_EQ(0, ::symlink(real.c_str(), link.c_str()));
  ThreePages earlier(false, 250000, true);
  earlier.list.WriteFileHeader();
  earlier.list.SaveReportFile(link);
  EXPECT_EQ(FileBytes(real), StreamBytes(*earlier.list.PageStream()));
  EXPECT_EQ(ModeOf(real), 0644u);
  ASSERT_EQ(0, ::chmod(real.c_str(), 0640));

  ThreePages later(true, 250000, true);
  later.list.AddPageBody(PictureBody("a fourth page"));
  later.list.WriteFileHeader();
  for (const std::string& name : {link, real}) {
    later.list.SaveReportFile(name);
    EXPECT_EQ(FileBytes(real), StreamBytes(*later.list.PageStream())) << name;
    EXPECT_EQ(ModeOf(real), 0640u) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << name;
  }
  ::umask(savedUmask);
  std::filesystem::remove_all(dir);
}

// Whoever may write the report's folder can give one of its files (here the raw data of a data
// set) a second name, a hard link, at every name a temporary file could have if its name could
// be told beforehand. A save never opens an existing name: the linked file keeps its bytes.
TEST(RbPageList, ASaveNeverWritesAFileAlreadyLyingBesideTheReport) {
  const std::filesystem::path dir = TempName("planted");
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "ana1.RBP").string();
  const std::string rawData = (dir / "Limestone_L-7_2.RAW").string();
  const std::vector<std::uint8_t> raw = {'r', 'a', 'w', 0, 1, 2};
  WriteFile(rawData, raw);
  for (const std::string& planted : GuessableTempNames(name)) ASSERT_EQ(0, ::link(rawData.c_str(), planted.c_str()));

  ThreePages pages(false, 250000, true);
  pages.list.WriteFileHeader();
  pages.list.SaveReportFile(name);
  EXPECT_EQ(FileBytes(name), StreamBytes(*pages.list.PageStream()));
  EXPECT_EQ(FileBytes(rawData), raw);
  struct stat st {};
  ASSERT_EQ(0, ::stat(rawData.c_str(), &st));
  EXPECT_EQ(st.st_nlink, 257u);  // every name planted is still there
  std::filesystem::remove_all(dir);
}

// Another operator plants, in the common folder where a report is saved, at every name a
// temporary file could have if it could be told beforehand: a symbolic link to one of our own
// files elsewhere, then a file of its own. Neither is opened: the save succeeds, the report is
// this account's, what the links lead to and the planted files are untouched.
TEST(RbPageList, WhatAnotherAccountPlantsBesideASharedReportIsNeverWritten) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  const std::filesystem::path dir = testsupport::MakePrivateTempFolder("rbp-two-operators");
  std::filesystem::create_directories(dir / "own");
  ASSERT_EQ(0, ::chmod(dir.c_str(), 0755));
  const std::string common = (dir / "common").string() + "/";
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  const std::string ownFile = (dir / "own" / ".bashrc").string();
  WriteFile(ownFile, {'m', 'i', 'n', 'e'});
  const std::string name = common + "ana1.RBP";
  const std::vector<std::string> planted = GuessableTempNames(name);

  const auto save = [&](const char* what) {
    ThreePages pages(false, 250000, true);
    pages.list.AddPageBody(PictureBody(what));
    pages.list.WriteFileHeader();
    try {
      pages.list.SaveReportFile(name);
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ": " << e.what();
    }
    EXPECT_EQ(FileBytes(name), StreamBytes(*pages.list.PageStream())) << what;
    struct stat st {};
    ASSERT_EQ(0, ::stat(name.c_str(), &st));
    EXPECT_EQ(st.st_uid, ::geteuid()) << what;
  };

  ASSERT_EQ(0, otheraccount::Run(other, [&] {
              for (const std::string& at : planted)
                if (::symlink(ownFile.c_str(), at.c_str()) != 0) return 1;
              return 0;
            }));
  save("links planted");
  EXPECT_EQ(FileBytes(ownFile), std::vector<std::uint8_t>({'m', 'i', 'n', 'e'}));
  for (const std::string& at : planted) ASSERT_TRUE(std::filesystem::is_symlink(at)) << at;

  ASSERT_EQ(0, otheraccount::Run(other, [&] {
              for (const std::string& at : planted) {
                if (::unlink(at.c_str()) != 0) return 1;
                const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                if (fd < 0 || ::fchmod(fd, 0666) != 0) return 2;
                ::close(fd);
              }
              return 0;
            }));
  save("files planted");
  for (const std::string& at : planted) ASSERT_EQ(std::filesystem::file_size(at), 0u) << at;
  std::filesystem::remove_all(dir);
}

TEST(RbPageList, NoPagesLeavesOnlyTheHeader) {
  TRbPageList list;
  list.SetPageStream(std::make_unique<TRbStream>(250000));
  list.WriteFileHeader();
  EXPECT_EQ(list.PageStream()->Size(), 128);
  EXPECT_FALSE(list.GetPageBody(1));
}

}  // namespace
