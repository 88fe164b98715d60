/*
 * Follows a calibration block from its fields to the hex reply, back through the reply check, and
 * on into the log lines and the cached copy on disk. Distinct and ValidReply supply a good reply,
 * and Patched damages one part while keeping the reply checksum right, so that a test reaches the
 * check it is about. The cache tests cover the file name made from the serial number, the date
 * parser, and the rule that compares the copy's file time with the calibration date.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utime.h>

#include "CalibrationBlock.h"
#include "HexCodec.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

// The values differ from field to field, so two fields swapped in the layout show up in the round
// trip. Texts are eight characters long, ModelID sixteen, with their padding written out.
Scratchpad Distinct() {
  Scratchpad p;
  p.Param16 = 1; p.Param24 = 2; p.Param26 = 3; p.Param28 = 4; p.Param30 = 5; p.Param32 = 6.5f;
  p.TorsionCountScale = 400000; p.Param40 = 7.25f; p.Param44 = 8.5f; p.Param48 = 9; p.Param50 = 10;
  p.Param52 = -11.5f; p.Param56 = 12; p.Param58 = 13; p.Param60 = 14; p.Param62 = 15;
  // The explicit length keeps the seven zero bytes; built from the literal alone, the string would
  // end after the 2.
  p.FWVer = "02.01.07"; p.ElVer = "3001 V04"; p.Param80 = "P108    "; p.MVer = std::string("2\0\0\0\0\0\0\0", 8);
  p.ModelID = "RZN0002         "; p.Date144 = "20200101"; p.SerialNo = "0000 123"; p.CalDate = "20210315";
  p.Date168 = "20220202"; p.ALoadScale = 0.17f; p.TorqueScale = -0.25f; p.TempScale = -0.001f; p.TempOff = 150;
  p.HumidScale = 4e-5f; p.HumidOff = 1.25f; p.BellScale = 0.005f; p.LVDTScale = -0.0006f; p.LVDTOff = 33.5f;
  p.Switch = 60000;
  return p;
}

std::string ValidReply(const Scratchpad& p = Distinct()) { return BuildScratchpadReply(EncodeScratchpad(p)); }

// Replaces characters from `pos` (0-based) and recomputes the reply checksum.
std::string Patched(std::string reply, std::size_t pos, const std::string& with) {
  // Replaces as many characters as it inserts, so the reply keeps its length of 521 and the
  // positions below stay valid.
  reply.replace(pos, with.size(), with);
  // The sum covers the four characters of the word and the 512 of the block, positions 3 to 518.
  // The status at 1 and 2 is outside it.
  const std::uint8_t sum = TextChecksum(std::string_view(reply).substr(3, 516));
  // The checksum is the negated sum in one byte: a sum of 0x34 is written as CC.
  reply.replace(519, 2, ByteToHex(static_cast<std::uint8_t>(-sum & 0xFF)));
  return reply;
}

}  // namespace

// Floats are compared exactly, since encoding and decoding must preserve every bit of the
// single-precision value.
TEST(Scratchpad, AllFieldsRoundTripThroughTheLayout) {
  const Scratchpad in = Distinct();
  Scratchpad out;
  ASSERT_TRUE(CheckScratchpadReply(ValidReply(in), out));
  EXPECT_EQ(out.Param16, 1); EXPECT_EQ(out.Param24, 2); EXPECT_EQ(out.Param26, 3); EXPECT_EQ(out.Param28, 4);
  EXPECT_EQ(out.Param30, 5); EXPECT_EQ(out.Param32, 6.5f); EXPECT_EQ(out.TorsionCountScale, 400000);
  EXPECT_EQ(out.Param40, 7.25f); EXPECT_EQ(out.Param44, 8.5f); EXPECT_EQ(out.Param48, 9); EXPECT_EQ(out.Param50, 10);
  EXPECT_EQ(out.Param52, -11.5f); EXPECT_EQ(out.Param56, 12); EXPECT_EQ(out.Param58, 13); EXPECT_EQ(out.Param60, 14);
  EXPECT_EQ(out.Param62, 15); EXPECT_EQ(out.FWVer, "02.01.07"); EXPECT_EQ(out.ElVer, "3001 V04");
  EXPECT_EQ(out.Param80, "P108    "); EXPECT_EQ(out.MVer, in.MVer);  // fill bytes kept
  EXPECT_EQ(out.ModelID, in.ModelID); EXPECT_EQ(out.Date144, "20200101"); EXPECT_EQ(out.SerialNo, "0000 123");
  EXPECT_EQ(out.CalDate, "20210315"); EXPECT_EQ(out.Date168, "20220202");
  EXPECT_EQ(out.ALoadScale, 0.17f); EXPECT_EQ(out.TorqueScale, -0.25f); EXPECT_EQ(out.TempScale, -0.001f);
  EXPECT_EQ(out.TempOff, 150); EXPECT_EQ(out.HumidScale, 4e-5f); EXPECT_EQ(out.HumidOff, 1.25f);
  EXPECT_EQ(out.BellScale, 0.005f); EXPECT_EQ(out.LVDTScale, -0.0006f); EXPECT_EQ(out.LVDTOff, 33.5f);
  EXPECT_EQ(out.Switch, 60000);
  // Byte 255 is the last of the 256 bytes in 512 hex digits and holds the block's own checksum.
  EXPECT_EQ(ScratchpadLayout()[35].Offset, 255);
}

// Starts from a filled pad, so a default that was not assigned would leave the earlier value
// behind.
TEST(Scratchpad, DefaultsAreTheFactoryValues) {
  Scratchpad p = Distinct();
  SetScratchpadDefaults(p);
  EXPECT_EQ(p.SerialNo, "00001000");
  EXPECT_EQ(p.Switch, 58624);
  EXPECT_EQ(p.LVDTOff, 34.437603f);
  EXPECT_EQ(p.TorsionCountScale, 432000.0f);
}

TEST(Scratchpad, InvalidRepliesChangeNoField) {
  const std::string good = ValidReply();
  std::string badSum = good;
  // Changes only the last digit, with F wrapping to 0, so everything before it stays valid.
  badSum[520] = badSum[520] == 'F' ? '0' : static_cast<char>(badSum[520] + 1);
  const struct { const char* what; std::string reply; } cases[] = {
      {"520 characters", good.substr(0, 520)},
      {"status 01", Patched(good, 1, "01")},
      {"word 0001", Patched(good, 3, "0001")},
      {"reply checksum", badSum},
      {"status not hex", Patched(good, 1, "0X")},
  };
  for (const auto& c : cases) {
    Scratchpad p;
    EXPECT_FALSE(CheckScratchpadReply(c.reply, p)) << c.what;
    EXPECT_EQ(p.SerialNo, "00001000") << c.what;
    // These replies fail before the block is looked at, so even Checksum keeps its 0, unlike with
    // a wrong block checksum.
    EXPECT_EQ(p.Checksum, 0) << c.what;
  }
}

TEST(Scratchpad, WrongBlockChecksumChangesOnlyTheChecksum) {
  std::string reply = ValidReply();
  // The block starts at character 7 and each byte takes two digits, so byte 255 is at 7 + 2 * 255.
  const std::uint8_t byte255 = HexToByte(reply.substr(7 + 510, 2));
  // Patched makes the reply checksum right again, which leaves the block checksum as the only
  // error. The cast lets 0 wrap to 255.
  reply = Patched(reply, 7 + 510, ByteToHex(static_cast<std::uint8_t>(byte255 - 1)));
  Scratchpad p;
  EXPECT_FALSE(CheckScratchpadReply(reply, p));
  EXPECT_EQ(p.Checksum, static_cast<std::uint8_t>(byte255 - 1));
  EXPECT_EQ(p.ALoadScale, 0.16226493f);
  EXPECT_EQ(p.SerialNo, "00001000");
}

// Only the first 521 characters count, even when a byte outside ASCII follows.
TEST(Scratchpad, CharactersAfterTheReplyAreIgnored) {
  Scratchpad p;
  EXPECT_TRUE(CheckScratchpadReply(ValidReply() + "junk\x80", p));
  EXPECT_EQ(p.Switch, 60000);
}

// Values are rounded to three decimals, so the default offset 34.437603 is logged as 34.438.
TEST(Scratchpad, LogLines) {
  const auto lines = ScratchpadLogLines(Scratchpad{});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "S/N = 00001000");
  EXPECT_EQ(lines[1], "FWVer = 01.00.00; ElVer = 2998 V03; MVer = 1");
  EXPECT_EQ(lines[2],
            "Received ScratchPad: ALoadScale = 0.162; TorqueScale = -0.248; BellScale = 0.005; "
            "LVDTScale = -0.001; LVDTOff = 34.438");
}

// Dots, slashes, blanks and control characters are dropped, while letters, digits, hyphen and
// underscore stay. If nothing is left, the name is Instrument.
TEST(CacheFile, NameIsASafeFileNameFromTheSerialNumber) {
  const struct { std::string serial, file; } cases[] = {
      {"0000 1000", "00001000"},  {"../../x", "x"},         {"a/b\\c", "abc"},
      {std::string("12\0\x01\x1b", 5), "12"}, {"  ..  ", "Instrument"}, {"SN-7_a", "SN-7_a"}};
  for (const auto& c : cases) EXPECT_EQ(SafeSerialFileName(c.serial), c.file) << c.serial;
  EXPECT_EQ(InstrumentCacheFile("/data/shared", "0000 1000"), "/data/shared/00001000.CFG");
  // A slash already at the end of the folder is not doubled.
  EXPECT_EQ(InstrumentCacheFile("/data/shared/", "1"), "/data/shared/1.CFG");
}

TEST(CacheFile, YyyymmddDates) {
  TDateTime d = 0;
  ASSERT_TRUE(TryYyyymmddToDate("20090814", d));
  // TDateTime counts days, and midnight has no fraction.
  EXPECT_EQ(d, 40039.0);
  ASSERT_TRUE(TryYyyymmddToDate("20000229", d));
  // In turn: no such day, seven digits, a letter O for a zero, month 13, year 0, and 29 February
  // in 1900, which unlike 2000 was no leap year.
  for (const char* bad : {"20090230", "2009081", "2009O814", "20091301", "00000101", "19000229"})
    EXPECT_FALSE(TryYyyymmddToDate(bad, d)) << bad;
}

// Gives each test its own folder, removed afterwards, so no copy is left over from another test.
class CacheFileRule : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testsupport::MakePrivateTempFolder("sarnix-cfg");
    file = (dir / "00001000.CFG").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  void WriteOld(int y, int m, int d, int hour) {
    // The temporary stream closes at the end of this statement, so no later write disturbs the
    // file time set below.
    std::ofstream(file) << "old";
    std::tm tm{};
    // The time is local, and -1 leaves it to mktime to work out whether daylight saving applies.
    tm.tm_year = y - 1900; tm.tm_mon = m - 1; tm.tm_mday = d; tm.tm_hour = hour; tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    utimbuf times{t, t};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
  }
  std::string Contents() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
  std::string file;
};

// A copy from midnight of the calibration day is kept, one from 23:00 the day before is replaced.
// An invalid date or a missing file also leads to writing.
TEST_F(CacheFileRule, DateRuleDecidesWhetherTheCopyIsRewritten) {
  const std::string block(512, 'A');
  const struct { int y, m, d, h; const char* calDate; bool written; } cases[] = {
      {2009, 8, 14, 0, "20090814", false},  // same day: not older
      {2010, 1, 1, 12, "20090814", false},
      {2009, 8, 13, 23, "20090814", true},  // older than the calibration
      {2010, 1, 1, 12, "2009O814", true},   // invalid date: the copy counts as outdated
  };
  for (const auto& c : cases) {
    WriteOld(c.y, c.m, c.d, c.h);
    EXPECT_EQ(UpdateInstrumentCacheFile(file, block, c.calDate), c.written) << c.calDate << " " << c.d;
    EXPECT_EQ(Contents(), c.written ? block + "\r\n00000\r\n" : "old");
  }
  fs::remove(file);
  EXPECT_TRUE(UpdateInstrumentCacheFile(file, block, "20090814"));
  EXPECT_EQ(Contents(), block + "\r\n00000\r\n");
}

TEST_F(CacheFileRule, AcceptedReplyLogsSavesOffsetAndWritesCopy) {
  Scratchpad pad;
  pad.CalDate = "garbage!";
  std::vector<std::string> log;
  // Works on the caller's pad: CheckReply fills it, and RestoreLVDTOff writes the saved offset
  // back into it.
  CalibrationBlock cal(pad, [&](const std::string& s) { log.push_back(s); });
  Scratchpad sent = Distinct();
  sent.SerialNo = "../1000 ";
  sent.CalDate = "2009O814";
  const std::string reply = ValidReply(sent);
  ASSERT_TRUE(cal.CheckReply(reply));
  // The copy is dated 2030, so only the invalid calibration date can make it outdated.
  WriteOld(2030, 1, 1, 0);  // an existing copy with an invalid calibration date
  const std::string name = (dir / "1000.CFG").string();
  // Renaming keeps the file time and gives the copy the name that the serial number "../1000 "
  // leads to.
  fs::rename(file, name);
  cal.AcceptReply(reply, dir.string());
  EXPECT_EQ(cal.SavedLVDTOff(), 33.5f);
  EXPECT_EQ(log.size(), 3u);
  // The log shows the serial number as received; only the file name is reduced.
  EXPECT_EQ(log[0], "S/N = ../1000 ");
  std::ifstream in(name);
  std::string first;
  std::getline(in, first);
  // getline removes the line feed but leaves the carriage return.
  EXPECT_EQ(first, std::string(ScratchpadReplyBlock(reply)) + "\r");
  pad.LVDTOff = 20;
  cal.RestoreLVDTOff();
  EXPECT_EQ(pad.LVDTOff, 33.5f);
}
