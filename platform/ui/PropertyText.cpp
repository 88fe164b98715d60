/*
 * Turns the published properties of an object into "Name = Value" lines and applies such lines
 * back. Writing walks the class information and calls itself for held objects, adding one dotted
 * part per level; reading splits a line at "=", drops the section prefix and takes off one dotted
 * part per call until a plain name is left. Both read functions share one loop that moves an
 * index, so the caller's position is known even when a value raises. The hook and the limit on
 * skipped lines are file-wide variables without a lock.
 */
#include "PropertyText.h"

#include <strings.h>

#include "Application.h"
#include "Component.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "Persistent.h"
#include "StrConvert.h"
#include "StringList.h"
#include "Writer.h"

namespace {

TPropertyTextLog logHook = nullptr;

// The live TPropertyTextLogLimit's state: -1 without one.
int logMost = -1;
long long logLeftOut = 0;

// A hook replaces the application log; with neither of them the line is dropped.
void ReportSkipped(const std::string& line) {
  if (logHook)
    logHook(line);
  else if (Application)
    Application->Log(line);
}

// Whether the next skipped line is reported (its text is built only then).
bool SkippedLineReported() {
  // With a limit of 2, two calls return true and take logMost to 0; the third and later ones
  // return false and only add to logLeftOut.
  if (logMost < 0) return true;
  if (logMost == 0) {
    ++logLeftOut;
    return false;
  }
  --logMost;
  return true;
}

// The cast to unsigned char keeps bytes above 127, as in UTF-8 text, from comparing as negative
// and being cut off as blanks. Text of blanks alone gives "".
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

TFormatSettings PointSettings() {
  TFormatSettings s = DefaultFormatSettings();
  s.DecimalSeparator = '.';
  return s;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement is never replaced again. `from`
  // must not be empty, since that matches at every position.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// A raw line break would split one value over two lines of the file: "a\r\nb" becomes "a#13#10b".
std::string EscapeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r')
      out += "#13";
    else if (c == '\n')
      out += "#10";
    else
      out += c;
  }
  return out;
}

bool Excluded(const TStringList* exclusions, const std::string& name) {
  if (!exclusions) return false;
  for (int i = 0; i < exclusions->Count(); ++i)
    if (SameText((*exclusions)[i], name)) return true;
  return false;
}

