/*
 * Small independent helpers for waiting, comparing, formatting and choosing a folder. They keep no
 * state of their own, but the folder helper changes the process's current folder.
 */
#include "CoreHelpers.h"

#include <cmath>

#include "Clock.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "ProgramState.h"
#include "StrConvert.h"

void DelayMs(int ms) { DefaultClock().WaitTicks(ms / Clock::kTickMs); }

bool IsWithinTolerance(float value, float target, float tolerance) {
  // Widening to double first keeps the sum and difference from being rounded to float at the
  // limits.
  const double v = value, t = target, tol = tolerance;
  return t - tol <= v && v <= t + tol;
}

bool InRangeAtDecimals(int decimals, float value, float low, float high) {
  // With one decimal the margin is 0.05: for a low limit of 2.0, 1.96 passes and 1.94 fails.
  const double eps = std::pow(10.0, -decimals) / 2;
  const double v = value, lo = low, hi = high;
  if (v < lo && std::fabs(v - lo) > eps) return false;
  if (v > hi && std::fabs(v - hi) > eps) return false;
  return true;
}

bool IsBitSet(int bit, int value) {
  // Bit 31 is the sign bit of an int, so the mask stops at bit 30.
  if (bit < 0 || bit > 30) throw ERangeError("Range check error");
  const int mask = 1 << bit;
  return (value & mask) == mask;
}

std::string DecimalsMask(int decimals) {
  if (decimals <= 0) return "0";
  return "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

std::string DateToSqlLiteral(TDateTime date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  return "#" + std::to_string(month) + "-" + std::to_string(day) + "-" + std::to_string(year) + "#";
}

TDateTime YyyymmddToDate(std::string_view text) {
  auto part = [&](std::size_t pos, std::size_t len) {
    // A text too short for a part yields an empty string, so StrToInt rejects it instead of substr
    // throwing std::out_of_range. "20090305" splits into 2009, 3 and 5; characters after the
    // eighth are ignored.
    return StrToInt(pos < text.size() ? std::string(text.substr(pos, len)) : std::string());
  };
  return EncodeDate(part(0, 4), part(4, 2), part(6, 2));
}

std::string FloatToStrUS(double value) { return FloatToStr(value, DefaultFormatSettings()); }

std::string ExistingFolderOrDefault(std::string_view path) {
  std::string folder = ExtractFilePath(path);
  // A bare file name has no folder part and so gets the default too.
  if (folder.empty() || !DirectoryExists(folder)) folder = DocumentsFolder;
  SetCurrentDir(folder);
  return folder;
}
