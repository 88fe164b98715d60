/*
 * Turns day counts held as doubles into calendar fields and text, and back. Decoding and
 * formatting start at ToTimeStamp, which rounds to whole milliseconds before splitting off the
 * day, so date and time fields agree. DateFormatter walks a pattern token by token; for parsing,
 * Scanner supplies numbers and separators to ScanDate and ScanTime, and TryEncodeDate and
 * TryEncodeTime do the range checks. In negative values the time of day counts away from zero, so
 * code that joins date and time subtracts the time when the date is negative.
 */
#include "DateUtils.h"

#include <cmath>

#include "Clock.h"
#include "Exceptions.h"

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr int kDateDelta = 693594;  // days from 0001-01-01 (day 1) to 1899-12-30

const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// The original's time stamp: milliseconds rounded to nearest (halves away from zero), then
// whole days counted toward zero and the time of day taken from the absolute remainder (so
// -1.25 is day -1 at 06:00).
struct TimeStamp {
  std::int64_t days;  // days since 1899-12-30
  std::int64_t ms;    // 0 <= ms < kMsPerDay
  bool valid;
};

TimeStamp ToTimeStamp(TDateTime value) {
  // The limit keeps the conversion to 64 bits in range: 1e10 days are 8.64e17 ms. NaN and
  // infinities are refused as well.
  if (!std::isfinite(value) || std::fabs(value) > 1e10) return {0, 0, false};
  // Rounding the whole value first lets a time just short of midnight carry into the date:
  // 0.999999999 becomes 86400000 ms, which is day 1 at 00:00 rather than day 0 at 24:00.
  const std::int64_t total = static_cast<std::int64_t>(std::round(value * static_cast<double>(kMsPerDay)));
  const std::int64_t mag = total < 0 ? -total : total;
  const std::int64_t days = mag / kMsPerDay;
  return {total < 0 ? -days : days, mag % kMsPerDay, true};
}

// Calendar date of a day count relative to 1899-12-30; false outside years 1..9999.
bool DaysToDate(std::int64_t days, int& year, int& month, int& day) {
  std::int64_t t = days + kDateDelta;  // 1 = 0001-01-01
  // 3652059 is 9999-12-31 on this scale.
  if (t <= 0 || t > 3652059) {
    year = month = day = 0;
    return false;
  }
  // From here on the count starts at 0, so that the divisions below split it evenly. 146097 is the
  // number of days in 400 years.
  --t;
  int y = 1;
  while (t >= 146097) {
    t -= 146097;
    y += 400;
  }
  std::int64_t i = t / 36524, d = t % 36524;
  // The fourth century of a 400-year block has one extra day. On that last day, t = 146096, the
  // division gives 4 with remainder 0, and it must stay in century 3 as day 36524.
  if (i == 4) {
    i = 3;
    d += 36524;
  }
  y += static_cast<int>(i * 100);
  y += static_cast<int>(d / 1461 * 4);
  d %= 1461;
  i = d / 365;
  d %= 365;
  // The same correction for the last day of a leap year: day 1460 of a four-year cycle gives 4,
  // but belongs to year 3 as day 365.
  if (i == 4) {
    i = 3;
    d += 365;
  }
  y += static_cast<int>(i);
  const int leap = IsLeapYear(y) ? 1 : 0;
  int m = 0;
  // Cannot run past December, because d is less than the length of the year at this point.
  while (d >= kMonthDays[leap][m]) {
    d -= kMonthDays[leap][m];
    ++m;
  }
  year = y;
  month = m + 1;
  day = static_cast<int>(d) + 1;
  return true;
}

// Pads but never cuts: 7 with two digits gives "07", 123 with one digit gives "123".
void AppendNumber(std::string& out, int value, int digits) {
  std::string t = std::to_string(value);
  if (static_cast<int>(t.size()) < digits) out.append(static_cast<std::size_t>(digits) - t.size(), '0');
  out += t;
}

// Folds only ASCII letters. A text that ends before the word does is no match.
bool StartsWithNoCase(const std::string& s, std::size_t i, const char* word) {
  for (; *word; ++word, ++i) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    char w = *word;
    if (w >= 'a' && w <= 'z') w = static_cast<char>(w - 32);
    if (c != w) return false;
  }
  return true;
}

