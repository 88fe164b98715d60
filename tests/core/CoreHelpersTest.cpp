/*
 * Pins the edges of small shared helpers: tick-based delays, tolerance and bit checks, number and
 * date text, and the choice of an export folder. Most cases are plain input and result pairs. The
 * delay test runs on a virtual clock, and the folder test changes the working directory and
 * program state, which it restores at its end.
 */
#include "CoreHelpers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "Clock.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "ProgramState.h"

namespace {

TEST(DelayMsTest, WaitsWholeTicksOnly) {
  VirtualClock clock(45000.5, 30);
  ScopedDefaultClock scoped(clock);
  // 54 ms is less than one 55 ms tick, so it counts as no ticks and the clock stays at 30.
  DelayMs(54);
  EXPECT_EQ(30, clock.MonotonicMs());
  DelayMs(0);
  DelayMs(-100);
  EXPECT_EQ(30, clock.MonotonicMs());

  DelayMs(100);  // one tick: ends once the tick count exceeds 0 + 1, at 110 ms
  EXPECT_EQ(110, clock.MonotonicMs());
}

TEST(ToleranceTest, BothEndsIncluded) {
  EXPECT_TRUE(IsWithinTolerance(10.0f, 5.0f, 5.0f));
  EXPECT_TRUE(IsWithinTolerance(0.0f, 5.0f, 5.0f));
  EXPECT_FALSE(IsWithinTolerance(10.01f, 5.0f, 5.0f));
  EXPECT_FALSE(IsWithinTolerance(-0.01f, 5.0f, 5.0f));

  // The value is rounded to the given decimals before it is compared: 9.96 becomes 10.0 and
  // passes, 9.94 becomes 9.9 and fails.
  EXPECT_TRUE(InRangeAtDecimals(1, 9.96f, 10, 95));
  EXPECT_FALSE(InRangeAtDecimals(1, 9.94f, 10, 95));
  EXPECT_TRUE(InRangeAtDecimals(1, 95.04f, 10, 95));
  EXPECT_FALSE(InRangeAtDecimals(1, 95.06f, 10, 95));
  EXPECT_TRUE(InRangeAtDecimals(0, 50, 10, 95));
  EXPECT_FALSE(InRangeAtDecimals(0, 9.4f, 10, 95));
}

TEST(IsBitSetTest, BitsAndRange) {
  EXPECT_TRUE(IsBitSet(0, 1));
  EXPECT_FALSE(IsBitSet(1, 1));
  // 144 is 128 + 16, so bits 7 and 4 are set.
  EXPECT_TRUE(IsBitSet(4, 144));
  EXPECT_TRUE(IsBitSet(7, 144));
  EXPECT_TRUE(IsBitSet(30, 0x40000000));
  EXPECT_FALSE(IsBitSet(30, 0x3FFFFFFF));
  // Bit 31, the sign bit, is refused too. The value -1 has every bit set, so the error comes from
  // the bit number alone.
  for (int bit : {-1, 31, 32, 1000}) EXPECT_THROW(IsBitSet(bit, -1), ERangeError) << bit;
}

TEST(DecimalsMaskTest, Table) {
  EXPECT_EQ("0", DecimalsMask(0));
  EXPECT_EQ("0", DecimalsMask(-2));
  EXPECT_EQ("0.00", DecimalsMask(2));
  EXPECT_EQ("0.000", DecimalsMask(3));
}

TEST(DateTextTest, SqlLiteralsHaveFourDigitYears) {
  struct Case {
    int y, m, d;
    const char* literal;
  } cases[] = {
      {2009, 3, 5, "#3-5-2009#"},
      {2020, 12, 31, "#12-31-2020#"},
      {2004, 1, 1, "#1-1-2004#"},
      {2031, 7, 15, "#7-15-2031#"},
      {1999, 12, 30, "#12-30-1999#"},
  };
  for (const Case& c : cases) {
    // The added 0.75 is a time of 18:00, which must not reach the literal.
    EXPECT_EQ(c.literal, DateToSqlLiteral(EncodeDate(c.y, c.m, c.d) + 0.75));
  }
}

TEST(DateTextTest, YyyymmddToDate) {
  EXPECT_EQ(EncodeDate(2009, 3, 5), YyyymmddToDate("20090305"));
  EXPECT_EQ(EncodeDate(2024, 2, 29), YyyymmddToDate("20240229"));
  // In turn: month 13, 29 February outside a leap year, letters in the month, no day, no text, and
  // letters only.
  for (const char* bad : {"20091305", "20230229", "2009ab05", "200903", "", "abcdefgh"})
    EXPECT_THROW(YyyymmddToDate(bad), EConvertError) << bad;
}

TEST(FloatToStrUSTest, PointWhateverTheSettings) {
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  ScopedFormatSettings scoped(comma);
  EXPECT_EQ("1234.5", FloatToStrUS(1234.5));
  EXPECT_EQ("0.1", FloatToStrUS(0.1));
  EXPECT_EQ("-3", FloatToStrUS(-3));
  EXPECT_EQ("1E20", FloatToStrUS(1e20));
}

TEST(ExistingFolderOrDefaultTest, FallsBackToDocuments) {
  char pattern[] = "/tmp/sarnix_folder_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  // mkdtemp has written the real name into pattern, so it now names the folder that is removed at
  // the end.
  const std::string base = IncludeTrailingPathDelimiter(pattern);
  ASSERT_TRUE(ForceDirectories(base + "docs"));
  ASSERT_TRUE(ForceDirectories(base + "data"));
  // ExistingFolderOrDefault also makes the folder it returns the current one, so the old one is
  // kept and restored before the temporary tree is deleted.
  const std::string before = GetCurrentDir();
  DocumentsFolder = base + "docs/";

  EXPECT_EQ(base + "data/", ExistingFolderOrDefault(base + "data/export.XLS"));
  EXPECT_EQ(std::filesystem::canonical(base + "data").string(), GetCurrentDir());

  std::filesystem::remove_all(base + "data");
  EXPECT_EQ(DocumentsFolder, ExistingFolderOrDefault(base + "data/export.XLS"));
  EXPECT_EQ(std::filesystem::canonical(base + "docs").string(), GetCurrentDir());
  // A bare file name has no folder part and takes the same fallback.
  EXPECT_EQ(DocumentsFolder, ExistingFolderOrDefault("export.XLS"));

  SetCurrentDir(before);
  ResetProgramState();
  std::filesystem::remove_all(pattern);
}

}  // namespace
