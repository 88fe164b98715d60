/*
 * Plays the instrument's end of the serial line in simulated time. OnHostBytes collects command
 * lines and HandleCommand turns them into orders to the sample model or into a pending calibration
 * reply. Advance moves the clock and the model, emits the frames and replies that fall due into a
 * time-stamped queue, and returns the bytes whose time has come. The fault settings are counters
 * that EmitFrame and EmitCalibrationReply use up as they go.
 */
#include "InstrumentSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CalibrationBlock.h"
#include "HexCodec.h"

namespace {

// The word is read as two's complement: 03E8 gives 1.0 and FFFF gives -0.001.
double SignedThousandths(std::uint16_t word) {
  return static_cast<double>(static_cast<std::int16_t>(word)) / 1000.0;
}

// Recomputes the reply checksum over the word and the block after a deliberate change.
void ResealReply(std::string& reply) {
  // The reply holds a lead byte, 2 status digits, the 4-digit word at 3, the 512-digit block at 7
  // and the checksum at 519. The checksum is the negated sum of the 516 characters between: a sum
  // of 30 hex gives D0.
  const std::uint8_t sum = TextChecksum(std::string_view(reply).substr(3, 516));
  reply.replace(519, 2, ByteToHex(static_cast<std::uint8_t>(-sum & 0xFF)));
}

}  // namespace

InstrumentSimulator::InstrumentSimulator(SimulatorConfig config)
    : config_(std::move(config)), model_(config_.Sample), rng_(config_.Seed), streaming_(config_.StreamingAtStart) {
  // The model must count torsion with the scale that the calibration block tells the host.
  config_.Sample.TorsionCountScale = config_.Calibration.TorsionCountScale;
  // The sample's own material values and the room's drift, from a stream of its own so that the
  // frame noise stays as it was for a seed.
  std::mt19937 sampleRng(config_.Seed ^ 0x5eed5eedu);
  // A ScatterPercent of 2 gives a standard deviation of 0.02; the clamp keeps a rare draw within
  // 10 % of the named material.
  std::normal_distribution<double> scatter(0.0, config_.ScatterPercent / 100);
  BulkSolid& solid = config_.Sample.Solid;
  for (double* value : {&solid.Ffc1, &solid.PhiEDeg, &solid.Density1, &solid.WallPhiDeg})
    *value *= 1 + std::clamp(scatter(sampleRng), -0.1, 0.1);
  std::uniform_real_distribution<double> phase(0.0, 6.283185307179586);
  driftPhase_[0] = phase(sampleRng);
  driftPhase_[1] = phase(sampleRng);
  // Built again, because the first model was made before the count scale and the scattered values
  // were set.
  model_ = SampleModel(config_.Sample);
  // The first frame comes one period after the start, not at time 0.
  nextFrameMs_ = 1000.0 / config_.FramesPerSecond;
}

std::string InstrumentSimulator::Terminate(std::string packet) const {
  packet += config_.CrLfTerminators ? "\r\n" : "\r";
  return packet;
}

void InstrumentSimulator::Queue(std::int64_t atMs, std::string bytes) {
  // The link keeps the order of the bytes: what follows a delayed piece waits for it.
  if (!out_.empty()) atMs = std::max(atMs, out_.back().atMs);
  // With times that never decrease, Advance need look only at the front. If half a frame waits
  // until 1050 ms, a frame queued at 1020 ms leaves at 1050 ms too.
  out_.push_back(Pending{atMs, std::move(bytes)});
}

// The load part of CountsFromPhysical turned round. With a zero of 2000 and a bellows share of
// 500, a command of 3500 means 1000 counts times ALoadScale. The lid position is that of the last
// frame built.
double InstrumentSimulator::CommandedLoadGrams() const {
  const Scratchpad& cal = config_.Calibration;
  const double bell = BellowsCounts(lastCounts_.Lvdt, cal);
  return (static_cast<double>(loadCommandCount_) - bell - config_.Zeros.LoadZeroCount) * cal.ALoadScale;
}

