/*
 * Averages in place, without storing frames: with a target of 10, Step folds frames 1 to 10 into
 * the mean, and the 11th only raises AveragingDone and rewinds the index.
 */
#include "ReadingAverager.h"

void AverageReading(const InstrumentReading& reading, InstrumentReading& average, unsigned n) {
  if (n == 0) return;
  if (n == 1) {
    average = reading;
    return;
  }
  const double weight = n - 1.0;
  // With n = 3, average 10 and reading 16, the field becomes (2 x 10 + 16) / 3 = 12.
  for (std::size_t i = 0; i < InstrumentReading::kCount; ++i)
    average[i] = static_cast<float>((weight * average[i] + reading[i]) / n);
}

void ReadingAverager::Step(const InstrumentReading& current, InstrumentReading& averaged) {
  if (AverageTarget <= 1) return;
  if (AverageIndex > AverageTarget) {
    AverageIndex = 1;
    AveragingDone = true;
    return;
  }
  AverageReading(current, averaged, AverageIndex);
  ++AverageIndex;
}
