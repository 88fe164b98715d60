/*
 * Turns the settings of a test into its ordered list of instrument steps. BuildStepTable makes a
 * Builder for a single call: the constructor checks the counts and works out the step times and
 * the load range, then Build picks the sequence for the test type. The sequences append through
 * Row, which stamps each step with the running step number and the current locus, so the order of
 * the calls is the order of the test. The lid and trough selections are read from program state
 * during the build, so they must be set before it.
 */
#include "StepTable.h"

#include <cmath>
#include <limits>
#include <string>

#include "Accessories.h"
#include "Exceptions.h"
#include "NumberHelpers.h"
#include "ProgramState.h"

namespace {

std::uint8_t StepTimeByte(long double seconds, const char* name) {
  // The fraction is cut off before the range is checked, so 255.9 still passes as 255; NaN and
  // infinity are refused.
  const long double whole = std::trunc(seconds);
  if (!std::isfinite(whole) || whole < 0 || whole > 255)
    throw ERangeError(std::string("Range check error: ") + name + " does not fit a byte");
  return static_cast<std::uint8_t>(whole);
}

int WholeSeconds(double seconds) {
  // Halves round away from zero, so 2.5 s becomes 3. The check must precede the cast, which is
  // undefined for a double outside the range of int.
  const double rounded = std::round(seconds);
  if (!std::isfinite(rounded) || rounded < std::numeric_limits<int>::min() ||
      rounded > std::numeric_limits<int>::max())
    throw ERangeError("Range check error: step time out of range");
  return static_cast<int>(rounded);
}

class Builder {
public:
  explicit Builder(const TestSettings& s) : s_(s) {
    // The load ratios further down take 1 / (n - 1) and 1 / (m - 1), so a count of 1 would divide
    // by zero.
    if (s.ConditionCount < 2 || s.StressCount < 2)
      throw ERangeError("Range check error: a test needs at least 2 levels and 2 stresses");
    table_.Times = ComputeStepTimes(s.TorsionSpeed);
    table_.ConditionTime = s.ConditionTime;
    repeats_ = HasOption(s.OptionsSet, toRepeat) ? 2 : 1;
    maxLoad_ = LimitValue(StressToLoad(s.MaxStress), 2500, 5000);
    // With 4 stresses this is 400 g, and a locus at that load is sheared at 100, 200 and 300 g.
    lowLoad_ = s.StressCount * 100.0;
  }

  StepTable Build() {
    switch (s_.TestType) {
      case ttZuriFunction:
      case ttTimeZuriFunction:
        ZuriFunction();
        break;
      case ttWallFriction:
      case ttBulkDensity:
        HoldSteps();
        if (s_.TestType == ttWallFriction) WallFriction();
        break;
      default:
        throw ERangeError("Range check error: test type " + std::to_string(s_.TestType));
    }
    // Moving the table out empties the Builder, so it can build only once.
    return std::move(table_);
  }

private:
  void Row(double condition, double stress, double load, double stepTime, double torsion, int action) {
    ++stepNumber_;
    table_.Rows.push_back(
        StepRow{stepNumber_, locusNo_, condition, stress, load, WholeSeconds(stepTime), torsion, action});
  }
  static double Stress(double load) { return LoadToStress(static_cast<float>(load)); }
  bool Option(std::uint8_t option) const { return HasOption(s_.OptionsSet, option); }

  // After each shear a steady-state step returns to the consolidation load. In a ttZuriFunction
  // test with 4 stresses, the tangent option, no toRepeat and no skipping, the first locus has
  // steps 1 to 8, leaves 9 and 10 free and ends with step 11.
  void ZuriFunction() {
    const int n = s_.ConditionCount;
    const int m = s_.StressCount;
    const double t = s_.TorsionSpeed;
    const StepTimes& times = table_.Times;
    // Geometric spacing runs from lowLoad_ to maxLoad_: 400 to 3600 g over 3 loci has ratio 3 and
    // gives 400, 1200 and 3600 g.
    const long double ratio = std::pow(static_cast<long double>(maxLoad_) / lowLoad_, 1.0L / (n - 1));
    // With too few loci for the lowest load the even steps start at it instead of at zero.
    const bool fromZero = maxLoad_ / n >= lowLoad_;
    // Example: 2500 g over 5 loci is 500 each, below a lowLoad_ of 600, so the base is 600, the
    // step 475 and the loads 600, 1075, 1550, 2025 and 2500 g.
    const double base = fromZero ? 0 : lowLoad_;
    const int shift = fromZero ? 0 : 1;
    const double step = (maxLoad_ - base) / (n - shift);
    const bool separate = Option(toSeparateSamples);

    for (int i = 1; i <= n; ++i) {
      const double load = Option(toEvenSpacing) ? (i - shift) * step + base
                                                : static_cast<double>(std::pow(ratio, i - 1) * lowLoad_);
      const double s = Stress(load);
      ++locusNo_;
      // The doubled speed belongs with ShortStepTime, whose formula divides by 2 * t.
      Row(s, s, load, times.ShortStepTime, 2 * t, acCriticalConsolidation);
      Row(s, s, load, times.PeakStepTime, t, acShearPeak);
      for (int r = 0; r < repeats_; ++r) {
        for (int j = 1; j <= m - 1; ++j) {
          // Two stresses shear once, at a third of the consolidation load.
          const double shear = m == 2 ? load / 3 : j * load / m;
          Row(s, Stress(shear), shear, times.PeakStepTime, t, acShearPeak);
          const bool tangentHere = j == m - 1 && Option(toTangent);
          Row(s, Stress(load), load, times.SSStepTime, t, acShearSteadyState | (tangentHere ? acTangentLoad : 0));
        }
        // Two numbers stay free for the tangent steps the sequencer inserts.
        if (Option(toTangent)) stepNumber_ += 2;
        if (!HasOption(s_.OptionsSet2, toSkipRepeatConsolidation))
          Row(s, Stress(load), load, times.PeakStepTime, t,
              acShearPeak | (separate && s_.TestType == ttZuriFunction ? acSeparateSample : 0));
      }
      if (s_.TestType == ttTimeZuriFunction) {
        Row(s, Stress(2 * load), 2 * load, s_.ConditionTime, 0, acTimeConsolidation);
        const double shear = load * s_.ConditionStress;
        Row(s, Stress(shear), shear, times.PeakStepTime, t,
            acShearPeak | acTimeConsolidation | (separate ? acSeparateSample : 0));
      }
    }
  }

