/*
 * Turns the raw rows of a shear step into its stresses, density and climate values, and the
 * finished rows of a yield locus into loads for further steps. While a step shears,
 * SteadyStateDetector decides tick by tick when it is steady and yields the step time that
 * DetectStickSlip later needs for its slope limit. ComputeStepResult then averages the end of the
 * step, or takes the stick-slip peaks instead, with a stick-slip state that the caller keeps from
 * step to step. The load functions fit a line through the peak rows and construct Mohr circles on
 * it. The last functions estimate the test's duration from the step table.
 */
#include "StepResults.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Accessories.h"
#include "ConvUtils.h"
#include "CoreHelpers.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "LeastSquares.h"
#include "NumberHelpers.h"
#include "ProgramState.h"
#include "Units.h"

namespace {

constexpr double kGravity = 9.80665;
// The number of raw rows at the end of a step that its steady-state values are taken from.
constexpr int kSteadyWindow = 250;
constexpr int kTicksPerBlock = 20;

void Log(const InstrumentLogSink& log, const std::string& line) {
  if (log) log(line);
}

std::string Fixed4(double v) { return FloatToStrF(v, ffFixed, 15, 4); }

// Sample standard deviation from the count, sum and sum of squares; 0 below two values.
double SampleStand(double count, double sum, double sumSq) {
  if (count < 2) return 0;
  // Rounding can push the difference slightly below 0 for equal values, hence the max before the
  // root. For the values 1 and 3 it is (2 x 10 - 4 x 4) / (2 x 1) = 2, so the result is about
  // 1.414.
  return std::sqrt(std::max(0.0, (count * sumSq - sum * sum) / (count * (count - 1))));
}

std::string JoinLast5(const std::vector<double>& values) {
  std::string text;
  const std::size_t from = values.size() >= 5 ? values.size() - 5 : 0;
  for (std::size_t i = from; i < values.size(); ++i) {
    if (!text.empty()) text += ", ";
    text += Fixed4(values[i]);
  }
  return text;
}

struct LocusFit {
  double a = 0;  // intercept
  double b = 0;  // slope
};

// The yield locus ShearStress = a + b x NormalStress through the peak rows.
LocusFit FitPeakLocus(const std::vector<StressRow>& rows) {
  StressPoints points;
  for (const StressRow& r : rows)
    if (r.StepType == stPeak) points.push_back(StressPoint{r.ShearStress, r.NormalStress});
  LocusFit fit;
  double r2 = 0;
  // The slope comes before the intercept in this call. Both callers test for a slope of 0 before
  // they divide by it.
  NormalizedLinearFit(points, fit.b, fit.a, r2, true);
  return fit;
}

}  // namespace

float SetpointLoadToStress(float density, float volume) {
  // With density in kg/m3, volume in mm3 and area in mm2, the 1000 brings the result to pascals:
  // 1000 kg/m3 and 10000 mm3 over 1000 mm2 is a column 10 mm high and gives 98.0665 Pa.
  const double pascals = static_cast<double>(density) * volume * kGravity / (1000.0 * Lids[LidIndex].Area);
  const UnitTypeRec& stress = UnitTypes[utNormalStress];
  return static_cast<float>(RoundToDecimals(stress.BasePlaces, Convert(pascals, StressPa, stress.BaseType)));
}

float FillDensityOf(float weight, float volume) {
  if (volume <= 0) return 0;
  // Weight in g over volume in mm3: 50 g in 50000 mm3 is 0.001 g/mm3, which is 1000 kg/m3.
  return static_cast<float>(Convert(static_cast<double>(weight) / volume, DensGmm3, DensKgm3));
}

RawPoint ReadRawPoint(const RawRow& row) {
  return {RoundToDecimals(0, row.TorsionalLoad), RoundToDecimals(2, row.Time)};
}