// The original's DateTimeToString. Letters are case-insensitive; "m" right after an "h" token
// means minutes; nested formats (c, ddddd, dddddd, t, tt) go two levels deep.
class DateFormatter {
public:
  DateFormatter(TDateTime value, const TFormatSettings& s) : s_(s) {
    const TimeStamp ts = ToTimeStamp(value);
    // The result is ignored on purpose of the zeros: for a date outside years 1 to 9999 the fields
    // become 0, and the output still gets written.
    DaysToDate(ts.days, year_, month_, day_);
    // 0001-01-01 is day 1 and a Monday, so the remainder by 7 is the weekday. The second "+ 7) %
    // 7" keeps it in 0..6 for negative counts.
    dow_ = static_cast<int>(((ts.days + kDateDelta) % 7 + 7) % 7);  // 0 = Sunday
    hour_ = static_cast<int>(ts.ms / 3600000);
    minute_ = static_cast<int>(ts.ms / 60000 % 60);
    second_ = static_cast<int>(ts.ms / 1000 % 60);
    msec_ = static_cast<int>(ts.ms % 1000);
  }

  void Append(const std::string& f, int depth, std::string& out) {
    // An empty pattern means the same as "c".
    if (f.empty()) {
      AppendC(depth, out);
      return;
    }
    char lastToken = ' ';
    const std::size_t n = f.size();
    std::size_t i = 0;
    while (i < n) {
      const char starter = f[i];
      char token = starter;
      if (token >= 'a' && token <= 'z') token = static_cast<char>(token - 32);
      if (token >= 'A' && token <= 'Z') {
        // Only letters update lastToken, so the colon in "h:mm" does not break the link. It then
        // holds N, so a further "m" group after the minutes is a month again.
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      ++i;
      auto count = [&]() {
        int c = 1;
        // Compares with the letter as written, so a change of case starts a new token.
        while (i < n && f[i] == starter) {
          ++c;
          ++i;
        }
        return c;
      };
      switch (token) {
        case 'Y': {
          const int c = count();
          if (c <= 2) AppendNumber(out, year_ % 100, 2);
          else AppendNumber(out, year_, 4);
          break;
        }
        case 'M': {
          const int c = count();
          // Month 0, from a date out of range, must not reach the name arrays, so no name is
          // written for it.
          if (c <= 2) AppendNumber(out, month_, c);
          else if (month_ >= 1) out += c == 3 ? s_.ShortMonthNames[month_ - 1] : s_.LongMonthNames[month_ - 1];
          break;
        }
        case 'D': {
          const int c = count();
          if (c <= 2) AppendNumber(out, day_, c);
          else if (c == 3) out += s_.ShortDayNames[dow_];
          else if (c == 4) out += s_.LongDayNames[dow_];
          else if (depth < 2) Append(c == 5 ? s_.ShortDateFormat : s_.LongDateFormat, depth + 1, out);
          break;
        }
        case 'H': {
          const int c = count();
          int h = hour_;
          // i already stands behind the "h" group, so only a marker later in the pattern counts.
          // Hour 0 then shows as 12 and 13 as 1.
          if (TwelveHourFollows(f, i)) {
            if (h == 0) h = 12;
            else if (h > 12) h -= 12;
          }
          AppendNumber(out, h, c > 2 ? 2 : c);
          break;
        }
        case 'N': {
          const int c = count();
          AppendNumber(out, minute_, c > 2 ? 2 : c);
          break;
        }
        case 'S': {
          const int c = count();
          AppendNumber(out, second_, c > 2 ? 2 : c);
          break;
        }
        case 'Z': {
          const int c = count();
          // One or two letters write the milliseconds unpadded, three or more pad them: 7 gives
          // "7" or "007".
          AppendNumber(out, msec_, c <= 2 ? 1 : 3);
          break;
        }
        case 'T': {
          const int c = count();
          if (depth < 2) Append(c == 1 ? s_.ShortTimeFormat : s_.LongTimeFormat, depth + 1, out);
          break;
        }
        case 'C':
          count();
          AppendC(depth, out);
          break;
        case 'A': {
          const bool pm = hour_ >= 12;
          // i is one past the "a", so in "am/pm" the morning half starts at i - 1 and the
          // afternoon half at i + 2.
          if (StartsWithNoCase(f, i, "M/PM")) {
            // "am/pm" as written in the pattern, keeping its case.
            out.append(f, pm ? i + 2 : i - 1, 2);
            i += 4;
          } else if (StartsWithNoCase(f, i, "/P")) {
            out += pm ? f[i + 1] : starter;
            i += 2;
          } else if (StartsWithNoCase(f, i, "MPM")) {
            // "ampm" takes its text from the settings, whereas the two forms above copy it from
            // the pattern.
            out += pm ? s_.TimePMString : s_.TimeAMString;
            i += 3;
          } else {
            out += starter;
          }
          break;
        }
        case '/':
          out += s_.DateSeparator;
          break;
        case ':':
          out += s_.TimeSeparator;
          break;
        case '\'':
        case '"':
          while (i < n && f[i] != starter) out += f[i++];
          // Steps over the closing quote; an unclosed quote simply runs to the end of the pattern.
          if (i < n) ++i;
          break;
        default:
          out += starter;
          break;
      }
    }
  }

private:
  void AppendC(int depth, std::string& out) {
    // The depth limit stops formats that refer to themselves, such as a ShortDateFormat of
    // "ddddd", from recursing without end.
    if (depth >= 2) return;
    Append(s_.ShortDateFormat, depth + 1, out);
    // At exactly midnight only the date is written. Milliseconds do not count here.
    if (hour_ != 0 || minute_ != 0 || second_ != 0) {
      out += ' ';
      Append(s_.LongTimeFormat, depth + 1, out);
    }
  }

  // An "am/pm", "a/p" or "ampm" later in the pattern (outside quotes) makes "h" 12-hour.
  static bool TwelveHourFollows(const std::string& f, std::size_t i) {
    char quote = 0;
    for (; i < f.size(); ++i) {
      const char c = f[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == 'a' || c == 'A') {
        if (StartsWithNoCase(f, i, "AM/PM") || StartsWithNoCase(f, i, "A/P") || StartsWithNoCase(f, i, "AMPM"))
          return true;
      }
    }
    return false;
  }

  const TFormatSettings& s_;
  int year_ = 0, month_ = 0, day_ = 0, dow_ = 0;
  int hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
};

// ---- parsing (the original's ScanDate / ScanTime) ----

struct Scanner {
  // Held by reference, so the text must outlive the scanner.
  const std::string& s;
  std::size_t pos = 0;