  // The hold steps that a wall friction test and a bulk density curve start with.
  void HoldSteps() {
    const int m = s_.StressCount;
    // Three hold steps up to 5000 g have ratio 5 and loads of 200, 1000 and 5000 g. They keep
    // locus 0, as locusNo_ has not moved yet.
    const long double ratio = std::pow(static_cast<long double>(maxLoad_) / 200, 1.0L / (m - 1));
    for (int j = 1; j <= m; ++j) {
      const double load = static_cast<double>(std::pow(ratio, j - 1) * 200);
      Row(0, Stress(load), load, table_.Times.ShortStepTime, 0, acHold);
    }
  }

  void WallFriction() {
    const int m = s_.StressCount;
    const double t = s_.TorsionSpeed;
    const StepTimes& times = table_.Times;
    const int separate = Option(toSeparateSamples) ? acSeparateSample : 0;

    Row(0, Stress(maxLoad_), maxLoad_, times.SSStepTime, t, acShearSteadyState);
    locusNo_ = 1;
    for (int j = m; j >= 1; --j) {
      const double load = j * maxLoad_ / m;
      Row(0, Stress(load), load, times.PeakStepTime, t, acShearPeak);
    }

    const double travel = Troughs[TroughIndex].TravelFactor;
    double previous = 0;
    // Locus 1 above is the level at zero displacement, so ConditionCount - 1 levels remain.
    for (int i = 1; i <= s_.ConditionCount - 1; ++i) {
      double displacement = 0;
      double increment = 0;
      if (Option(toEvenSpacing)) {
        displacement = i * static_cast<double>(s_.SpacingValue);
        increment = s_.SpacingValue;
      } else {
        // The displacement doubles per level: 1, 2, 4 and 8 times travel, reached by increments of
        // 1, 1, 2 and 4 times travel. At 1 rev/hr those take 3600, 3600, 7200 and 14400 s.
        displacement = std::ldexp(travel, i - 1);
        increment = displacement - previous;
        previous = displacement;
      }
      const double wallLoad = maxLoad_ * static_cast<double>(s_.ConditionStress);
      // The time the trough needs to travel the increment at the torsion speed.
      const double seconds = increment * 3600 / (t * travel);
      table_.ConditionTime = static_cast<float>(seconds);
      ++locusNo_;
      Row(displacement, Stress(wallLoad), wallLoad, seconds, t, acWallDisplacement);
      for (int j = m; j >= 1; --j) {
        const double load = j * maxLoad_ / m;
        Row(displacement, Stress(load), load, times.PeakStepTime, t, acShearPeak | separate);
      }
    }
  }

  const TestSettings& s_;
  StepTable table_;
  int repeats_ = 1;
  double maxLoad_ = 0;
  double lowLoad_ = 0;
  int stepNumber_ = 0;
  int locusNo_ = 0;
};

}  // namespace

StepTimes ComputeStepTimes(float torsionSpeed) {
  const long double t = torsionSpeed;
  // Written as a negated comparison so that NaN is refused as well.
  if (!(t > 0)) throw ERangeError("Range check error: torsion speed must be above 0");
  // At 2 rev/hr the values are 25, 7 (cut from 7.5), 5 and 45. MaxSSBlocks is the largest and so
  // the first to outgrow a byte: at 0.35 rev/hr it would be 257, which raises.
  return StepTimes{StepTimeByte(5 / t * 10, "SSStepTime"), StepTimeByte(1.5L / t * 10, "PeakStepTime"),
                   StepTimeByte(2 / (2 * t) * 10, "ShortStepTime"), StepTimeByte(9 / t * 10, "MaxSSBlocks")};
}

StepTable BuildStepTable(const TestSettings& settings) { return Builder(settings).Build(); }