void WriteLines(const TPersistent& object, const std::string& prefix, TStringList& lines,
                const TStringList* exclusions, int depth) {
  if (depth > 32) return;  // an object that holds itself
  for (const TPropInfo* p : object.ClassInfo().Properties()) {
    // This holds for object properties too: without a setter, nothing nested below them is
    // written.
    if (!p->HasGetter() || !p->HasSetter() || !p->IsStored(object)) continue;
    const std::string fullName = Trim(prefix).empty() ? p->Name : prefix + "." + p->Name;
    // Tested before the kind is looked at, so excluding "Font" also leaves out "Font.Color" and
    // everything else below it.
    if (Excluded(exclusions, fullName)) continue;
    switch (p->Kind) {
      case tkInteger:
      case tkChar:
      case tkEnumeration:
      case tkSet:
        lines.Add(fullName + " = " + std::to_string(p->GetOrdinal(object)));
        break;
      case tkFloat:
        lines.Add(fullName + " = " + FloatToStr(p->GetFloat(object), PointSettings()));
        break;
      case tkString:
        lines.Add(fullName + " = " + EscapeLineBreaks(p->GetString(object)));
        break;
      case tkClass: {
        const TPersistent* held = p->GetObject(object);
        // Components held by a property are references, not part of this object.
        if (held && !dynamic_cast<const TComponent*>(held)) WriteLines(*held, fullName, lines, exclusions, depth + 1);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

void SetPropertyTextLog(TPropertyTextLog log) { logHook = log; }

namespace {
bool logSayHowMany = true;
}  // namespace

TPropertyTextLogLimit::TPropertyTextLogLimit(int most, bool sayHowMany) {
  // A negative `most` becomes 0, because -1 in logMost stands for no limit.
  logMost = most < 0 ? 0 : most;
  logLeftOut = 0;
  logSayHowMany = sayHowMany;
}

TPropertyTextLogLimit::~TPropertyTextLogLimit() {
  // The count is saved and the limit lifted before the closing line goes out, so a hook that
  // applies property lines itself meets no limit.
  const long long leftOut = logLeftOut;
  logMost = -1;
  logLeftOut = 0;
  if (logSayHowMany && leftOut > 0) ReportSkipped(std::to_string(leftOut) + " more property lines skipped");
}

// Only the first separator counts: "Title = a=b" gives "Title" and "a=b". `text` must be a
// different string from `left` and `right`, as `left` is written before the right part is read.
bool SplitAt(const std::string& text, char separator, std::string& left, std::string& right) {
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) {
    left.clear();
    right.clear();
    return false;
  }
  // Trimmed in place of copies: a long file passes every line through here.
  const auto assignTrimmed = [&text](std::string& out, std::size_t b, std::size_t e) {
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    out.assign(text, b, e - b);
  };
  assignTrimmed(left, 0, at);
  assignTrimmed(right, at + 1, text.size());
  return true;
}

bool FindValue(const std::string& name, std::string& value, TStringList& lines) {
  for (int i = 0; i < lines.Count(); ++i) {
    std::string left, right;
    if (!SplitAt(lines[i], '=', left, right) || !SameText(left, name)) continue;
    value = right;
    // Of several lines with the same name only the first goes; a further call finds the next one.
    lines.Delete(i);
    return true;
  }
  return false;
}

TPersistent* GetObjectProperty(const TPersistent& object, const std::string& propName) {
  const TPropInfo* p = object.ClassInfo().FindProperty(propName);
  if (!p || p->Kind != tkClass || !p->GetObject) return nullptr;
  return p->GetObject(object);
}

void WriteProperties(const TPersistent& object, const std::string& prefix, TStringList& lines,
                     const TStringList* exclusions) {
  WriteLines(object, Trim(prefix), lines, exclusions, 0);
}

bool LineInSection(const std::string& line, const std::string& prefix) {
  const std::size_t end = line.find('=');
  if (end == std::string::npos) return false;
  std::size_t begin = 0;
  while (begin < end && static_cast<unsigned char>(line[begin]) <= ' ') ++begin;
  // The length test keeps the point before the "=". With the prefix "Channel0", "Channel0.Color"
  // has its point at index 8 and passes, while "Channel01.Color" has "1" there and fails.
  if (end - begin <= prefix.size() || line[begin + prefix.size()] != '.') return false;
  return strncasecmp(line.c_str() + begin, prefix.c_str(), prefix.size()) == 0;
}

namespace {

// Applies the section's lines from `at` on; `at` is left at the first line not applied (the
// failing one when a value does not convert).
void ApplySectionLines(TPersistent& object, const std::string& prefix, const TStringList& lines, int& at) {
  std::string name, value;
  for (; at < lines.Count(); ++at) {
    if (!prefix.empty() && !LineInSection(lines[at], prefix)) return;
    // Without a prefix, a line that has no "=" arrives here too; its name is empty, and it is used
    // up without a report.
    SplitAt(lines[at], '=', name, value);
    // "Channel0.Font.Color" becomes "Font.Color"; LineInSection has made sure of the point.
    if (!prefix.empty()) name.erase(0, name.find('.') + 1);
    SetPropertyFromText(object, name, value);
  }
}

}  // namespace

int ReadPropertiesAt(TPersistent& object, const std::string& prefix, const TStringList& lines, int from) {
  // A start past the end applies nothing and is returned unchanged.
  int at = from < 0 ? 0 : from;
  ApplySectionLines(object, prefix, lines, at);
  return at;
}

void ReadProperties(TPersistent& object, const std::string& prefix, TStringList& lines) {
  int at = 0;
  try {
    ApplySectionLines(object, prefix, lines, at);
  } catch (...) {
    // The lines applied before the failing one are used up; it stays on top.
    lines.DeleteRange(0, at);
    throw;
  }
  // Deleted in one go after the walk, so the index stays valid while lines are applied.
  lines.DeleteRange(0, at);
}

void SetPropertyFromText(TPersistent& object, const std::string& name, const std::string& value) {
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) {
    const std::string head = name.substr(0, dot);
    TPersistent* held = GetObjectProperty(object, head);
    if (!held) {
      if (SkippedLineReported()) ReportSkipped("Property " + name + " skipped: " + head + " holds no object");
      return;
    }
    // For "Font.Color" the object held by "Font" gets "Color"; deeper names repeat this step.
    SetPropertyFromText(*held, name.substr(dot + 1), value);
    return;
  }
  const TPropInfo* p = object.ClassInfo().FindProperty(name);
  if (!p || !p->HasSetter()) {
    if (!name.empty() && SkippedLineReported())
      ReportSkipped("Property " + name + " skipped: " + object.ClassName() + " has no such property");
    return;
  }
  switch (p->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet: {
      const std::int64_t v = StrToInt(value);
      // A set may have no bit outside its mask: with mask 7, 5 passes and 8 is refused. The test
      // comes before SetOrdinal, so a refused value leaves the property as it was.
      const bool inRange = p->Kind == tkSet ? (static_cast<std::uint64_t>(v) & ~p->SetMask()) == 0
                                            : v >= p->MinValue && v <= p->MaxValue;
      if (!inRange) throw EConvertError("'" + value + "' is not a valid value of " + name);
      p->SetOrdinal(object, v);
      break;
    }
    case tkFloat: {
      // Written with "." here; older files may carry the writer's locale separator ",".
      std::string text = value;
      if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
      p->SetFloat(object, StrToFloat(text, PointSettings()));
      break;
    }
    case tkString:
      p->SetString(object, ReplaceAll(ReplaceAll(value, "#13", "\r"), "#10", "\n"));
      break;
    // A line naming a property of another kind, such as an object itself, changes nothing and is
    // not reported.
    default:
      break;
  }
}

void WriteObjectProperties(TWriter& writer, TPersistent& object) {
  // TWriter raises EWriteError naming the property that failed.
  writer.WriteProperties(object);
}