std::string InstrumentSimulator::Advance(std::int64_t ms) {
  // A negative time counts as 0; such a call still returns what is already due.
  const std::int64_t target = nowMs_ + std::max<std::int64_t>(ms, 0);
  const double period = 1000.0 / config_.FramesPerSecond;
  for (;;) {
    std::int64_t next = target;
    // Frame times stay fractional and are rounded up just for the stop, so the rate does not
    // drift: at 30 frames per second, 33.3 and 66.7 ms fall on 34 and 67.
    if (streaming_) next = std::min(next, static_cast<std::int64_t>(std::ceil(nextFrameMs_)));
    if (replyDueMs_ >= 0) next = std::min(next, replyDueMs_);
    next = std::max(next, nowMs_);
    while (nowMs_ < next) {
      // The model moves by at most 10 ms at a time: a gap of 25 ms is stepped as 10, 10 and 5.
      const std::int64_t step = std::min<std::int64_t>(next - nowMs_, 10);
      // The commanded count stays the same while the lid moves, but the load it stands for changes
      // with the bellows share, so the target is worked out again before each step.
      if (model_.LoadControl()) model_.UpdateLoadTarget(CommandedLoadGrams());
      model_.Step(static_cast<double>(step) / 1000.0);
      nowMs_ += step;
    }
    bool fired = false;
    if (streaming_ && nextFrameMs_ <= static_cast<double>(nowMs_)) {
      EmitFrame();
      nextFrameMs_ += period;
      fired = true;
    }
    if (replyDueMs_ >= 0 && replyDueMs_ <= nowMs_) {
      // -1 means that no reply is pending.
      replyDueMs_ = -1;
      EmitCalibrationReply();
      fired = true;
    }
    // Events due exactly at the target still go out in this call; the loop ends after a pass that
    // fires nothing.
    if (!fired && nowMs_ >= target) break;
  }
  std::string bytes;
  while (!out_.empty() && out_.front().atMs <= nowMs_) {
    bytes += out_.front().bytes;
    out_.pop_front();
  }
  return bytes;
}

// A command may arrive in pieces: hostBuffer_ keeps the unfinished line between calls. Line feeds
// are skipped, so CR LF ends one command and not two.
void InstrumentSimulator::OnHostBytes(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\n') continue;
    if (c == '\r') {
      HandleCommand(hostBuffer_);
      hostBuffer_.clear();
      continue;
    }
    // A command byte starts a new command; anything before it was garbage.
    if (static_cast<unsigned char>(c) >= 0x80 && !hostBuffer_.empty()) {
      NoteHostLine(hostBuffer_, "dropped");
      hostBuffer_.clear();
    }
    // Further characters are dropped, so a line without a carriage return cannot grow the buffer
    // without end.
    if (hostBuffer_.size() < 64) hostBuffer_.push_back(c);
  }
}

std::string InstrumentSimulator::HostLineText(std::string_view line, const char* fate) const {
  std::string text = std::to_string(nowMs_) + " ms ";
  for (char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      text += hex;
    }
  }
  return text + " " + fate;
}

// Keeps the last 16 lines; the oldest goes first.
void InstrumentSimulator::NoteHostLine(std::string_view line, const char* fate) {
  recentHostLines_.push_back(HostLineText(line, fate));
  if (recentHostLines_.size() > 16) recentHostLines_.pop_front();
}

std::deque<std::string> InstrumentSimulator::RecentHostLines() const {
  std::deque<std::string> lines = recentHostLines_;
  // The unfinished line is added to the copy alone, as it will be noted when it ends.
  if (!hostBuffer_.empty()) lines.push_back(HostLineText(hostBuffer_, "unfinished"));
  return lines;
}