// Walks the torque curve for peaks followed by a deep and steep fall, and gives the mean and
// spread of those peaks. An exception is logged and not passed on; both outputs then stay 0.
void DetectStickSlip(const std::vector<RawRow>& rows, float& mean, float& stand, double startTime, double endTime,
                     double maxTorque, int ssStepTime, const InstrumentLogSink& log) {
  mean = 0;
  stand = 0;
  try {
    // The comparison below is strict, so the window is widened by 0.01 on both sides to keep the
    // rows at startTime and endTime themselves.
    const double a = RoundToDecimals(2, startTime - 0.01);
    const double b = RoundToDecimals(2, endTime + 0.01);
    std::vector<RawPoint> points;
    for (const RawRow& r : rows)
      if (r.Time > a && r.Time < b) points.push_back(ReadRawPoint(r));

    // A floating-point division by 0 would give an infinite limit instead of an exception, so it
    // is raised by hand and ends in the handler below.
    if (ssStepTime == 0) throw EZeroDivide("Floating point division by zero");
    // For a maximum torque of 200 and a step time of 20, a fall must lose at least 20 at a rate of
    // 10 or more per unit of time. From 200 at 5.00 down to 170 at 7.00 it loses 30 at a rate of
    // 15, so that peak counts.
    const double minDrop = RoundToDecimals(4, 0.1 * maxTorque);
    const double dropSlope = RoundToDecimals(4, -maxTorque / ssStepTime);
    Log(log, "MaxTorq = " + Fixed4(maxTorque));
    Log(log, "min_drop = " + Fixed4(minDrop));
    Log(log, "drop_slope = " + Fixed4(dropSlope));

    std::vector<double> peaks;
    if (points.size() >= 2) {
      RawPoint prev = points[0];
      double prevSlope = 0;
      std::optional<RawPoint> peak;
      for (std::size_t i = 1; i < points.size();) {
        const RawPoint cur = points[i];
        // Times are rounded to two decimals, so rows close together can end up with the same time;
        // one such pair gives up the whole detection.
        if (cur.Time == prev.Time) throw EZeroDivide("Floating point division by zero");
        const double slope = (cur.Torque - prev.Torque) / (cur.Time - prev.Time);
        // prevSlope starts at 0, so a curve that falls from its first point has its peak there. A
        // peak is judged only once the torque stops falling; a fall still going on at the end of
        // the window adds none.
        if (slope < 0 && prevSlope >= 0) {
          peak = prev;
        } else if (peak && peak->Time > 0 && slope >= 0) {
          // The fall after the peak ended at prev.
          const double fallTime = prev.Time - peak->Time;
          if (fallTime != 0 && peak->Torque - prev.Torque >= minDrop &&
              (prev.Torque - peak->Torque) / fallTime <= dropSlope)
            peaks.push_back(peak->Torque);
          peak.reset();
        }
        prevSlope = slope;
        prev = cur;
        ++i;
        if (i >= points.size() || points[i].Time >= endTime) break;
      }
    }

    const std::size_t k = peaks.size();
    // One peak has no spread: stand stays 0, and ComputeStepResult cannot take the step for
    // stick-slip on these figures alone.
    if (k < 2) {
      Log(log, "Too Few Points, " + std::to_string(k));
      mean = static_cast<float>(k == 0 ? maxTorque : peaks[0]);
      return;
    }
    auto stats = [&](std::size_t n, double& m, double& s) {
      double sum = 0, sumSq = 0;
      for (std::size_t i = 0; i < n; ++i) {
        sum += peaks[i];
        sumSq += peaks[i] * peaks[i];
      }
      m = sum / static_cast<double>(n);
      s = SampleStand(static_cast<double>(n), sum, sumSq);
    };
    double m = 0, s = 0;
    stats(k, m, s);
    // At least two peaks must remain for a spread. For 100, 102 and 130 the spread is about 16.8,
    // without the last about 1.4; as 0.9 x 16.8 is larger, the mean becomes 101.
    if (k > 2) {
      double m1 = 0, s1 = 0;
      stats(k - 1, m1, s1);
      // The last peak is dropped when it widens the spread by more than about a tenth.
      if (0.9 * s > s1) {
        m = m1;
        s = s1;
      }
    }
    mean = static_cast<float>(m);
    stand = static_cast<float>(s);
    Log(log, "relative maximum points = " + std::to_string(k));
    Log(log, "StickSlip Mean = " + Fixed4(mean));
    Log(log, "StickSlip Stand = " + Fixed4(stand));
  } catch (const std::exception& e) {
    Log(log, std::string("StickSlip Error: ") + e.what());
  }
}

