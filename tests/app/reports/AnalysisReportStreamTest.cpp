// The built analysis report form through the component stream.
#include <functional>
#include <sstream>

#include "AnalysisReportFixture.h"
#include "Reader.h"
#include "Streams.h"
#include "Writer.h"

namespace {
using namespace reporttest;

// A component stream as text: a line per component and per property, so that two streams
// compare line by line.
std::string StreamText(TStream& stream) {
  stream.SetPosition(0);
  TReader reader(stream);
  reader.ReadSignature();
  std::ostringstream out;
  std::function<void(const std::string&)> value = [&](const std::string& indent) {
    switch (reader.NextValue()) {
      case TValueType::List:
        reader.ReadListBegin();
        out << "(";
        while (!reader.EndOfList()) value(indent), out << " ";
        reader.ReadListEnd();
        out << ")";
        break;
      case TValueType::Int: out << reader.ReadInt64(); break;
      case TValueType::Float: out << reader.ReadFloat(); break;
      case TValueType::String: out << '"' << reader.ReadString() << '"'; break;
      case TValueType::False:
      case TValueType::True: out << (reader.ReadBoolean() ? "true" : "false"); break;
      case TValueType::Ident: out << reader.ReadIdent(); break;
      case TValueType::Set: out << "[" << reader.ReadSet() << "]"; break;
      case TValueType::Binary: {
        const std::string data = reader.ReadBinary();
        out << "{" << data.size() << " bytes, " << std::hash<std::string>{}(data) << "}";
        break;
      }
      default: out << "<value>"; reader.SkipValue(); break;
    }
  };
  std::function<void(const std::string&)> component = [&](const std::string& indent) {
    const std::string cls = reader.ReadString();
    out << indent << cls << " " << reader.ReadString() << "\n";
    while (!reader.EndOfList()) {
      out << indent << "  " << reader.ReadIdent() << " = ";
      value(indent);
      out << "\n";
    }
    reader.ReadListEnd();
    while (!reader.EndOfList()) component(indent + "  ");
    reader.ReadListEnd();
  };
  component("");
  return out.str();
}

// The built form written to the component stream and read back into a new form prints the
// same pages, and written again gives the same stream: nothing the build set is lost on the
// way (places, captions, masks, enabled states, pictures, the page and its total).
TEST_F(AnalysisReportTest, TheBuiltFormReadBackFromTheStreamPrintsTheSamePages) {
  struct Case {
    const char* name;
    int testType;
    int mask;
    bool withResults;
  } cases[] = {{"flow function", 0, kAllBoxes, true},
               {"core flow", 0, Boxes({SR, FLD, FLR, HR}) | kCore, true},
               {"wall friction", 2, kAllBoxes, true},
               {"bulk density", 3, kAllBoxes, true},
               {"without results", 0, 0, false}};
  for (const Case& c : cases) {
    const int id = c.testType == 0 ? FlowFunction() : c.testType == 2 ? WallFriction() : BulkDensity();
    if (c.withResults) Analyze(id, c.testType);
    ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, c.mask, c.withResults)));
    const std::string built = PageDump();
    TMemoryStream stream;
    TWriter(stream).WriteRootComponent(*AnalysisReportForm());

    stream.SetPosition(0);
    TAnalysis_Rep read(nullptr, *module, stream);
    read.DataRep->Prepare();
    EXPECT_EQ(PageDump(read.DataRep->ReportPrinter()), built) << c.name;
    TMemoryStream again;
    TWriter(again).WriteRootComponent(read);
    EXPECT_EQ(StreamText(again), StreamText(stream)) << c.name;
  }
}
// A stream cut short is refused as a whole: the read raises and the form is not made.
TEST_F(AnalysisReportTest, AStreamCutShortIsRefused) {
  const int id = BulkDensity();
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, 0, false)));
  TMemoryStream stream;
  TWriter(stream).WriteRootComponent(*AnalysisReportForm());
  for (std::int64_t size : {stream.Size() / 2, stream.Size() - 1}) {
    TMemoryStream cut;
    cut.WriteBuffer(stream.Memory(), size);
    cut.SetPosition(0);
    EXPECT_THROW(TAnalysis_Rep(nullptr, *module, cut), EReadError) << size;
  }
}
}  // namespace