void InstrumentSimulator::HandleCommand(std::string_view line) {
  if (line.empty()) return;
  const unsigned char kind = static_cast<unsigned char>(line[0]);
  const std::string_view arg = line.substr(1);
  NoteHostLine(line, IsHexText(arg) ? "read" : "refused");
  if (!IsHexText(arg)) return;
  // Counted ahead of the length check: a known command with a wrong number of digits still counts,
  // while an unknown one is taken off again below.
  ++commands_;
  switch (kind) {
    case 0x81:
      if (arg.size() == 4) model_.SetAxialSpeed(SignedThousandths(HexToWord(arg)));
      break;
    case 0x82:
      if (arg.size() == 4) {
        // Kept as a count, because Advance converts it again as the lid moves.
        loadCommandCount_ = HexToWord(arg);
        model_.SetLoadTarget(CommandedLoadGrams());
      }
      break;
    case 0x83:
      if (arg.size() == 4) model_.SetTorsionSpeed(SignedThousandths(HexToWord(arg)));
      break;
    case 0x84:
      // A second request before the reply is out moves the due time and still yields one reply.
      if (arg.size() == 6) replyDueMs_ = nowMs_ + config_.ReplyDelayMs;
      break;
    case 0x87:
      if (arg.size() == 2) {
        const bool on = HexToByte(arg) == 1;
        // Restarts the frame timing only when streaming was off; a repeated "on" leaves the rhythm
        // alone.
        if (on && !streaming_) nextFrameMs_ = static_cast<double>(nowMs_) + 1000.0 / config_.FramesPerSecond;
        streaming_ = on;
      }
      break;
    default:
      --commands_;
      break;
  }
}

std::uint16_t InstrumentSimulator::CurrentStatusWord() const {
  std::uint16_t status = 0;
  if (model_.AtHomeSwitch()) status |= SimStatus::UpperStop;
  if (model_.AtLowerStop()) status |= SimStatus::LowerStop;
  if (model_.TorsionRunning()) status |= SimStatus::TorsionRunning;
  if (model_.AxialRunning()) status |= SimStatus::AxialRunning;
  if (model_.LoadControl()) status |= SimStatus::LoadControl;
  // Injected bits are added to the real ones and cannot clear any.
  if (injectedFrames_ > 0) status |= injectedBits_;
  return status;
}

void InstrumentSimulator::EmitFrame() {
  PhysicalReading r;
  r.LidMm = model_.LidMm();
  r.LoadGrams = model_.LoadGrams() + config_.LoadNoiseGrams * noise_(rng_);
  r.TorqueUnits = model_.Torque() + config_.TorqueNoise * noise_(rng_);
  // The room drifts slowly; read to 0.1 C and 0.2 %RH so the counts change only now and then.
  const double hours = static_cast<double>(nowMs_) / 3.6e6;
  r.TemperatureC = std::round(10 * (config_.TemperatureC +
                                    config_.TemperatureDriftC * std::sin(hours * 6.283185307179586 / 1.5 + driftPhase_[0]))) / 10;
  r.HumidityPercent = std::round(5 * (config_.HumidityPercent + config_.HumidityDriftPercent *
                                                                    std::sin(hours * 6.283185307179586 / 2.0 + driftPhase_[1]))) / 5;
  r.ButtonCount = buttonFrames_ > 0 ? buttonCount_ : 0;
  r.AxialPosition = model_.AxialPositionCount();
  r.TorsionCount = static_cast<std::int32_t>(model_.TorsionCount() % 16777216);
  // Solving the two cubics is costly, so their counts are kept until a rounded value changes.
  // Until a first frame has been sent they are worked out each time.
  if (framesSent_ == 0 || lastEnvironment_.first != r.TemperatureC || lastEnvironment_.second != r.HumidityPercent) {
    envCounts_ = {TemperatureCount(r.TemperatureC, config_.Calibration), HumidityCount(r.HumidityPercent, config_.Calibration)};
    lastEnvironment_ = {r.TemperatureC, r.HumidityPercent};
  }
  FrameCounts counts = CountsFromPhysical(r, config_.Calibration, config_.Zeros, false);
  counts.Temperature = envCounts_.first;
  counts.Humidity = envCounts_.second;
  // Stored before the silence check, so that the load command follows the lid even while no frames
  // go out.
  lastCounts_ = counts;

  const std::uint16_t status = CurrentStatusWord();
  if (injectedFrames_ > 0) --injectedFrames_;
  if (buttonFrames_ > 0) --buttonFrames_;
  // Injected status bits and button presses run out during a silence as well, whereas the corrupt,
  // short and split counts below wait for frames that are really sent.
  if (silentUntilMs_ > nowMs_) return;

  std::string frame = EncodeDataFrame(counts, status);
  if (corruptFrames_ > 0) {
    --corruptFrames_;
    // Index 6 is the second digit of the torque word, and G is no hex digit.
    frame[1 + 5] = 'G';
  }
  if (shortFrames_ > 0) {
    --shortFrames_;
    // Index 36 is the last payload digit; the frame keeps its ends but is one character short.
    frame.erase(36, 1);
  }
  if (config_.CrLfTerminators) frame += '\n';
  ++framesSent_;
  if (splitFrames_ > 0) {
    --splitFrames_;
    const std::size_t half = frame.size() / 2;
    Queue(nowMs_, frame.substr(0, half));
    Queue(nowMs_ + splitDelayMs_, frame.substr(half));
    return;
  }
  Queue(nowMs_, std::move(frame));
}

