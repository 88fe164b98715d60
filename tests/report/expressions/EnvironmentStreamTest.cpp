// An environment written to the component stream and read into a fresh one evaluates alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component.h"
#include "Exceptions.h"
#include "expressions/RbEvEnvironment.h"
#include "Reader.h"
#include "ReportTestSupport.h"
#include "Streams.h"
#include "TypeInfo.h"
#include "Writer.h"

namespace {

// The end mark has to follow the properties, because Read expects it after the last one.
void Write(TRbEvEnvironment& environment, TMemoryStream& stream) {
  TWriter writer(stream);
  writer.WriteProperties(environment);
  writer.WriteListEnd();
}

// Writing leaves the stream at its end, so it is rewound first. The calls mirror those in Write:
// the properties, then the end mark.
void Read(TMemoryStream& stream, TRbEvEnvironment& environment) {
  stream.SetPosition(0);
  TReader reader(stream);
  reader.ReadProperties(environment);
  reader.ReadListEnd();
}

// The environment has to be active already, since its entries can be evaluated only then. Errors
// in the text come back as a described value and can be compared like any other.
KindText Eval(TRbEvEnvironment& environment, const std::string& text) {
  TRbEvaluator evaluator;
  evaluator.SetLocalEnvironment(&environment);
  return Describe(evaluator.EvaluateText(text));
}

TEST(EnvironmentStream, RoundTripEvaluatesAlike) {
  TRbEvEnvironment written;
  written.DefineEntry("PAGENUMBER", "0");
  written.DefineEntry("REPORTTITLE", "''");
  written.DefineEntry("TAX", "PAGENUMBER * 2 + 1");
  written.DefineEntry("Label", "'Page ' + STR(PAGENUMBER) + ' of ' + REPORTTITLE");
  TMemoryStream stream;
  Write(written, stream);

  TRbEvEnvironment read;
  // Reading is meant to replace and not to merge, so this entry must be gone afterwards.
  read.DefineEntry("OLD", "1");  // replaced by what the stream holds
  Read(stream, read);
  EXPECT_EQ(read.Names(), written.Names());
  EXPECT_EQ(read.Data(), written.Data());
  EXPECT_EQ(read.IndexOf("OLD"), -1);

  // Both are activated before anything is stored, because the constant elements exist only while
  // an environment is active.
  written.Activate();
  read.Activate();
  for (TRbEvEnvironment* environment : {&written, &read}) {
    // Stored values live in the compiled elements and not in the expression text. They are not
    // part of the stream, so each environment gets them separately.
    TRbEvEnvironment::StoreInteger(environment->ConstantElement("PAGENUMBER"), 4);
    TRbEvEnvironment::StoreText(environment->ConstantElement("REPORTTITLE"), "Flow");
  }
  // With PAGENUMBER at 4, TAX is 4 * 2 + 1 = 9 and TAX * 2 + PAGENUMBER is 22 on both sides.
  for (const char* text : {"TAX", "LABEL", "TAX * 2 + PAGENUMBER", "REPORTTITLE"})
    EXPECT_EQ(Eval(read, text), Eval(written, text)) << text;
  // The comparison above would also pass if both sides failed in the same way, so one result is
  // checked against a fixed text.
  EXPECT_EQ(Eval(read, "LABEL"), Str("Page 4 of Flow"));
  written.Deactivate();
  read.Deactivate();
}

// Entries the stream holds no expression for get the empty expression (one blank).
TEST(EnvironmentStream, StreamMissingAnExpression) {
  TMemoryStream stream;
  {
    TWriter writer(stream);
    // Names and expressions are stored as two separate lists and are matched by position. Here
    // three names meet two expressions, which leaves C without one.
    writer.WritePropName("Strings");
    writer.WriteListBegin();
    for (const char* name : {"A", "B", "C"}) writer.WriteString(name);
    writer.WriteListEnd();
    writer.WritePropName("DATA");
    writer.WriteListBegin();
    for (const char* expression : {"1", "A + 1"}) writer.WriteString(expression);
    writer.WriteListEnd();
    // The list of expressions is closed already; this mark ends the properties as a whole and is
    // the one taken by ReadListEnd.
    writer.WriteListEnd();
  }
  TRbEvEnvironment read;
  Read(stream, read);
  ASSERT_EQ(read.Count(), 3);
  // The missing expression is kept as an empty text, so both lists have the same length again.
  // Only its evaluation below gives the single blank.
  EXPECT_EQ(read.Data(), (std::vector<std::string>{"1", "A + 1", ""}));
  read.Activate();
  EXPECT_EQ(Eval(read, "B"), Int(2));
  EXPECT_EQ(Eval(read, "C"), Str(" "));
  read.Deactivate();
}

TEST(EnvironmentStream, DamagedStreamIsRefused) {
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WritePropName("DATA");
    writer.WriteListBegin();
    writer.WriteInteger(5);  // not a string
    writer.WriteListEnd();
    writer.WriteListEnd();
  }
  TRbEvEnvironment read;
  read.DefineEntry("KEPT", "1");
  EXPECT_THROW(Read(stream, read), EReadError);
  // A failed read must leave the environment as it was, so the entry defined before is still
  // there.
  EXPECT_EQ(read.Names(), std::vector<std::string>{"KEPT"});
}

// A component that publishes an environment the way a report publishes its Functions.
class TFunctionsHolder : public TComponent {
public:
  // Built once, on the first call, and linked to the info of TComponent so that the inherited
  // properties are streamed too. Functions has a getter but no setter: its contents are read into
  // the environment the holder already owns.
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TFunctionsHolder>("TRbTestFunctionsHolder", &TComponent::StaticClassInfo())
            .Object("Functions", [](const TFunctionsHolder& h) { return &h.functions; }, nullptr)
            .Build();
    return info;
  }
  // Streaming works through a component reference and learns the real class from this override.
  // With the inherited info, Functions would be neither written nor read.
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  TRbEvEnvironment functions;
};

TEST(EnvironmentStream, PublishedEnvironmentOfAComponent) {
  TFunctionsHolder written;
  written.SetName("Report1");
  written.functions.DefineEntry("PAGENUMBER", "0");
  // Refers to another entry, so the result below depends on both having arrived.
  written.functions.DefineEntry("NEXT", "PAGENUMBER + 1");
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteRootComponent(written);
  }
  stream.SetPosition(0);
  TFunctionsHolder read;
  {
    TReader reader(stream);
    reader.ReadRootComponent(read);
  }
  EXPECT_EQ(read.functions.Names(), written.functions.Names());
  EXPECT_EQ(read.functions.Data(), written.functions.Data());
  read.functions.Activate();
  // PAGENUMBER is 0, so NEXT is 1 and the product is 10.
  EXPECT_EQ(Eval(read.functions, "NEXT * 10"), Int(10));
  read.functions.Deactivate();
}

}  // namespace
