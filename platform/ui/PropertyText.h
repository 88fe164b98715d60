#pragma once
// Published properties as "Name = Value" text lines: the properties files of the plot
// library's controls and the plot's configuration files. Nested objects are written as
// dotted names ("Font.Color", "Channel0.Color" under the prefix "Channel0").
//
// Values by kind: integer, character, enumeration and set as the decimal ordinal (a Boolean
// 0 or 1, an enumeration its position, a set its bit mask); floats in general format with up
// to 15 significant digits and always "." as the decimal separator (read with "." or ",");
// strings as they are, with each carriage return written "#13" and each line feed "#10".
// Objects have no line of their own; events, variants and int64 values are neither written
// nor read. Nothing is shortened.
#include <string>

class TPersistent;
class TStringList;
class TWriter;

// At the first `separator`: left := the trimmed text before it, right := the trimmed text
// after it. Without the separator both are "" and the result is false.
bool SplitAt(const std::string& text, char separator, std::string& left, std::string& right);

// The first line whose name (before "=", trimmed) equals `name` (case-insensitive): value :=
// its value, the line is deleted, true. Otherwise false.
bool FindValue(const std::string& name, std::string& value, TStringList& lines);

// The object held by the published object property `propName`, or nullptr.
TPersistent* GetObjectProperty(const TPersistent& object, const std::string& propName);

// Appends a line per published property that is stored and has a setter, in published order,
// named Prefix.Name (Name when the prefix is blank); names in `exclusions` (whole names,
// case-insensitive) are left out.
void WriteProperties(const TPersistent& object, const std::string& prefix, TStringList& lines,
                     const TStringList* exclusions = nullptr);

// Applies and deletes lines from the top of `lines`. With a prefix only the lines whose first
// dotted part is the prefix (case-insensitive) are applied, with that part removed; reading
// stops at the first other line, which stays.
void ReadProperties(TPersistent& object, const std::string& prefix, TStringList& lines);

// The same from line `from` on, deleting nothing: applies the lines of the prefix from there
// and returns the index of the first line it did not take. A reader that walks a long list
// section by section passes the returned index on, so that the list is read once.
int ReadPropertiesAt(TPersistent& object, const std::string& prefix, const TStringList& lines, int from);

// True when `line`'s name (before "=") starts with `prefix` and a point (case-insensitive).
bool LineInSection(const std::string& line, const std::string& prefix);

// Sets the published property `name` (dotted through nested objects) from its text. A name
// that no published property matches, or whose leading part holds no object, is skipped and
// logged. Text that does not convert raises EConvertError; an ordinal outside its property's
// range raises EConvertError too.
void SetPropertyFromText(TPersistent& object, const std::string& name, const std::string& value);

// Writes the object's stored published properties and its defined properties to a
// component stream (for collections and defined properties). A failure raises EWriteError
// naming the property; nothing is swallowed.
void WriteObjectProperties(TWriter& writer, TPersistent& object);

// Where skipped lines are reported; by default the application log.
using TPropertyTextLog = void (*)(const std::string& line);
void SetPropertyTextLog(TPropertyTextLog log);

// While one lives, at most `most` skipped lines are reported; when it ends, one more line
// says how many were left out (unless `sayHowMany` is false). A file of a million unknown
// lines then costs a few log lines, not a million. Not nested; user-interface thread only.
class TPropertyTextLogLimit {
public:
  explicit TPropertyTextLogLimit(int most, bool sayHowMany = true);
  ~TPropertyTextLogLimit();
  TPropertyTextLogLimit(const TPropertyTextLogLimit&) = delete;
  TPropertyTextLogLimit& operator=(const TPropertyTextLogLimit&) = delete;
};