// Reduces the shearing rows of one step to its results. Without such rows the result keeps its
// defaults, and the divisions by n are never reached.
StepResult ComputeStepResult(const std::vector<RawRow>& rows, const StepResultInput& input, StickSlipState& stickSlip,
                             const InstrumentLogSink& log) {
  StepResult result;
  std::vector<const RawRow*> step;
  for (const RawRow& r : rows)
    if (r.StepNumber == input.StepNumber && r.Shearing) step.push_back(&r);
  const int n = static_cast<int>(step.size());
  if (n == 0) return result;

  double maxTorque = 0, sumAxial = 0, sumDist = 0, sumTemp = 0, sumHum = 0, sumT = 0, sumTSq = 0;
  // With 300 rows the steady mean covers indexes 50 to 299; with 250 or fewer it covers the whole
  // step.
  const int windowStart = n > kSteadyWindow ? n - kSteadyWindow : 0;
  for (int i = 0; i < n; ++i) {
    const RawRow& r = *step[static_cast<std::size_t>(i)];
    // The maximum is taken over the whole step, not just its end: it is the shear value of a step
    // that is not steady, and it scales the stick-slip limits.
    maxTorque = std::max(maxTorque, static_cast<double>(r.TorsionalLoad));
    sumAxial += r.AxialLoad;
    sumDist += r.AxialDistance;
    sumTemp += r.Temperature;
    sumHum += r.Humidity;
    if (input.Steady && i >= windowStart) {
      sumT += r.TorsionalLoad;
      sumTSq += static_cast<double>(r.TorsionalLoad) * r.TorsionalLoad;
    }
  }
  // The stick-slip window starts at the row just before the last 250.
  const double startTime = step[static_cast<std::size_t>(n > kSteadyWindow ? n - kSteadyWindow - 1 : 0)]->Time;
  const double endTime = step.back()->Time;

  double shear = maxTorque;
  if (input.Steady) {
    float ssMean = 0, ssStand = 0;
    DetectStickSlip(rows, ssMean, ssStand, startTime, endTime, maxTorque, input.SSStepTime, log);
    const double m = n - windowStart;
    const double mean = sumT / m;
    const double stand = SampleStand(m, sumT, sumTSq);
    Log(log, "Normal Mean = " + Fixed4(mean));
    Log(log, "Normal Stand = " + Fixed4(stand));
    // Stick-slip means that the peaks scatter less than half as much as the readings: 4 against 10
    // passes, as 8 < 10. From a count of 0, three such steps raise the count and the fourth
    // confirms it; from then on each steady step uses the peak mean without this test, as nothing
    // here resets the state.
    if (stickSlip.StickSlipConfirmed || (ssStand > 0 && 2.0 * ssStand < stand)) {
      if (stickSlip.StickSlipCount < 3)
        ++stickSlip.StickSlipCount;
      else
        stickSlip.StickSlipConfirmed = true;
      Log(log, "StickSlip");
      shear = ssMean;
    } else {
      Log(log, "NOT StickSlip");
      shear = mean;
    }
  }
  result.ShearStress = TorqueToStress(static_cast<float>(shear));

  const TrofRec& trough = Troughs[TroughIndex];
  const LidRec& lid = Lids[LidIndex];
  // The mean lid distance times the trough area, plus the two fixed volumes, is the space the
  // sample fills.
  const double volume = sumDist / n * trough.Area + lid.LidVolume + trough.ExtraVolume;
  result.Density = static_cast<float>(RoundToDecimals(
      UnitTypes[utDensity].BasePlaces, volume > 0 ? Convert(input.SampleWeight / volume, DensGmm3, DensKgm3) : 0.0));
  // The material's own weight adds to the measured normal stress: that of half the trough's total
  // volume for a hold, else that of the lid's volume. The density must be computed before this.
  const float weightVolume = input.Hold ? (trough.Volume + trough.ExtraVolume) / 2 : lid.LidVolume;
  result.NormalStress =
      LoadToStress(static_cast<float>(sumAxial / n)) + SetpointLoadToStress(result.Density, weightVolume);
  result.Temperature = static_cast<float>(RoundToDecimals(UnitTypes[utTemperature].BasePlaces, sumTemp / n));
  result.Humidity = static_cast<float>(RoundToDecimals(1, sumHum / n));
  return result;
}

// Reached keeps its blocks even after it has returned true, so a new step needs this call first,
// or it is judged with the old step's blocks.
void SteadyStateDetector::Clear() { *this = {}; }

