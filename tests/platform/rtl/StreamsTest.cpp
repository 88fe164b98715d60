/*
 * Checks the memory and file streams: how reads, writes, seeks and size changes move the position,
 * what each open mode permits, and how failures are reported. Read and Write return a count that
 * may fall short, while ReadBuffer and WriteBuffer raise when they can't transfer everything. The
 * file tests work in a fresh temporary folder that the fixture makes before each test and removes
 * afterwards.
 */
#include "Streams.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "Exceptions.h"
#include "FileUtils.h"

namespace {

class StreamsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/sarnix_streams_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = IncludeTrailingPathDelimiter(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(StreamsTest, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  EXPECT_EQ(5, m.Size());
  EXPECT_EQ(5, m.Position());
  // From position 5, four back is 1; the next write then replaces bytes 1 and 2 rather than
  // inserting.
  EXPECT_EQ(1, m.Seek(-4, soCurrent));
  m.WriteBuffer("EL", 2);
  EXPECT_EQ("hELlo", m.Bytes());
  m.Seek(8, soBeginning);  // writing past the end fills the gap with zeros
  m.WriteBuffer("!", 1);
  EXPECT_EQ(std::string("hELlo\0\0\0!", 9), m.Bytes());
  // Two of the nine bytes are left from here, so Read returns 2 of the 4 asked for, and ReadBuffer
  // then finds nothing and raises.
  m.SetPosition(7);
  char buf[4] = {};
  EXPECT_EQ(2, m.Read(buf, 4));
  EXPECT_THROW(m.ReadBuffer(buf, 1), EReadError);
  // The position stood at 9 and is pulled back to the new end.
  m.SetSize(2);
  EXPECT_EQ(2, m.Position());
  EXPECT_EQ("hE", m.Bytes());
}

TEST_F(StreamsTest, FileStreamModes) {
  const std::string name = dir_ + "data.bin";
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("abcdef", 6);
    EXPECT_EQ(6, f.Size());
  }
  {
    TFileStream f(name, fmOpenReadWrite);
    // Two before the end of six bytes is offset 4, so the content becomes "abcdXY" and cutting it
    // to five leaves "abcdX".
    f.Seek(-2, soEnd);
    f.WriteBuffer("XY", 2);
    f.SetSize(5);
  }
  {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    // The zero fill ends the five bytes read, so they can be compared as a C string.
    char buf[8] = {};
    EXPECT_EQ(5, f.Read(buf, 8));
    EXPECT_STREQ("abcdX", buf);
    EXPECT_EQ(0, f.Write("z", 1));  // opened for reading only
    EXPECT_THROW(f.WriteBuffer("z", 1), EWriteError);
  }
  TMemoryStream m;
  m.LoadFromFile(name);
  EXPECT_EQ("abcdX", m.Bytes());
}

TEST_F(StreamsTest, OpenAndCreateFailuresNameTheFile) {
  try {
    TFileStream f(dir_ + "missing.bin", fmOpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    // Position 0 means the message starts with this text; the reason after it is left unchecked.
    EXPECT_EQ(0u, std::string(e.what()).find("Cannot open file \"" + dir_ + "missing.bin\". "));
  }
  EXPECT_THROW(TFileStream(dir_ + "no/such/folder.bin", fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(dir_, fmOpenRead), EFOpenError);  // a folder is no file

  const std::string locked = dir_ + "locked.bin";
  { TFileStream(locked, fmCreate).WriteBuffer("keep", 4); }
  ASSERT_TRUE(FileSetReadOnly(locked, true));
  EXPECT_THROW(TFileStream(locked, fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(locked, fmOpenWrite), EFOpenError);
  TMemoryStream m;
  // The contents must have survived: a refused fmCreate may not empty the file first.
  m.LoadFromFile(locked);
  EXPECT_EQ("keep", m.Bytes());
}

// A FIFO at the name (or at the end of a link of ours) is no file to write or read: every mode
// refuses it at once and names it, and nothing is written into it. (The test holds the FIFO open
// itself, so that an open that waited for a writer would not wait here.)
TEST_F(StreamsTest, AFifoAtTheNameIsRefusedInEveryMode) {
  const std::string fifo = dir_ + "Plot.log";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0666));
  ASSERT_EQ(0, ::symlink(fifo.c_str(), (dir_ + "link.log").c_str()));
  const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  const std::pair<const char*, unsigned> modes[] = {
      {"fmCreate", fmCreate}, {"fmOpenRead", fmOpenRead}, {"fmOpenWrite", fmOpenWrite}, {"fmOpenReadWrite", fmOpenReadWrite}};
  for (const auto& [name, mode] : modes)
    for (const auto& [file, why] :
         {std::pair{fifo, std::string("It is not a regular file.")},
          std::pair{dir_ + "link.log", "It leads to \"" + fifo + "\", which is not a regular file."}}) {
      const std::string verb = mode == fmCreate ? "create" : "open";
      try {
        TFileStream stream(file, mode);
        // Reached only when the open was not refused; the byte would then turn up in the read
        // after the loops.
        if (mode != fmOpenRead) stream.Write("x", 1);
        ADD_FAILURE() << name << " opened " << file;
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot " + verb + " file \"" + file + "\". " + why) << name;
      }
    }
  char byte = 0;
  // The held descriptor is itself a writer, so an empty FIFO gives -1 under O_NONBLOCK and not the
  // 0 of an end of file.
  EXPECT_EQ(-1, ::read(held, &byte, 1));  // nothing was written into it
  ::close(held);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(StreamsTest, CopyFromWholeSourceOrCount) {
  TMemoryStream source;
  source.WriteBuffer("0123456789", 10);
  TMemoryStream target;
  // A count of 0 copies the whole source from its start, although its position is at the end after
  // the write.
  EXPECT_EQ(10, target.CopyFrom(source, 0));
  source.SetPosition(2);
  EXPECT_EQ(3, target.CopyFrom(source, 3));
  EXPECT_EQ("0123456789234", target.Bytes());
  source.SetPosition(8);
  // Only two bytes remain after position 8, so a count of five can't be met.
  EXPECT_THROW(target.CopyFrom(source, 5), EReadError);
}

}  // namespace
