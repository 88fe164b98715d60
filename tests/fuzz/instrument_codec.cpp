// Data frames and calibration replies as they arrive from the instrument link: the frame
// check, the frame decoder, the reply check and the block decoder. A frame is also decoded
// with the calibration of a block taken from the input, since both come from the instrument.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CalibrationBlock.h"
#include "DataCodec.h"
#include "Exceptions.h"
#include "Scratchpad.h"

namespace {

void DecodeFrames(std::string_view input, Scratchpad& pad) {
  HostOffsets offsets;
  DataCodec codec(pad, offsets, [](const std::string&) {});
  InstrumentReading reading;
  // As a whole packet, then as the payload behind the kind byte.
  if (IsDataFramePacket(input)) {
    (void)DataFrameStatusWord(input);
    codec.DecodeDataFrame(input.substr(1, kDataFramePayloadLength), reading);
  }
  codec.DecodeDataFrame(input, reading);
  if (!input.empty()) codec.DecodeDataFrame(input.substr(1), reading);
  // A load set-point is encoded from the decoded reading; out of range is a documented error.
  try {
    (void)codec.EncodeLoadSetpoint(100.0f, reading);
  } catch (const ERangeError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    Scratchpad defaults;
    DecodeFrames(input, defaults);

    Scratchpad fromReply;
    if (CheckScratchpadReply(input, fromReply)) {
      (void)ScratchpadLogLines(fromReply);
      (void)InstrumentCacheFile("/nonexistent/", fromReply.SerialNo);
      TDateTime date;
      (void)TryYyyymmddToDate(fromReply.CalDate, date);
      // Whatever follows the reply is taken as frames decoded with its calibration.
      DecodeFrames(input.substr(kScratchpadReplyLength), fromReply);
    }
    (void)ScratchpadReplyBlock(input);

    // A short block is decoded as far as it goes (the missing fields read as zero).
    Scratchpad fromBlock;
    if (DecodeScratchpad(input, fromBlock)) {
      (void)ScratchpadLogLines(fromBlock);
      DecodeFrames(input.substr(std::min(input.size(), kScratchpadHexDigits)), fromBlock);
    }
  } catch (const Exception&) {
    // A documented failure of the library.
  }
  return 0;
}