// Call once per tick. Twenty calls make a block, and only the call that completes one can return
// true. The time limits are compared with the block count, so a block stands for one second.
bool SteadyStateDetector::Reached(float torque, float load, double elapsedMs, double stepLoadStpt, int maxSSBlocks,
                                  int peakStepTime, std::uint8_t& ssStepTime, const InstrumentLogSink& log) {
  sumAxial_ += load;
  sumTorque_ += torque;
  sumTorqueSq_ += static_cast<double>(torque) * torque;
  if (++blockCount_ < kTicksPerBlock) return false;

  axials_.push_back(sumAxial_ / kTicksPerBlock);
  means_.push_back(sumTorque_ / kTicksPerBlock);
  stands_.push_back(std::sqrt(
      std::max(0.0, (kTicksPerBlock * sumTorqueSq_ - sumTorque_ * sumTorque_) / (kTicksPerBlock * (kTicksPerBlock - 1)))));
  sumAxial_ = sumTorque_ = sumTorqueSq_ = 0;
  blockCount_ = 0;
  const std::size_t j = means_.size() - 1;
  const int blocks = static_cast<int>(means_.size());

  double avgMean = 0, avgStand = 0, avgAxial = 0;
  bool reached = false;
  // The time limit ends the step whether it is steady or not. With a limit of 60 this happens at
  // block 61, and 60 is reported, clamped to what eight bits hold.
  if (blocks > maxSSBlocks) {
    ssStepTime = static_cast<std::uint8_t>(std::clamp(maxSSBlocks, 0, 255));
    Log(log, "Max_SS_Time, " + std::to_string(maxSSBlocks));
    // Five blocks are needed for the latest one and the four before it, which also keeps j - 4
    // from wrapping below 0. The positive mean allows the division in the test below.
    reached = true;
  } else if (blocks >= peakStepTime && blocks >= 5 && means_[j] > 0 && stands_[j] > 0) {
    for (std::size_t i = j - 4; i < j; ++i) {
      avgMean += means_[i] / 4;
      avgStand += stands_[i] / 4;
      avgAxial += axials_[i] / 4;
    }
    // The latest block must lie within 1 % of the mean of the four before it: 100.5 against 100
    // differs by 0.5 % and passes. The axial load of those four must also be near the setpoint.
    if (std::fabs(avgMean - means_[j]) / means_[j] < 0.01 &&
        IsWithinTolerance(static_cast<float>(avgAxial), static_cast<float>(stepLoadStpt), 5)) {
      ssStepTime = static_cast<std::uint8_t>(std::clamp(static_cast<long long>(elapsedMs / 1000), 0LL, 255LL));
      reached = true;
    }
  }
  if (reached) {
    const double meanVar = means_[j] != 0 ? std::fabs(avgMean - means_[j]) / means_[j] : 0;
    const double standVar = stands_[j] != 0 ? std::fabs(avgStand - stands_[j]) / stands_[j] : 0;
    Log(log, "SS_Time = " + std::to_string(ssStepTime) + " seconds");
    Log(log, "Means = " + JoinLast5(means_));
    Log(log, "Variation of Mean = " + Fixed4(meanVar));
    Log(log, "Stands = " + JoinLast5(stands_));
    Log(log, "Variation of Standard = " + Fixed4(standVar));
    Log(log, "Axials = " + JoinLast5(axials_));
    Log(log, "Average Axial Load = " + Fixed4(avgAxial));
    Log(log, "Axial Load Setpoint = " + Fixed4(stepLoadStpt));
  }
  return reached;
}

// Finds the Mohr circle that passes through the mean steady-state point and touches the peak
// locus; its major principal stress becomes the load. Throws when the locus has no steady-state
// row.
float TimeConsolidationLoad(const std::vector<StressRow>& locusRows, float stepLoadStpt, const InstrumentLogSink& log) {
  int k = 0;
  double sumShear = 0, sumNormal = 0;
  for (const StressRow& r : locusRows)
    if (r.StepType == stSteadyState) {
      ++k;
      sumShear += r.ShearStress;
      sumNormal += r.NormalStress;
    }
  const LocusFit fit = FitPeakLocus(locusRows);
  if (k == 0) throw Exception("No steady-state point on the locus for the time consolidation load");
  const double sigma = sumNormal / k;
  double tau = sumShear / k;
  // A point above the locus lies on no circle that touches it, and the root below would be of a
  // negative number, so the shear stress is lowered to the line.
  tau = std::min(tau, fit.a + fit.b * sigma);
  if (fit.b == 0) return stepLoadStpt;

  const double phi = std::atan(fit.b);
  // The normal stress at which the locus crosses zero shear; s and x are measured from there.
  const double e = -fit.a / fit.b;
  const double s = sigma - e;
  const double cos2 = std::cos(phi) * std::cos(phi);
  // The circle has centre x and radius x sin(phi), which gives a quadratic in x. The smaller root
  // is the circle that touches the locus at or left of the steady-state point. With a = 0, b =
  // 0.75, sigma = 6.4 and tau = 4.8, x is 10 and sigma1 = 10 + 6 = 16.
  const double x = (2 * s - std::sqrt(std::max(0.0, 4 * s * s - 4 * cos2 * (tau * tau + s * s)))) / (2 * cos2);
  const double sigma1 = e + x + x * std::sin(phi);
  const float load = StressToLoad(static_cast<float>(sigma1));
  Log(log, "Time Cons Load = " + FloatToStrF(load, ffFixed, 15, 1));
  // The cap comes after the log line, which therefore shows the load before it.
  return std::min(load, 5000.0f);
}

