#pragma once
// A simulated shear tester that speaks the instrument's wire protocol byte for byte. It runs on
// virtual time: Advance(ms) moves the instrument on and returns the bytes it sent meanwhile;
// OnHostBytes takes what the host writes. Faults can be scripted.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "FrameEncoder.h"
#include "SampleModel.h"
#include "Scratchpad.h"

// Status word bits of a data frame.
namespace SimStatus {
constexpr std::uint16_t TorqueOverload = 0x01 | 0x02;
constexpr std::uint16_t AxialOverload = 0x04 | 0x08;
constexpr std::uint16_t LowerStop = 0x10;
constexpr std::uint16_t UpperStop = 0x20;
constexpr std::uint16_t EmergencyStop = 0x40;
constexpr std::uint16_t TorsionRunning = 0x80;
constexpr std::uint16_t AxialRunning = 0x100;
constexpr std::uint16_t LoadControl = 0x200;
}  // namespace SimStatus

// How the instrument answers a request for its calibration block.
enum class CalibrationFault { None, Short, BadStatus, BadWord, BadReplyChecksum, BadBlockChecksum, NoAnswer };

struct SimulatorConfig {
  double FramesPerSecond = 100.0;
  std::uint32_t Seed = 1;
  Scratchpad Calibration;          // the block the instrument holds
  BridgeZeros Zeros;
  SampleConfig Sample;
  double LoadNoiseGrams = 0.5;     // standard deviation
  double TorqueNoise = 0.5;
  double TemperatureC = 22.5;
  double HumidityPercent = 45.0;
  // Replicates: the seed draws this sample's material values (flow function, angles, density,
  // wall friction) within a few per cent of the material's, and slow drifts of the room.
  double ScatterPercent = 2.5;     // standard deviation of the material values
  double TemperatureDriftC = 0.4;  // amplitude over about 90 minutes
  double HumidityDriftPercent = 2.0;
  std::int64_t ReplyDelayMs = 20;  // calibration reply after the request
  bool CrLfTerminators = false;    // end packets with CR LF instead of CR
  bool StreamingAtStart = false;
};

class InstrumentSimulator {
public:
  explicit InstrumentSimulator(SimulatorConfig config = {});

  // Moves the instrument on by `ms` of virtual time; returns the bytes sent in that time.
  std::string Advance(std::int64_t ms);
  // Bytes written by the host; commands end with a carriage return. Unknown bytes are ignored.
  void OnHostBytes(std::string_view bytes);

  // The calibration reply as sent (without terminator), for tools and tests.
  std::string CalibrationReply() const;

  // Fault injection.
  void InjectStatusBits(std::uint16_t bits, int frames);  // OR-ed into the next frames
  void CorruptFrames(int frames);   // a payload character becomes 'G'
  void ShortFrames(int frames);     // the last payload character is left out
  void SplitFrames(int frames, std::int64_t delayMs);  // the frame's tail follows later
  void Silence(std::int64_t ms);    // no frames and no replies for this long
  void SetCalibrationFault(CalibrationFault fault, int requests = 1);
  void PressButton(std::uint32_t count, int frames);  // a transient button count

  // Observation.
  std::int64_t NowMs() const { return nowMs_; }
  bool Streaming() const { return streaming_; }
  const SampleModel& Model() const { return model_; }
  // The material this sample was drawn as (after the seed's scatter).
  const BulkSolid& Solid() const { return config_.Sample.Solid; }
  std::uint16_t CurrentStatusWord() const;
  std::uint64_t FramesSent() const { return framesSent_; }
  std::uint64_t CommandsReceived() const { return commands_; }
  // The last lines the host sent, oldest first, each with the simulator's time and what became
  // of it ("dropped" for bytes a new command byte cut off, "unfinished" for bytes still waiting
  // for their carriage return): what a run's end shows.
  std::deque<std::string> RecentHostLines() const;
  // The last frame's counts (before fault mutation).
  const FrameCounts& LastCounts() const { return lastCounts_; }

private:
  struct Pending {
    std::int64_t atMs;
    std::string bytes;
  };
  void HandleCommand(std::string_view line);
  std::string HostLineText(std::string_view line, const char* fate) const;
  void NoteHostLine(std::string_view line, const char* fate);
  void EmitFrame();
  void EmitCalibrationReply();
  void Queue(std::int64_t atMs, std::string bytes);
  std::string Terminate(std::string packet) const;
  double CommandedLoadGrams() const;

  SimulatorConfig config_;
  SampleModel model_;
  std::mt19937 rng_;
  std::normal_distribution<double> noise_{0.0, 1.0};
  std::int64_t nowMs_ = 0;
  double nextFrameMs_ = 0;
  bool streaming_;
  std::string hostBuffer_;
  std::deque<Pending> out_;
  std::int64_t replyDueMs_ = -1;
  std::uint16_t loadCommandCount_ = 0;
  FrameCounts lastCounts_;
  std::uint64_t framesSent_ = 0;
  std::uint64_t commands_ = 0;
  std::deque<std::string> recentHostLines_;

  std::uint16_t injectedBits_ = 0;
  int injectedFrames_ = 0;
  int corruptFrames_ = 0;
  int shortFrames_ = 0;
  int splitFrames_ = 0;
  std::int64_t splitDelayMs_ = 0;
  std::int64_t silentUntilMs_ = -1;
  CalibrationFault calFault_ = CalibrationFault::None;
  int calFaultRequests_ = 0;
  std::uint32_t buttonCount_ = 0;
  int buttonFrames_ = 0;
  std::pair<double, double> lastEnvironment_{0, 0};
  double driftPhase_[2] = {0, 0};
  std::pair<std::uint16_t, std::uint16_t> envCounts_{0, 0};
};