std::string InstrumentSimulator::CalibrationReply() const {
  return BuildScratchpadReply(EncodeScratchpad(config_.Calibration));
}

void InstrumentSimulator::EmitCalibrationReply() {
  // A reply that falls due during a silence is lost, not delayed, and uses up no fault.
  if (silentUntilMs_ > nowMs_) return;
  std::string reply = CalibrationReply();
  CalibrationFault fault = CalibrationFault::None;
  if (calFaultRequests_ > 0) {
    --calFaultRequests_;
    fault = calFault_;
  }
  switch (fault) {
    case CalibrationFault::None: break;
    case CalibrationFault::NoAnswer: return;
    // The reply has 521 characters before its terminator, so this cuts the last checksum digit.
    case CalibrationFault::Short: reply.resize(520); break;
    // The status digits lie outside the checksummed part, so the checksum needs no change.
    case CalibrationFault::BadStatus: reply.replace(1, 2, "01"); break;
    case CalibrationFault::BadWord:
      reply.replace(3, 4, "0001");
      // Resealed so that the word is the one thing wrong; otherwise the checksum would fail as
      // well.
      ResealReply(reply);
      break;
    case CalibrationFault::BadReplyChecksum:
      reply[520] = reply[520] == '0' ? '1' : '0';
      break;
    case CalibrationFault::BadBlockChecksum: {
      // The last two digits of the block are changed and the reply is resealed, so the outer
      // checksum holds and the block's own does not.
      const std::uint8_t b = HexToByte(std::string_view(reply).substr(7 + 510, 2));
      reply.replace(7 + 510, 2, ByteToHex(static_cast<std::uint8_t>(b - 1)));
      ResealReply(reply);
      break;
    }
  }
  Queue(nowMs_, Terminate(std::move(reply)));
}

// A new call replaces the bits and the count still running; it does not add to them.
void InstrumentSimulator::InjectStatusBits(std::uint16_t bits, int frames) {
  injectedBits_ = bits;
  injectedFrames_ = frames;
}
void InstrumentSimulator::CorruptFrames(int frames) { corruptFrames_ = frames; }
void InstrumentSimulator::ShortFrames(int frames) { shortFrames_ = frames; }
void InstrumentSimulator::SplitFrames(int frames, std::int64_t delayMs) {
  splitFrames_ = frames;
  splitDelayMs_ = delayMs;
}
// Counted from the present simulated time; the model keeps moving meanwhile.
void InstrumentSimulator::Silence(std::int64_t ms) { silentUntilMs_ = nowMs_ + ms; }
void InstrumentSimulator::SetCalibrationFault(CalibrationFault fault, int requests) {
  calFault_ = fault;
  calFaultRequests_ = requests;
}
// The count is reported for this many frames, after which the field reads 0 again.
void InstrumentSimulator::PressButton(std::uint32_t count, int frames) {
  buttonCount_ = count;
  buttonFrames_ = frames;
}