float TangentLoad(const std::vector<StressRow>& locusRows, const InstrumentLogSink& log) {
  DelayMs(100);
  bool any = false;
  double minNormal = 0;
  for (const StressRow& r : locusRows)
    if (r.StepType == stPeak) {
      // The first peak sets the minimum; starting from 0 would keep it at 0 for positive stresses.
      minNormal = any ? std::min(minNormal, static_cast<double>(r.NormalStress)) : r.NormalStress;
      any = true;
    }
  const LocusFit fit = FitPeakLocus(locusRows);
  if (fit.b == 0) return 100;

  const double phi = std::atan(fit.b);
  const double sinPhi = std::sin(phi);
  const double e = -fit.a / fit.b;
  // The unconfined yield circle passes through the origin, so c is both its centre and its radius;
  // l is the tangent's length from e. With a = 3 and b = 0.75, e is -4, c is 6, l is 8 and the
  // circle touches the locus at 8 x 0.8 - 4 = 2.4.
  const double c = -e * sinPhi / (1 - sinPhi);
  const double l = std::sqrt(std::max(0.0, (c - e) * (c - e) - c * c));
  const double sigmaT = std::sqrt(std::max(0.0, l * l - (l * sinPhi) * (l * sinPhi))) + e;
  Log(log, "Tangent = " + Fixed4(sigmaT) + " kPa");
  const double load = LimitValue(StressToLoad(static_cast<float>(sigmaT)), 100, 5000);
  const double low = StressToLoad(static_cast<float>(minNormal));
  // The tangent point of the unconfined yield circle lies below the smallest peak's normal
  // stress: a limited load of at least 100 g under the smallest peak's load is worth two steps.
  return load >= 100 && load < low ? static_cast<float>(load) : 0.0f;
}

int EstimatedTestSeconds(const std::vector<StepRow>& table) {
  // As the sequencer counts at the first step of a run: RepeatCount starts at 1.
  return RemainingTestSeconds(table, 1, 1);
}

int RemainingTestSeconds(const std::vector<StepRow>& table, int currentStep, int repeatCount) {
  std::vector<StepRow> rows = table;
  // The steps are counted in number order whatever order the table has; a copy is sorted, as the
  // caller's table is const.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const StepRow& x, const StepRow& y) { return x.StepNumber < y.StepNumber; });
  auto it = std::find_if(rows.begin(), rows.end(), [&](const StepRow& r) { return r.StepNumber == currentStep; });
  if (it == rows.end()) return 0;
  long long seconds = 0;
  if (it->Action & acCriticalConsolidation) {
    // The rounds still to come, including the present one: a StepTime of 60 gives 65 x 10 = 650 s
    // at repeat 1 and 65 x 8 = 520 s at repeat 3. The step is then passed over, so that the loop
    // does not count it again.
    seconds += static_cast<long long>(it->StepTime + 5) * (11 - repeatCount);
    ++it;
  }
  for (; it != rows.end(); ++it) {
    // Tested first, so a step that also has the steady-state flag counts as ten rounds.
    if (it->Action & acCriticalConsolidation)
      seconds += static_cast<long long>(it->StepTime) * 10;
    else if (it->Action & acShearSteadyState)
      seconds += it->StepTime;
    else
      seconds += it->StepTime + 10;
  }
  // The sum is kept in 64 bits and limited here, so a long table cannot overflow the int, and a
  // repeat count above 11 cannot make the result negative.
  return static_cast<int>(std::clamp<long long>(seconds, 0, 0x7FFFFFFF));
}
