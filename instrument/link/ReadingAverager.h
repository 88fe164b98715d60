#pragma once
// Running mean of the instrument readings over windows of a number of frames, used by start
// finding (the offsets) and by the sequencer (the load check).
#include <cstdint>

#include "InstrumentReading.h"

// For n = 0 nothing; for n = 1 the average becomes the reading; otherwise every field becomes
// ((n - 1) x average + reading) / n.
void AverageReading(const InstrumentReading& reading, InstrumentReading& average, unsigned n);

struct ReadingAverager {
  // Frames per window; averaging runs while it is above 1.
  std::uint16_t AverageTarget = 1;
  // Position of the next frame in the window.
  std::uint16_t AverageIndex = 1;
  // A full window has been averaged; whoever uses the result clears it.
  bool AveragingDone = false;

  // Starts a new window of `frames` frames.
  void Start(std::uint16_t frames) {
    AverageTarget = frames;
    AverageIndex = 1;
  }
  // One frame: the frame after a full window marks it done and averages nothing; the next
  // window starts again with its first frame.
  void Step(const InstrumentReading& current, InstrumentReading& averaged);
};