  void Blanks() {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  }
  bool Number(int& value, int& digits) {
    Blanks();
    std::size_t p = pos;
    // Reading stops once the value reaches 1000, so "20245" yields 2024 and leaves the "5" for the
    // caller to trip over. Leading zeros count in digits: "0024" has four, which ScanDate takes as
    // the year 24 and not 2024.
    int v = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9' && v < 1000) v = v * 10 + (s[p++] - '0');
    digits = static_cast<int>(p - pos);
    if (digits == 0) return false;
    pos = p;
    value = v;
    return true;
  }
  // On a mismatch only blanks are consumed, so callers can use it to test for an optional part.
  bool Char(char c) {
    Blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool Word(const std::string& w) {
    Blanks();
    // An empty word would match anywhere, and a blank AM text in the settings would then mark
    // every time as morning.
    if (w.empty() || !StartsWithNoCase(s, pos, w.c_str())) return false;
    pos += w.size();
    return true;
  }
  bool AtEnd() {
    Blanks();
    return pos >= s.size();
  }
};

enum DateOrder { doMDY, doDMY, doYMD };

// The first y, m or d letter decides the order; a format with none of them counts as month first.
DateOrder OrderOf(const std::string& format) {
  for (char c : format) {
    if (c == 'y' || c == 'Y') return doYMD;
    if (c == 'm' || c == 'M') return doMDY;
    if (c == 'd' || c == 'D') return doDMY;
  }
  return doMDY;
}

bool ScanDate(Scanner& sc, TDateTime& value, const TFormatSettings& s) {
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  if (!sc.Number(n1, l1) || !sc.Char(s.DateSeparator) || !sc.Number(n2, l2)) return false;
  const DateOrder order = OrderOf(s.ShortDateFormat);
  int y, m, d, yearDigits;
  // The third number is optional. Without it the year comes from the current date, and year-first
  // order reads the two numbers as month and day.
  if (sc.Char(s.DateSeparator)) {
    if (!sc.Number(n3, l3)) return false;
    switch (order) {
      case doMDY: y = n3; yearDigits = l3; m = n1; d = n2; break;
      case doDMY: y = n3; yearDigits = l3; m = n2; d = n1; break;
      default: y = n1; yearDigits = l1; m = n2; d = n3; break;
    }
  } else {
    int cm, cd;
    DecodeDate(Date(), y, cm, cd);
    yearDigits = 4;
    if (order == doDMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  }
  // Decided for this project: a year of one or two digits is 2000 + year (no century window).
  if (yearDigits <= 2) y += 2000;
  // Rejects days the month does not have, such as 30 February.
  return TryEncodeDate(y, m, d, value);
}

bool ScanTime(Scanner& sc, TDateTime& value, const TFormatSettings& s) {
  int base = -1;
  // Tries the texts of the settings before plain AM and PM. It is called before the time and, if
  // nothing was found, again after it; base stays -1 for a 24-hour time.
  auto scanAmPm = [&]() {
    if (sc.Word(s.TimeAMString) || sc.Word("AM")) base = 0;
    else if (sc.Word(s.TimePMString) || sc.Word("PM")) base = 12;
  };
  scanAmPm();
  int hour, minute = 0, second = 0, msec = 0, len;
  if (!sc.Number(hour, len)) return false;
  if (sc.Char(s.TimeSeparator)) {
    if (!sc.Number(minute, len)) return false;
    if (sc.Char(s.TimeSeparator)) {
      if (!sc.Number(second, len)) return false;
      if (sc.Char(s.DecimalSeparator) && !sc.Number(msec, len)) return false;
    }
  }
  if (base < 0) scanAmPm();
  if (base >= 0) {
    // With a marker only hours 1 to 12 make sense. 12 AM becomes 0, 12 PM stays 12 and 5 PM
    // becomes 17.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += base;
  }
  return TryEncodeTime(hour, minute, second, msec, value);
}

[[noreturn]] void RaiseText(const std::string& text, const char* what) {
  throw EConvertError("'" + text + "' is not a valid " + what);
}

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// A month outside 1 to 12 gives 0 days, which is also what the overload below returns for a value
// that cannot be decoded.
int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

int DaysInMonth(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return DaysInMonth(y, m);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // On failure the output argument is left unchanged.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  const int leap = IsLeapYear(year) ? 1 : 0;
  int dayOfYear = day;
  for (int i = 0; i < month - 1; ++i) dayOfYear += kMonthDays[leap][i];
  const int y = year - 1;
  // For 1900-01-01, y is 1899 and the sum is 693135 + 474 - 18 + 4 + 1 = 693596; less kDateDelta
  // that is day 2.
  value = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime v;
  if (!TryEncodeDate(year, month, day, v)) throw EConvertError("Invalid argument to date encode");
  return v;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  const TimeStamp ts = ToTimeStamp(value);
  if (!ts.valid || !DaysToDate(ts.days, year, month, day)) year = month = day = 0;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
  // Neither 24:00 nor second 60 is accepted.
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || msec < 0 ||
      msec >= 1000)
    return false;
  value = static_cast<double>(hour * 3600000 + minute * 60000 + second * 1000 + msec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime v;
  if (!TryEncodeTime(hour, minute, second, msec, v)) throw EConvertError("Invalid argument to time encode");
  return v;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  // A value ToTimeStamp rejects decodes as midnight, with no error raised.
  const TimeStamp ts = ToTimeStamp(value);
  hour = static_cast<int>(ts.ms / 3600000);
  minute = static_cast<int>(ts.ms / 60000 % 60);
  second = static_cast<int>(ts.ms / 1000 % 60);
  msec = static_cast<int>(ts.ms % 1000);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  const TDateTime d = EncodeDate(year, month, day);
  const TDateTime t = EncodeTime(hour, minute, second, msec);
  // 1899-12-29 at 06:00 is -1 - 0.25 = -1.25, the form ToTimeStamp takes apart again.
  return d >= 0 ? d + t : d - t;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
}

TDateTime Now() {
  return DefaultClock().Now();
}

TDateTime Date() {
  // Date and Time each read the clock, so a caller needing a matching pair should split a single
  // Now, or midnight may fall between the two.
  return DateOf(Now());
}

TDateTime Time() {
  return TimeOf(Now());
}

TDateTime DateOf(TDateTime value) {
  // Truncates toward zero instead of flooring, so -1.25 belongs to day -1; TimeOf gives 0.25 for
  // it.
  return std::trunc(value);
}

TDateTime TimeOf(TDateTime value) {
  return std::fabs(value - std::trunc(value));
}

int DayOfWeek(TDateTime value) {
  const TimeStamp ts = ToTimeStamp(value);
  // Runs from 1 for Sunday to 7 for Saturday; day 0, 1899-12-30, gives 7.
  return static_cast<int>(((ts.days + kDateDelta) % 7 + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime value, int months) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  // Counts months from zero so that years carry by division: November 2023 plus 3 is 2023 * 12 +
  // 10 + 3 = 24289, which is year 2024, remainder 1, so February.
  int total = y * 12 + (m - 1) + months;
  y = total / 12;
  m = total % 12 + 1;
  const int dim = DaysInMonth(y, m);
  // 31 January plus one month lands on the last day of February.
  if (d > dim) d = dim;
  // Raises EConvertError when the result leaves years 1 to 9999, and also when value could not be
  // decoded, since its day is then 0.
  const TDateTime date = EncodeDate(y, m, d);
  const TDateTime time = TimeOf(value);
  return date >= 0 ? date + time : date - time;
}

std::string FormatDateTime(const std::string& pattern, TDateTime value) {
  return FormatDateTime(pattern, value, FormatSettings());
}

std::string FormatDateTime(const std::string& pattern, TDateTime value, const TFormatSettings& settings) {
  std::string out;
  DateFormatter(value, settings).Append(pattern, 0, out);
  return out;
}

std::string DateToStr(TDateTime value) {
  return DateToStr(value, FormatSettings());
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("ddddd", value, settings);
}

std::string TimeToStr(TDateTime value) {
  return TimeToStr(value, FormatSettings());
}

std::string TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("tt", value, settings);
}

std::string DateTimeToStr(TDateTime value) {
  return DateTimeToStr(value, FormatSettings());
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  // The empty pattern writes the short date and, unless it is midnight, the long time.
  return FormatDateTime("", value, settings);
}

bool TryStrToDate(const std::string& text, TDateTime& value) {
  return TryStrToDate(text, value, FormatSettings());
}

bool TryStrToDate(const std::string& text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc{text};
  TDateTime v;
  // Text left over after the date makes the whole parse fail, and value is assigned only on
  // success.
  if (!ScanDate(sc, v, settings) || !sc.AtEnd()) return false;
  value = v;
  return true;
}

TDateTime StrToDate(const std::string& text) {
  return StrToDate(text, FormatSettings());
}

TDateTime StrToDate(const std::string& text, const TFormatSettings& settings) {
  TDateTime v;
  // RaiseText does not return, so v is set whenever the next line is reached.
  if (!TryStrToDate(text, v, settings)) RaiseText(text, "date");
  return v;
}

bool TryStrToTime(const std::string& text, TDateTime& value) {
  return TryStrToTime(text, value, FormatSettings());
}

bool TryStrToTime(const std::string& text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc{text};
  TDateTime v;
  if (!ScanTime(sc, v, settings) || !sc.AtEnd()) return false;
  value = v;
  return true;
}

TDateTime StrToTime(const std::string& text) {
  return StrToTime(text, FormatSettings());
}

TDateTime StrToTime(const std::string& text, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToTime(text, v, settings)) RaiseText(text, "time");
  return v;
}

bool TryStrToDateTime(const std::string& text, TDateTime& value) {
  return TryStrToDateTime(text, value, FormatSettings());
}

bool TryStrToDateTime(const std::string& text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc{text};
  TDateTime date, time = 0;
  // Accepts a date alone or a date followed by a time. Otherwise the whole text is parsed afresh
  // as a time, so "14:30" gives a value with day 0.
  if (ScanDate(sc, date, settings) && (sc.AtEnd() || (ScanTime(sc, time, settings) && sc.AtEnd()))) {
    value = date >= 0 ? date + time : date - time;
    return true;
  }
  return TryStrToTime(text, value, settings);
}

TDateTime StrToDateTime(const std::string& text) {
  return StrToDateTime(text, FormatSettings());
}

TDateTime StrToDateTime(const std::string& text, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToDateTime(text, v, settings)) RaiseText(text, "date and time");
  return v;
}
