// Writes the seed corpus of the fuzz targets into <corpus folder>/<target>/: real frames and a
// calibration reply from the simulator's encoder, a small recordset file, a settings file, a
// registry file, number texts and
// component streams. Usage: fuzz_seed_writer <corpus folder>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CalibrationBlock.h"
#include "ComponentStreamSeeds.h"
#include "DataSet.h"
#include "FrameEncoder.h"
#include "Scratchpad.h"
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends and zero bytes exactly as given, and a file left by an earlier run
// is replaced.
void Write(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Turns physical values into raw counts with a default calibration and default bridge zeros, then
// encodes them as one frame.
std::string Frame(const PhysicalReading& r, std::uint16_t status) {
  const Scratchpad cal;
  std::string frame = EncodeDataFrame(CountsFromPhysical(r, cal, BridgeZeros{}), status);
  if (!frame.empty() && frame.back() == '\r') frame.pop_back();  // the link removes it
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];

  // Frames and replies.
  const fs::path codec = root / "fuzz_instrument_codec";
  PhysicalReading rest;
  PhysicalReading loaded;
  loaded.LidMm = 18.5;
  loaded.LoadGrams = 2500;
  loaded.TorqueUnits = 120;
  loaded.TorsionCount = -4200;
  loaded.ButtonCount = 2;
  loaded.AxialPosition = 3000;
  const std::string frameRest = Frame(rest, 0);
  const std::string frameLoaded = Frame(loaded, 0x0012);
  Write(codec, "frame-rest", frameRest);
  Write(codec, "frame-loaded", frameLoaded);
  // Skips the first character and takes at most the next 36, so this seed holds the inside of a
  // frame without its start. The frame must not be empty, or substr throws.
  Write(codec, "payload-loaded", frameLoaded.substr(1, 36));
  Scratchpad pad;
  // The pad still has its default values here, the same calibration that Frame used for the frames
  // above.
  const std::string block = EncodeScratchpad(pad);
  const std::string reply = BuildScratchpadReply(block);
  Write(codec, "calibration-reply", reply);
  Write(codec, "calibration-block", block);
  Write(codec, "calibration-reply-then-frame", reply + frameLoaded);
  // The block and reply above are already encoded, so these edits reach only the odd reply: a
  // serial number with dots, a slash and a space, a leap day, a zero scale and a huge one.
  pad.SerialNo = "../x 01";
  pad.CalDate = "20240229";
  pad.ALoadScale = 0;
  pad.LVDTScale = 1e30f;
  Write(codec, "calibration-reply-odd", BuildScratchpadReply(EncodeScratchpad(pad)) + frameLoaded);

  // A small recordset file with one column of each kind.
  {
    const fs::path folder = root / "fuzz_recordset";
    fs::create_directories(folder);
    TDataSet ds("Seed");
    // The columns are defined before CreateDataSet, and each record below lists its values in this
    // order; the nullptr leaves Taken without a value.
    ds.AddField("Id", ftInteger);
    ds.AddField("Name", ftString, 20);
    ds.AddField("Stress", ftFloat);
    ds.AddField("Done", ftBoolean);
    ds.AddField("Taken", ftDateTime);
    ds.CreateDataSet();
    ds.AppendRecord({1, "first", 2.5, true, 45000.5});
    ds.AppendRecord({2, "second", -0.125, false, nullptr});
    ds.SaveToFile((folder / "small.raw").string());
    TDataSet empty("Empty");
    empty.AddField("Only", ftString, 5);
    empty.CreateDataSet();
    empty.SaveToFile((folder / "empty.raw").string());
    // In 512-byte pages: a small part of the bytes for the fuzzer to mutate. small.raw stays
    // as the program writes it.
    fs::copy_file(folder / "small.raw", folder / "small-512.raw", fs::copy_options::overwrite_existing);
    for (const char* name : {"small-512.raw", "empty.raw"}) {
      sqlite3* db = nullptr;
      // SQLite applies a new page size to an existing database only on VACUUM, and not in WAL
      // mode, so the journal mode is changed first.
      if (sqlite3_open((folder / name).string().c_str(), &db) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA page_size=512; VACUUM;", nullptr, nullptr, nullptr);
      // Closed even when opening failed, since sqlite3_open usually hands back a handle then too;
      // closing a null one does nothing.
      sqlite3_close(db);
    }
  }

  Write(root / "fuzz_ini_file", "settings.ini",
        "\xEF\xBB\xBF; program settings\r\n[Main]\r\nUnits=1\r\nLastFolder=/home/user/tests\r\n"
        "Ratio=1.5\r\nRatioComma=1,5\r\nHexValue=$1F\r\nEnabled=1\r\nWhen=8/14/2009\r\n"
        "Stamp=8/14/2009 1:30:00 PM\r\nAt=13:30\r\n\r\n[Window]\r\nLeft=10\r\nTop=0x20\r\n");
  // Bare line feeds, spaces around the equals sign, and a section and key that repeat with only
  // their case changed.
  Write(root / "fuzz_ini_file", "no-final-newline.ini", "[A]\nx = y \n[a]\nX=z");

  // The doubled backslashes are C++ escapes: the file holds single ones in the key paths, and \x01
  // as four characters of text, not as a control byte.
  Write(root / "fuzz_registry", "user.reg",
        "; Sarnix registry store. Written by the program.\n\n[Software\\Maker\\Program]\n"
        "\"Name\"=\"text with \\\"quotes\\\" and \\x01\"\n\"Count\"=dword:0000002a\n"
        "\"Layout\"=hex:18,00,ff\n\n[Software\\Maker\\Program\\Sub]\n\"Empty\"=hex:\n");
  // Too few digits for both numbers, a section header without its bracket and a string without its
  // closing quote.
  Write(root / "fuzz_registry", "damaged.reg", "[A]\n\"x\"=dword:1\n\"y\"=hex:0\n[B\n\"z\"=\"cut");

  const fs::path numbers = root / "fuzz_numbers";
  // Layout of a number seed: one selector byte, the raw bytes of the double in the machine's own
  // order, then the text without a terminator. With an 8-byte double, "float-comma" is 1 + 8 + 3 =
  // 12 bytes.
  auto number = [&](const std::string& name, std::uint8_t selector, double value, const std::string& text) {
    std::string bytes(1, static_cast<char>(selector));
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    Write(numbers, name, bytes + text);
  };
  number("float", 0, 2.675, "  -1.25E+3 ");
  number("float-comma", 1, -0.125, "1,5");
  number("hex", 0, 1e15, "$FFFFFFFF");
  number("date", 0, 45000.25, "8/14/2009");
  number("date-dots", 2, 0, "14.08.2009 1:30:00 PM");
  number("picture", 0, 1234567.891, "#,##0.00;(#,##0.00);'zero'");
  number("picture-exp", 1, -0.000123, "0.###E+00");

  // Each named stream becomes a file of its own, the damaged forms included.
  for (const auto& [name, bytes] : ComponentStreamSeeds()) Write(root / "fuzz_component_stream", name, bytes);
  return 0;
}
