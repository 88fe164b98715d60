// Streaming of an environment through the component stream: the entry names travel as the
// list's own strings ("Strings"), the expressions as the extra property "DATA", both lists of
// strings in entry order.
#include <string>
#include <vector>

#include "RbEvEnvironment.h"
#include "Reader.h"
#include "TypeInfo.h"
#include "Writer.h"

namespace {

std::vector<std::string> ReadStringList(TReader& reader) {
  std::vector<std::string> list;
  reader.ReadListBegin();
  while (!reader.EndOfList()) list.push_back(reader.ReadString());
  reader.ReadListEnd();
  return list;
}

void WriteStringList(TWriter& writer, const std::vector<std::string>& list) {
  writer.WriteListBegin();
  for (const std::string& text : list) writer.WriteString(text);
  writer.WriteListEnd();
}

}  // namespace

const TClassInfo& TRbEvEnvironment::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbEvEnvironment>("TRbEvEnvironment", &TPersistent::StaticClassInfo()).Build();
  return info;
}

void TRbEvEnvironment::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "Strings", [this](TReader& reader) { SetNames(ReadStringList(reader)); },
      [this](TWriter& writer) { WriteStringList(writer, Names()); }, Count() > 0);
  filer.DefineProperty(
      "DATA", [this](TReader& reader) { ReadData(ReadStringList(reader)); },
      [this](TWriter& writer) { WriteStringList(writer, Data()); }, Count() > 0);
}
